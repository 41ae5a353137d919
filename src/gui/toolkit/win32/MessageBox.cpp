// The boxes with MessageBoxW and the task dialog.

#include "toolkit/Backend.h"
#include "toolkit/Form.h"
#include "toolkit/win32/CentreOnOwner.h"
#include "toolkit/win32/Win32Control.h"

namespace toolkit::backend {

namespace {

// With no form given, the box is owned by the calling thread's active window; otherwise by the
// form's own window handle.
HWND WindowOf(TForm* form) {
  return form == nullptr ? ::GetActiveWindow() : form->GetImpl().Handle();
}

}  // namespace

// Dialogs are always available on this backend, so callers never need a fallback here.
bool CanShowDialogs() { return true; }

void ShowErrorBox(const std::string& caption, const std::string& text) {
  // The local lives until MessageBoxW has returned, so it spans the whole time the box is open;
  // MB_TASKMODAL disables the thread's top-level windows meanwhile.
  const win32::CentreOnOwner centred(::GetActiveWindow());
  ::MessageBoxW(::GetActiveWindow(), win32::Widen(text).c_str(), win32::Widen(caption).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

bool AskOkCancel(const std::string& caption, const std::string& text) {
  // No owner window, as asked; task-modal, so that the window waits for the
  // answer as it would under a box of its own; over that window all the same.
  const win32::CentreOnOwner centred(::GetActiveWindow());
  // Only the OK button yields true; Cancel, Escape or closing the box return IDCANCEL and so
  // false.
  return ::MessageBoxW(nullptr, win32::Widen(text).c_str(), win32::Widen(caption).c_str(),
                       MB_OKCANCEL | MB_TASKMODAL) == IDOK;
}

SaveChoice AskSaveDiscardCancel(TForm* owner, const std::string& caption, const std::string& text) {
  // Ids for the two custom buttons, kept apart from the common ids such as IDCANCEL so the answer
  // can be told apart.
  constexpr int kSave = 100;
  constexpr int kDiscard = 101;
  // The wide strings must stay alive in locals because config holds only pointers into them until
  // TaskDialogIndirect returns.
  const std::wstring wideCaption = win32::Widen(caption);
  const std::wstring wideText = win32::Widen(text);
  const TASKDIALOG_BUTTON buttons[] = {{kSave, L"&Save"}, {kDiscard, L"&Discard"}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = WindowOf(owner);
  // Cancellation lets Escape and the close box end the dialog as if Cancel were pressed.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
  config.pszWindowTitle = wideCaption.c_str();
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszContent = wideText.c_str();
  config.cButtons = 2;
  config.pButtons = buttons;
  // Save is the default, so Enter chooses it.
  config.nDefaultButton = kSave;
  // Starts as Cancel so that any path that leaves it unset reads as Cancel.
  int pressed = IDCANCEL;
  const win32::CentreOnOwner centred(config.hwndParent);
  // A failed call counts as Cancel, so nothing is saved or discarded by mistake.
  if (FAILED(::TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return SaveChoice::kCancel;
  if (pressed == kSave) return SaveChoice::kSave;
  if (pressed == kDiscard) return SaveChoice::kDiscard;
  // The Cancel button, Escape and the close box all end here.
  return SaveChoice::kCancel;
}

void ShowAboutBox(TForm* owner, const std::string& caption, const std::string& text) {
  const std::wstring wideCaption = win32::Widen(caption);
  const std::wstring wideText = win32::Widen(text);
  MSGBOXPARAMSW box{};
  box.cbSize = sizeof box;
  box.hwndOwner = WindowOf(owner);
  // The executable's own module, where MB_USERICON looks up the icon resource named by lpszIcon.
  box.hInstance = ::GetModuleHandleW(nullptr);
  box.lpszText = wideText.c_str();
  box.lpszCaption = wideCaption.c_str();
  box.dwStyle = MB_OK | MB_USERICON;
  box.lpszIcon = MAKEINTRESOURCEW(1);  // the program's icon
  const win32::CentreOnOwner centred(box.hwndOwner);
  ::MessageBoxIndirectW(&box);
}

}  // namespace toolkit::backend
