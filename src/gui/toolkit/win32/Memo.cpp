// TMemo on a multi-line EDIT.
#include "toolkit/Memo.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "toolkit/Form.h"
#include "toolkit/win32/Win32Control.h"
#include "toolkit/win32/Win32Memo.h"

namespace toolkit {

namespace {

std::wstring WideText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// The styles the box is made with; a box that wraps its lines has no
// automatic sideways scroll.
constexpr DWORD kMemoStyle = ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_TABSTOP;

class MemoImpl : public TControl::Impl {
 public:
  MemoImpl(TMemo& memo, HWND window) : Impl(memo, window) { Prepare(window); }
  ~MemoImpl() override {
    if (fixedFont_ != nullptr) {
      // The window goes after this (with the base class), so it is given
      // back the form's font before its own goes.
      fixed_ = false;
      ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(baseFont_), FALSE);
      ::DeleteObject(fixedFont_);
    }
  }
  MemoImpl(const MemoImpl&) = delete;
  MemoImpl& operator=(const MemoImpl&) = delete;

  static void Prepare(HWND window) {
    // As much text as memory holds: the log only grows.
    ::SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
  }

  // A font of one width for every character, of the form's font's height,
  // or the form's font again.
  void SetFixedPitch(bool fixed) {
    if (fixed == fixed_) return;
    if (fixed) baseFont_ = reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
    fixed_ = fixed;
    ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(baseFont_), TRUE);
  }

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message == WM_SETFONT && fixed_) {
      // The form hands its font to every control; this box keeps its own
      // pitch at the form font's height.
      baseFont_ = reinterpret_cast<HFONT>(wParam);
      const HFONT old = fixedFont_;
      fixedFont_ = FixedFontLike(baseFont_);
      result = ::DefSubclassProc(Handle(), message, reinterpret_cast<WPARAM>(fixedFont_), lParam);
      if (old != nullptr) ::DeleteObject(old);
      return true;
    }
    if (message == WM_PAINT && !marks.empty()) {
      result = ::DefSubclassProc(Handle(), message, wParam, lParam);
      PaintMarks();
      return true;
    }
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

  // The height of a line in the box's font, in its pixels.
  int LinePixels() const {
    const HDC dc = ::GetDC(Handle());
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    return metrics.tmHeight;
  }

  bool hasLines = false;
  // The marked parts: first and end characters of the box's text.
  std::vector<std::pair<int, int>> marks;

 private:
  static HFONT FixedFontLike(HFONT font) {
    LOGFONTW logical{};
    if (font == nullptr || ::GetObjectW(font, sizeof logical, &logical) == 0) {
      logical.lfHeight = -13;
      logical.lfWeight = FW_NORMAL;
    }
    logical.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    logical.lfCharSet = DEFAULT_CHARSET;
    const wchar_t face[] = L"Consolas";
    std::copy(std::begin(face), std::end(face), logical.lfFaceName);
    return ::CreateFontIndirectW(&logical);
  }

  // An edit box shows one selection only: the marks are drawn over what it
  // painted, in the selection's colours.
  void PaintMarks() {
    const HWND window = Handle();
    RECT format{};
    ::SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const std::wstring text = WideText(window);
    const int line = LinePixels();
    const HDC dc = ::GetDC(window);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (const auto& [first, end] : marks) {
      if (first >= end || end > static_cast<int>(text.size())) continue;
      const LRESULT at = ::SendMessageW(window, EM_POSFROMCHAR, static_cast<WPARAM>(first), 0);
      if (at == -1) continue;
      const int x = static_cast<short>(LOWORD(at));
      const int y = static_cast<short>(HIWORD(at));
      const wchar_t* part = text.c_str() + first;
      const int length = end - first;
      SIZE size{};
      ::GetTextExtentPoint32W(dc, part, length, &size);
      RECT box{x, y, x + size.cx, y + line};
      RECT shown{};
      if (::IntersectRect(&shown, &box, &format) == FALSE) continue;
      ::ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &shown, part, static_cast<UINT>(length),
                    nullptr);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
  }

  bool fixed_ = false;
  HFONT baseFont_ = nullptr;   // the form's, which the box is given
  HFONT fixedFont_ = nullptr;  // owned
};

