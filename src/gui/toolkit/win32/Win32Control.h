// The Win32 backend's native control: a window that the toolkit control
// owns and destroys with itself, subclassed so that its own messages and
// the notifications it sends its parent come back to it. Sizes in the
// toolkit are those of a 96 dpi screen; the window has them scaled to its
// monitor's dpi.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The toolkit's names first: Windows' headers make macros of names the
// toolkit uses (FindText), which must not reach the toolkit's headers. The
// backend's files include no Windows header but this one.
// clang-format off
#include "toolkit/Control.h"
#include "toolkit/Events.h"
#include "toolkit/FindBox.h"
#include "toolkit/MessageBox.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <ole2.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on
#undef FindText

namespace toolkit {

class TControl::Impl {
 public:
  // Takes `window` over: subclasses it and marks it as `control`'s.
  Impl(TControl& control, HWND window);
  virtual ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  HWND Handle() const { return window_; }
  TControl& Control() const { return control_; }

  // A message to the control's own window; true when handled, with `result`.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // A notification the window sent its parent (WM_COMMAND, WM_NOTIFY,
  // WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR...), handed back to the control.
  virtual bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The window that takes the keyboard focus for the control.
  virtual HWND FocusWindow() const { return window_; }
  // The screen's dpi changed: sizes kept in toolkit pixels are applied again.
  virtual void DpiChanged() {}
  // The size that shows the control's content whole, where the control
  // knows it better than its text's size tells; in toolkit pixels.
  virtual std::optional<TSize> Preferred() const { return std::nullopt; }

  // Puts `window` where the control's window is (its parent, place, order,
  // font and state) and destroys the old one: for the styles a window only
  // takes when it is made.
  void ReplaceWindow(HWND window);

  // A label: the control its mnemonic gives the focus to. The dialog
  // manager gives it to the next control after the label in Tab's order,
  // so the label lies just before it.
  TWinControl* focusControl = nullptr;

  // The place the toolkit gave, in 96 dpi pixels, applied again after a dpi change.
  TRect logical;
  bool hasLogical = false;

  // The key the control took last (Win32Keys.h).
  struct KeyState {
    bool swallowChar = false;
    WPARAM taken = 0;
  } keyRoute;

 private:
  TControl& control_;
  HWND window_;
};

namespace win32 {

// The toolkit's UTF-8 text and Windows' UTF-16.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
std::string WindowText(HWND window);

// The window the controls of `parent` are made in; nullptr for none.
HWND ContainerOf(TWinControl* parent);
// The control whose own window is `window`, or nullptr.
TControl::Impl* ImplOf(HWND window);
// The control `window` belongs to: its own or the nearest parent's.
TControl* ControlOf(HWND window);

// Makes a child window of `parent`'s container with the form's font.
HWND CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, TWinControl* parent,
                 std::wstring_view text = {});

// The dpi `window` is shown at, and toolkit pixels (96 dpi) to the
// window's and back.
int DpiOf(HWND window);
int Scale(HWND window, int pixels);
int Unscale(HWND window, int pixels);

// The font of the form `window` lies in.
HFONT FontOf(HWND window);

// Runs `call` from the message loop, unless `owner` goes first.
void PostCall(const void* owner, std::function<void()> call);
void CancelCalls(const void* owner);
// The hidden window that carries posted calls and timers.
HWND MessageWindow();

// Runs the timer of that id (Timer.cpp).
void RunTimer(UINT_PTR id);

// Gives every key message the form's shortcuts and its dialog keys (Tab,
// Return, Escape) before the window it is for; true when taken.
bool PreTranslate(MSG& message);
// Handles every message waiting, as the message loop would; a quit is left
// in the queue for the loop that runs the application.
void DispatchWaiting();

// Registers, once per name, a window class of our own for a child that
// draws itself (the default window procedure, the arrow cursor); returns
// the name for CreateChild.
const wchar_t* OwnChildClass(const wchar_t* name, UINT style = 0, HBRUSH background = nullptr);

// Where a window procedure meets the toolkit: what a handler throws is
// shown, and the message counts as handled.
template <typename Body>
LRESULT Guarded(Body&& body) {
  try {
    return body();
  } catch (...) {
    HandleException();
    return 0;
  }
}

}  // namespace win32
}  // namespace toolkit
