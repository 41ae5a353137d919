// The application object (VCL's `Application`): Qt's application with
// the font the window is designed in, the forms it creates and destroys, and
// the standard display of an `Exception`, which also shows what a handler
// throws while the window goes on running.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/Exception.h"

namespace toolkit {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Builds a form of class T, stores it in *reference, and keeps it until the
  // application object goes; the first form created is the main window.
  template <typename T>
  void CreateForm(T** reference) {
    auto form = std::make_unique<T>(nullptr);
    *reference = form.get();
    forms_.push_back(std::move(form));
  }

  // Shows the main window and runs the message loop until it has closed.
  void Run();

  // Delivers every event. What escapes an event's handling is shown by the
  // standard display, and the loop goes on. Click handlers are Guarded
  // already; this catches the rest, at the cost of the Qt frames it unwinds.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::vector<std::unique_ptr<QWidget>> forms_;
};

// Makes "Tahoma" available: Debian's fonts-wine puts it outside fontconfig's
// folders, so it is loaded from there when the system does not know it.
void LoadDesignFont();

// The application's standard display of an exception: its message in an
// error box (through the dialog seam), or on stderr without an application.
void ShowException(const Exception& exception);

// The exception being handled, as the standard display shows it: an
// `Exception` as it is, running out of memory as "Out of memory", a standard
// exception by its text, anything else with an empty message. Call it only
// inside a catch block.
Exception CurrentException();

// Runs `steps` under the entry's one handler: an escaping `Exception` is
// shown; any other thrown object becomes an `Exception` with an empty
// message, which is thrown, caught at once and shown.
void RunGuarded(const std::function<void()>& steps);

// A click handler as the window library calls it: what it throws is shown by
// the standard display, and the window goes on. Caught here, before it can
// reach Qt's own frames, which are built without exceptions and would be left
// half undone.
template <typename Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)]() {
    try {
      handler();
    } catch (...) {
      ShowException(CurrentException());
    }
  };
}

}  // namespace toolkit

using toolkit::TApplication;
