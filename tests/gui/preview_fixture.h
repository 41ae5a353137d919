// What the preview tests share: an archive opened in the window, the Edit
// button pressed on a row, and the preview windows it opened.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <vector>

#include "preview/PreviewWindow.h"
#include "window_fixture.h"

namespace guitest {

class PreviewTest : public WindowTest {
 protected:
  void OpenArchive(const std::vector<asrkit::testing::Bytes>& chunks) {
    Open(Write("level1.asr", asrkit::testing::Archive(chunks)));
    start = LogCount();
  }

  std::vector<gui_preview::PreviewWindow*> Previews() const {
    const auto found = form->findChildren<gui_preview::PreviewWindow*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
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
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return window;
  }

  // Makes `window` the active one, as its shortcuts need.
  static bool ActivateWindow(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
  }

  template <typename T>
  static T* Find(const QWidget* window, const char* name) {
    auto* widget = window->findChild<T*>(QLatin1String(name));
    if (widget == nullptr) ADD_FAILURE() << "no widget " << name;
    return widget;
  }

  static QString Text(const QWidget* window, const char* name) {
    if (auto* label = window->findChild<QLabel*>(QLatin1String(name))) return label->text();
    if (auto* text = window->findChild<QPlainTextEdit*>(QLatin1String(name))) {
      return text->toPlainText();
    }
    ADD_FAILURE() << "no text widget " << name;
    return {};
  }

  int start = 0;
};

}  // namespace guitest
