// The application object (the window library's `Application`): it makes
// the design font available, creates the forms and destroys them, runs the
// message loop, and owns the standard display of an `Exception`, which also
// shows what an event handler throws while the window goes on running.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/Exception.h"

namespace toolkit {

class TForm;

class TApplication : public TComponent {
 public:
  class Impl;

  // Takes the native toolkit's own options out of argc and argv.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Builds a form of class T, stores it in `reference`, and keeps it until
  // the application object goes; the first form created is the main form.
  template <typename T>
  void CreateForm(T*& reference) {
    reference = Make<T>();
    if (mainForm_ == nullptr) mainForm_ = reference;
  }
  TForm* MainForm() const { return mainForm_; }

  // The application's name: the caption of its error boxes, and the name the
  // desktop knows it by.
  std::string Title() const;
  void SetTitle(std::string_view title);

  // Shows the main form and runs the message loop until it has closed.
  void Run();
  // Handles the messages that are waiting, then returns.
  void ProcessMessages();

 private:
  std::unique_ptr<Impl> impl_;
  TForm* mainForm_ = nullptr;
};

// The one application object, while it exists.
extern TApplication* Application;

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

}  // namespace toolkit

using toolkit::TApplication;
