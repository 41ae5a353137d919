// TMemo on a multi-line EDIT.
#include "toolkit/Memo.h"

#include "toolkit/Form.h"
#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

class MemoImpl : public TControl::Impl {
 public:
  MemoImpl(TMemo& memo, HWND window) : Impl(memo, window) {
    // As much text as memory holds: the log only grows.
    ::SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
  }

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message == WM_GETDLGCODE) {
      // Tab moves the focus on; Return starts a new line, as typing into
      // the box would; Escape is the window's.
      result = ::DefSubclassProc(Handle(), message, wParam, lParam) &
               ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
        result |= DLGC_WANTMESSAGE;
      }
      return true;
    }
    return false;
  }

  bool hasLines = false;
};

MemoImpl& ImplOf(const TMemo* memo) { return static_cast<MemoImpl&>(memo->GetImpl()); }

std::wstring WideText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

}  // namespace

TMemo::TMemo(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<MemoImpl>(
      *this, win32::CreateChild(WC_EDITW, ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_TABSTOP,
                                WS_EX_CLIENTEDGE, Parent)));
}

std::string TMemo::Text() const {
  std::string text = win32::Narrow(WideText(GetImpl().Handle()));
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines.push_back(text[i]);
  }
  return lines;
}

TScrollStyle TMemo::ScrollBars() const {
  const LONG style = ::GetWindowLongW(GetImpl().Handle(), GWL_STYLE);
  const bool vertical = (style & WS_VSCROLL) != 0;
  const bool horizontal = (style & WS_HSCROLL) != 0;
  if (vertical && horizontal) return ssBoth;
  if (vertical) return ssVertical;
  return horizontal ? ssHorizontal : ssNone;
}

void TMemo::SetScrollBars(TScrollStyle bars) {
  const HWND window = GetImpl().Handle();
  LONG style = ::GetWindowLongW(window, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL);
  if (bars == ssVertical || bars == ssBoth) style |= WS_VSCROLL;
  if (bars == ssHorizontal || bars == ssBoth) style |= WS_HSCROLL;
  ::SetWindowLongW(window, GWL_STYLE, style);
  ::ShowScrollBar(window, SB_VERT, (style & WS_VSCROLL) != 0);
  ::ShowScrollBar(window, SB_HORZ, (style & WS_HSCROLL) != 0);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool TMemo::ReadOnly() const {
  return (::GetWindowLongW(GetImpl().Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

void TMemo::SetReadOnly(bool readOnly) {
  ::SendMessageW(GetImpl().Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TMemoLines::Add(std::string_view line) {
  MemoImpl& impl = ImplOf(memo_);
  const HWND window = impl.Handle();
  // The empty box has one empty line: the first line goes into it.
  std::wstring text = (impl.hasLines || ::GetWindowTextLengthW(window) > 0) ? L"\r\n" : L"";
  text += win32::Widen(line);
  const int end = ::GetWindowTextLengthW(window);
  // The user's selection goes back where it was once the line is in.
  DWORD start = 0;
  DWORD stop = 0;
  ::SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&stop));
  ::SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(end), end);
  ::SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  ::SendMessageW(window, EM_SETSEL, start, static_cast<LPARAM>(stop));
  impl.hasLines = true;
  // The new line in view.
  ::SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
}

std::vector<std::string> TMemoLines::Strings() const {
  const MemoImpl& impl = ImplOf(memo_);
  const std::wstring text = WideText(impl.Handle());
  std::vector<std::string> lines;
  if (!impl.hasLines && text.empty()) return lines;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = text.find(L"\r\n", from);
    lines.push_back(win32::Narrow(std::wstring_view(text).substr(from, end - from)));
    if (end == std::wstring::npos) break;
    from = end + 2;
  }
  return lines;
}

int TMemoLines::Count() const { return static_cast<int>(Strings().size()); }

}  // namespace toolkit
