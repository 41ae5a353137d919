// TEdit on a single-line EDIT.
#include "toolkit/Edit.h"

#include <algorithm>

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

// Routes the EDIT's change notifications to TEdit::OnChange and measures the size the box wants.
class EditImpl : public TControl::Impl {
 public:
  EditImpl(TEdit& edit, HWND window) : Impl(edit, window), edit_(edit) {}

  bool OnNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) override {
    // EN_CHANGE reaches the parent as WM_COMMAND, with the notification code in the high word of
    // wParam.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
      CallEvent(edit_.OnChange, &edit_);
      result = 0;
      return true;
    }
    return false;
  }

  // Height is one text line plus both edges plus 4 scaled pixels; width is 20 average characters
  // plus the frame. With tmHeight 16 and SM_CYEDGE 2, the frame is 4 and the height is 20 plus the
  // scaled 4. Both values are returned unscaled.
  std::optional<TSize> Preferred() const override {
    // A line of text in the box's font inside its frame.
    const HWND window = Handle();
    const HDC dc = ::GetDC(window);
    // The box's own font is selected first, so the metrics match what it draws; the old object is
    // put back before the DC is released.
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    const int frame =
        2 * ::GetSystemMetricsForDpi(SM_CYEDGE, static_cast<UINT>(win32::DpiOf(window)));
    const int height = metrics.tmHeight + frame + win32::Scale(window, 4);
    return TSize{win32::Unscale(window, metrics.tmAveCharWidth * 20 + frame),
                 win32::Unscale(window, height)};
  }

 private:
  TEdit& edit_;
};

HWND Box(const TEdit& edit) { return edit.GetImpl().Handle(); }

}  // namespace

TEdit::TEdit(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  // There is no ES_MULTILINE, so the box keeps one line; ES_AUTOHSCROLL lets typing go on past the
  // right edge.
  SetImpl(std::make_unique<EditImpl>(
      *this, win32::CreateChild(WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, Parent)));
}

std::string TEdit::Text() const { return win32::WindowText(Box(*this)); }

void TEdit::SetText(std::string_view text) {
  ::SetWindowTextW(Box(*this), win32::Widen(text).c_str());
}

void TEdit::SetTextHint(std::string_view hint) {
  const std::wstring wide = win32::Widen(hint);
  // Shown while the box is empty, focused or not.
  ::SendMessageW(Box(*this), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

// A start of 0 and an end of -1 select the whole text.
void TEdit::SelectAll() { ::SendMessageW(Box(*this), EM_SETSEL, 0, -1); }

}  // namespace toolkit
