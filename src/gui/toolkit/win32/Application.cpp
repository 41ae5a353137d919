// TApplication on the thread's message loop.
#include "toolkit/Application.h"

#include <cstring>
#include <vector>

#include "toolkit/Events.h"
#include "toolkit/Form.h"
#include "toolkit/win32/Win32Control.h"
#include "toolkit/win32/Win32Form.h"

namespace toolkit {

class TApplication::Impl {
 public:
  Impl(int& argc, char** argv) {
    // Drags and the clipboard need OLE on this thread.
    oleStarted = SUCCEEDED(::OleInitialize(nullptr));
    // The common control classes are registered before any control window is made.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES |
                                                       ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    TakeWideArguments(argc, argv);
  }
  ~Impl() {
    // Balanced only with an OleInitialize of this object's own that succeeded.
    if (oleStarted) ::OleUninitialize();
  }

  // The arguments as UTF-8, whatever the system's code page: argv points at
  // them from here on.
  void TakeWideArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // If the command line cannot be split, argv keeps the narrow arguments.
    if (wide == nullptr) return;
    // When the count differs from argc, argv is left as it is.
    if (count == argc) {
      for (int i = 0; i < count; ++i) arguments.push_back(win32::Narrow(wide[i]));
      // Pointers are taken only after every push_back, since a reallocation moves the strings and
      // can change where a short string's characters are.
      for (int i = 0; i < count; ++i) argv[i] = arguments[static_cast<std::size_t>(i)].data();
    }
    ::LocalFree(wide);
  }

  bool oleStarted = false;
  std::string title;
  // Owns the strings argv points into, for as long as the application lives.
  std::vector<std::string> arguments;
};

namespace win32 {

bool PreTranslate(MSG& message) {
  if (message.hwnd == nullptr) return false;
  // Messages are pre-translated for the top-level form of the window they are for; windows outside
  // any form get none.
  const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
  FormImpl* form = FormOf(root);
  if (form == nullptr) return false;
  // Key messages try the form's accelerator table first; a translated accelerator is consumed.
  if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST &&
      form->Accelerators() != nullptr &&
      ::TranslateAcceleratorW(root, form->Accelerators(), &message) != 0) {
    return true;
  }
  // Then dialog navigation such as Tab and the arrows; true means the message was handled and must
  // not be dispatched again.
  return ::IsDialogMessageW(root, &message) != FALSE;
}

void DispatchWaiting() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (PreTranslate(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace win32

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr, "Application"), impl_(std::make_unique<Impl>(argc, argv)) {
  // The global Application points at this object until it is destroyed.
  Application = this;
}

TApplication::~TApplication() {
  // The forms go first, the newest first, while OLE is still there.
  DestroyComponents();
  Application = nullptr;
}

void TApplication::SetTitle(std::string_view title) { impl_->title = title; }

std::string TApplication::Title() const { return impl_->title; }

void TApplication::Run() {
  // The main form is shown before the first message is waited for.
  if (mainForm_ != nullptr) mainForm_->Show();
  MSG message;
  // GetMessageW gives 0 on WM_QUIT and -1 on failure; both end the loop.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (win32::PreTranslate(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void TApplication::ProcessMessages() { win32::DispatchWaiting(); }

}  // namespace toolkit
