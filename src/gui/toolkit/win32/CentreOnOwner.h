// Boxes and dialogs in the middle of the window they belong to. Windows puts
// a message box in the middle of the screen, and Wine a task dialog in its
// corner, wherever the window is; while a CentreOnOwner lives, the first
// window the thread activates is moved, once, to the middle of `owner`,
// within the work area of owner's screen.
#pragma once

#include "toolkit/win32/Win32Control.h"

namespace toolkit::win32 {

class CentreOnOwner {
 public:
  explicit CentreOnOwner(HWND owner);
  ~CentreOnOwner();
  CentreOnOwner(const CentreOnOwner&) = delete;
  CentreOnOwner& operator=(const CentreOnOwner&) = delete;

 private:
  static LRESULT CALLBACK Activating(int code, WPARAM wParam, LPARAM lParam);

  HWND owner_;
  HHOOK hook_ = nullptr;
  CentreOnOwner* outer_;  // a box opened from a box
  bool done_ = false;
};

}  // namespace toolkit::win32