MemoImpl& MemoOf(const TMemo* memo) { return static_cast<MemoImpl&>(memo->GetImpl()); }

// Lines end in "\r\n" in the box.
std::wstring BoxText(std::string_view text) {
  std::wstring wide;
  for (const wchar_t c : win32::Widen(text)) {
    if (c == L'\n') wide.push_back(L'\r');
    wide.push_back(c);
  }
  return wide;
}

}  // namespace

TMemo::TMemo(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<MemoImpl>(
      *this, win32::CreateChild(WC_EDITW, kMemoStyle, WS_EX_CLIENTEDGE, Parent)));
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

void TMemo::SetText(std::string_view text) {
  MemoImpl& impl = MemoOf(this);
  impl.marks.clear();
  ::SetWindowTextW(impl.Handle(), BoxText(text).c_str());
  impl.hasLines = !text.empty();
}

void TMemo::SetWordWrap(bool wrap) {
  MemoImpl& impl = MemoOf(this);
  const HWND window = impl.Handle();
  const LONG style = ::GetWindowLongW(window, GWL_STYLE);
  if (((style & ES_AUTOHSCROLL) == 0) == wrap) return;
  // A box wraps or not from when it is made: it is made anew, with its text.
  const std::wstring text = WideText(window);
  const auto kept = static_cast<DWORD>(style) & ~static_cast<DWORD>(WS_VISIBLE | ES_AUTOHSCROLL);
  const HWND made =
      win32::CreateChild(WC_EDITW, kept | (wrap ? 0U : ES_AUTOHSCROLL), WS_EX_CLIENTEDGE, Parent());
  if (made != nullptr) MemoImpl::Prepare(made);
  impl.ReplaceWindow(made);
  ::SetWindowTextW(impl.Handle(), text.c_str());
}

void TMemo::SetFixedPitch(bool fixed) { MemoOf(this).SetFixedPitch(fixed); }

int TMemo::LineHeight() const {
  return win32::Unscale(GetImpl().Handle(), MemoOf(this).LinePixels());
}

void TMemo::SetMarks(const std::vector<TMark>& marks) {
  MemoImpl& impl = MemoOf(this);
  const HWND window = impl.Handle();
  impl.marks.clear();
  for (const TMark& mark : marks) {
    const auto start =
        static_cast<int>(::SendMessageW(window, EM_LINEINDEX, static_cast<WPARAM>(mark.Line), 0));
    if (start < 0) continue;
    const auto length =
        static_cast<int>(::SendMessageW(window, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
    impl.marks.emplace_back(start + std::min(mark.Column, length),
                            start + std::min(mark.Column + mark.Length, length));
  }
  ::InvalidateRect(window, nullptr, TRUE);
  if (impl.marks.empty()) return;
  // The caret sits at the first mark's start, so that keys in the box go
  // on from there, and the box scrolls it into view.
  const int first = impl.marks.front().first;
  ::SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(first), first);
  ::SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

bool TMemo::ReadOnly() const {
  return (::GetWindowLongW(GetImpl().Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

void TMemo::SetReadOnly(bool readOnly) {
  ::SendMessageW(GetImpl().Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TMemoLines::Add(std::string_view line) {
  MemoImpl& impl = MemoOf(memo_);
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
  const MemoImpl& impl = MemoOf(memo_);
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

namespace win32 {

std::vector<std::string> MarkedTexts(const TMemo& memo) {
  const MemoImpl& impl = MemoOf(&memo);
  const std::wstring text = WideText(impl.Handle());
  std::vector<std::string> texts;
  for (const auto& [first, end] : impl.marks) {
    texts.push_back(Narrow(std::wstring_view(text).substr(static_cast<std::size_t>(first),
                                                          static_cast<std::size_t>(end - first))));
  }
  return texts;
}

}  // namespace win32
}  // namespace toolkit
