// The clipboard's Unicode text.
#include "toolkit/Clipboard.h"

#include <cstring>

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

void SetClipboardText(std::string_view text) {
  const std::wstring wide = win32::Widen(text);
  // The message window opens the clipboard; if it cannot be opened nothing is set.
  if (!::OpenClipboard(win32::MessageWindow())) return;
  ::EmptyClipboard();
  // The terminating zero is copied too: "ab" is 3 wide characters, 6 bytes.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    // The clipboard owns the memory once it took it.
    if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) ::GlobalFree(memory);
  }
  ::CloseClipboard();
}

std::string ClipboardText() {
  std::string text;
  if (!::OpenClipboard(win32::MessageWindow())) return text;
  // No handle when the clipboard holds no Unicode text; the result is then empty.
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
      // The text is read up to its terminating zero.
      text = win32::Narrow(wide);
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

}  // namespace toolkit
