/*
 * Translates between Windows virtual-key codes and the toolkit's keys, and filters a control
 * window's key messages. Letters, digits and function keys map by range, and the other keys
 * through one table that both directions share. RouteKey is called from a window procedure with
 * the window's KeyRoute: a key down the control takes marks it, so that the character and the
 * release that follow are swallowed too.
 */
#include "toolkit/win32/Win32Keys.h"

#include <array>
#include <utility>

namespace toolkit::win32 {

namespace {

constexpr std::array<std::pair<Key, WORD>, 19> kNamedKeys{{
    {Key::kBackspace, VK_BACK},
    {Key::kTab, VK_TAB},
    {Key::kReturn, VK_RETURN},
    {Key::kEscape, VK_ESCAPE},
    {Key::kSpace, VK_SPACE},
    {Key::kPageUp, VK_PRIOR},
    {Key::kPageDown, VK_NEXT},
    {Key::kEnd, VK_END},
    {Key::kHome, VK_HOME},
    {Key::kLeft, VK_LEFT},
    {Key::kUp, VK_UP},
    {Key::kRight, VK_RIGHT},
    {Key::kDown, VK_DOWN},
    {Key::kDelete, VK_DELETE},
    {Key::kMenu, VK_APPS},
    {Key::kKeypadPlus, VK_ADD},
    {Key::kKeypadMinus, VK_SUBTRACT},
    {Key::kEquals, VK_OEM_PLUS},
    {Key::kMinus, VK_OEM_MINUS},
}};

// The high bit of GetKeyState is set while the key was down as of the message being handled.
bool Held(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

Key KeyFromVirtual(WPARAM virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    return CharKey(static_cast<char>(virtualKey));
  }
  // For example, VK_F1 + 2 gives FunctionKey(3).
  if (virtualKey >= VK_F1 && virtualKey < VK_F1 + kFunctionKeys) {
    return FunctionKey(static_cast<int>(virtualKey - VK_F1) + 1);
  }
  for (const auto& [key, named] : kNamedKeys) {
    if (named == virtualKey) return key;
  }
  return Key::kNone;
}

WORD VirtualOf(Key key) {
  if (IsLetterOrDigit(key)) return static_cast<WORD>(key);
  if (const int n = FunctionNumber(key); n != 0) return static_cast<WORD>(VK_F1 + n - 1);
  for (const auto& [named, virtualKey] : kNamedKeys) {
    if (named == key) return virtualKey;
  }
  return 0;
}

TShiftState HeldShift() {
  TShiftState shift = 0;
  if (Held(VK_SHIFT)) shift |= ssShift;
  if (Held(VK_CONTROL)) shift |= ssCtrl;
  if (Held(VK_MENU)) shift |= ssAlt;
  return shift;
}

bool RouteKey(TWinControl& control, KeyRoute& route, HWND window, UINT message, WPARAM wParam,
              LPARAM lParam, LRESULT& result) {
  switch (message) {
    // Only a key down the control wants: DLGC_WANTMESSAGE keeps the dialog manager from using Tab,
    // Return or Escape itself.
    case WM_GETDLGCODE: {
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key == nullptr || key->message != WM_KEYDOWN ||
          !control.WantsKey(KeyFromVirtual(key->wParam))) {
        return false;
      }
      result = ::DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTMESSAGE;
      return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Cleared first, so a key the control refuses lets its character through.
      route.swallowChar = false;
      // Bit 30 is the key's previous state, set on autorepeat.
      const bool repeated = (lParam & (1L << 30)) != 0;
      if (!control.KeyDown(KeyFromVirtual(wParam), HeldShift(), repeated)) return false;
      route.swallowChar = true;
      route.taken = wParam;
      result = 0;
      return true;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
      if (!route.swallowChar) return false;
      route.swallowChar = false;
      result = 0;
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // A key taken on its way down, the menu key say, makes nothing more
      // on its way up (no second menu).
      if (route.taken == 0 || route.taken != wParam) return false;
      route.taken = 0;
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace toolkit::win32
