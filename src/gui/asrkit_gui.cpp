// The application entry of asrkit-gui: create the
// application object and the one window Form1, run the message loop, and show
// any exception that escapes with the standard display; exit code 0 always.
//
//   asrkit-gui [FILE] [--preview N]
//
// FILE is opened once the window shows, as if chosen in the Open dialog.
// "--preview N" (hidden, for screenshots) then selects chunk N and presses Edit.
#include <QFileInfo>
#include <QString>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Main.h"
#include "toolkit/Application.h"

int main(int argc, char** argv) {
  std::unique_ptr<TApplication> application;
  toolkit::RunGuarded([&] {
    // Qt takes its own options (-platform and the like) out of argv first.
    application = std::make_unique<TApplication>(argc, argv);
    QString openPath;
    int previewRow = 0;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
      if (options && std::strcmp(argv[i], "--") == 0) {
        options = false;
      } else if (options && std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
        previewRow = std::atoi(argv[++i]);
      } else if (openPath.isEmpty()) {
        // The dialog gives a full name, and so the title and the log do.
        openPath = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
      }
    }
    // The main window carries the taskbar button: Qt's top-level windows do.
    application->CreateForm<TForm1>(&Form1);
    if (!openPath.isEmpty()) {
      QTimer::singleShot(0, Form1, [openPath, previewRow] {
        Form1->OpenFile(openPath);
        if (previewRow > 0) {
          Form1->Tabela->SetRow(previewRow);
          Form1->EditDataButton->click();
        }
      });
    }
    application->Run();
  });
  application.reset();
  return 0;
}
