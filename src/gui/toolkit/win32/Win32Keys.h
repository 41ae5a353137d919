// The Win32 backend's translation between virtual keys and the toolkit's
// keys, and the route of a window's key messages to its control's face.
#pragma once

#include "toolkit/win32/Win32Control.h"

namespace toolkit::win32 {

// Key::kNone for a key the toolkit does not name.
Key KeyFromVirtual(WPARAM virtualKey);
// 0 for Key::kNone.
WORD VirtualOf(Key key);
// The shift state held now, as the message being handled saw it.
TShiftState HeldShift();

// What a window remembers of the key its control took: the character and
// the release that follow it go no further either.
using KeyRoute = TControl::Impl::KeyState;

// Gives a key message of `window` to `control` first (TWinControl::KeyDown,
// WantsKey); true when the control took it, with `result`.
bool RouteKey(TWinControl& control, KeyRoute& route, HWND window, UINT message, WPARAM wParam,
              LPARAM lParam, LRESULT& result);

}  // namespace toolkit::win32
