// What the preview tests share: an archive opened in the window, the Edit
// button pressed on a row, and the preview windows it opened, all through
// the toolkit and its test API.
#pragma once

#include <vector>

#include "preview/PreviewWindow.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"
#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {

class PreviewTest : public WindowTest {
 protected:
  void OpenArchive(const std::vector<asrkit::testing::Bytes>& chunks) {
    Open(Write("level1.asr", asrkit::testing::Archive(chunks)));
    start = LogCount();
  }

  std::vector<gui_preview::PreviewWindow*> Previews() const {
    std::vector<gui_preview::PreviewWindow*> found;
    for (TComponent* component : form->Components()) {
      if (auto* window = dynamic_cast<gui_preview::PreviewWindow*>(component)) {
        found.push_back(window);
      }
    }
    return found;
  }

  // Selects `row`, presses Edit and returns the one window it opened.
  gui_preview::PreviewWindow* Preview(int row) {
    const std::size_t before = Previews().size();
    SelectRow(row);
    Click("EditDataButton");
    const auto after = Previews();
    if (after.size() != before + 1) {
      ADD_FAILURE() << "Edit opened " << after.size() - before << " windows";
      return nullptr;
    }
    gui_preview::PreviewWindow* window = after.back();
    EXPECT_TRUE(toolkit::testing::ShowAndWait(*window));
    return window;
  }

  // Closes `window` as its title bar's button would; it is gone once the
  // close is over.
  static void CloseWindow(gui_preview::PreviewWindow* window) {
    window->Close();
    toolkit::testing::ProcessEvents();
  }

  template <typename T>
  static T* Find(const TForm* window, const char* name) {
    auto* control = window->Find<T>(name);
    if (control == nullptr) ADD_FAILURE() << "no control " << name;
    return control;
  }

  // What a label or a text box of the window shows.
  static std::string Text(const TForm* window, const char* name) {
    if (auto* label = window->Find<TLabel>(name)) return label->Caption();
    if (auto* text = window->Find<TMemo>(name)) return text->Text();
    ADD_FAILURE() << "no text control " << name;
    return {};
  }

  // Focuses `control` and presses `key` there.
  static void PressIn(TWinControl& control, toolkit::Key key, toolkit::TShiftState shift = 0) {
    control.SetFocus();
    toolkit::testing::PressKey(key, shift);
  }

  int start = 0;
};

}  // namespace guitest
