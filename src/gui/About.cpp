#include "About.h"

#include <string>

#include "asrkit_version.h"
#include "toolkit/MessageBox.h"

void InstallAboutBox(TForm& form) {
  // From the preview window too, which is a window of its own.
  form.AddShortCut(
      toolkit::ShortCut(toolkit::FunctionKey(1), 0), [&form] { ShowAboutBox(&form); },
      toolkit::TShortCutScope::kApplication);
  // Where the window system gives the window a menu of its own, there too.
  form.AddSystemMenuItem("About asrkit...", [&form] { ShowAboutBox(&form); });
}

void ShowAboutBox(TForm* owner) {
  const std::string text = std::string("asrkit ") + ASRKIT_VERSION +
                           "\n"
                           "Inspect and edit Asura archive files, read and written\n"
                           "plain or compressed (AsuraZlb, AsuraZbb).\n"
                           "\n"
                           "Copyright (c) 2026 the asrkit authors, under the MIT licence.\n"
                           "The libraries it uses and their licences:\n" ASRKIT_NOTICES
                           " in " ASRKIT_DOC_DIR;
  toolkit::ShowAboutBox(owner, "About asrkit", text);
}
