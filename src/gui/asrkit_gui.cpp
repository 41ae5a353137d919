// The application entry of asrkit-gui: create the application object and
// the one window Form1, run the message loop, and show any exception that
// escapes with the standard display; exit code 0 always.
//
//   asrkit-gui [FILE] [--preview N]
//
// FILE is opened once the window shows, as if chosen in the Open dialog.
// "--preview N" (hidden, for screenshots) then selects chunk N and presses Edit.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "Main.h"
#include "toolkit/Application.h"
#include "toolkit/Timer.h"

namespace {

// The dialog gives a full name, and so the title and the log do. The
// arguments are UTF-8 on every platform (the application object sees to it
// on Windows), so they are taken and given back as UTF-8 paths.
std::string FullPath(const char* given) {
  const std::string_view name(given);
  std::error_code error;
  const std::filesystem::path full =
      std::filesystem::absolute(std::u8string(name.begin(), name.end()), error);
  if (error) return std::string(given);
  const std::u8string text = full.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<TApplication> application;
  toolkit::RunGuarded([&] {
    // The native toolkit takes its own options (-platform and the like) out of argv first.
    application = std::make_unique<TApplication>(argc, argv);
    application->SetTitle("asrkit");
    std::string openPath;
    int previewRow = 0;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
      if (options && std::strcmp(argv[i], "--") == 0) {
        options = false;
      } else if (options && std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
        previewRow = std::atoi(argv[++i]);
      } else if (openPath.empty()) {
        openPath = FullPath(argv[i]);
      }
    }
    // The main window carries the taskbar button: a top-level form does.
    application->CreateForm(Form1);
    if (!openPath.empty()) {
      // Once the message loop runs and the window shows.
      TTimer* start = application->Make<TTimer>("StartTimer");
      start->SetInterval(0);
      start->OnTimer = [start, openPath, previewRow](TObject* /*Sender*/) {
        start->SetEnabled(false);
        Form1->OpenFile(openPath);
        if (previewRow > 0) {
          Form1->Tabela->SetRow(previewRow);
          Form1->EditDataButton->Click();
        }
      };
      start->SetEnabled(true);
    }
    application->Run();
  });
  application.reset();
  return 0;
}
