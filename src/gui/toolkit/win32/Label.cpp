// TLabel on a STATIC, its text centred in its height as a line beside a
// box or a button is. Without a focus control an "&" is a character.
#include "toolkit/Label.h"

#include "toolkit/Form.h"
#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

// Colours the label's text when a colour has been set.
class LabelImpl : public TControl::Impl {
 public:
  using Impl::Impl;

  bool OnNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) override {
    // Without a colour, the parent's default colours apply.
    if (message != WM_CTLCOLORSTATIC || !color) return false;
    const auto dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, RGB(color->Red, color->Green, color->Blue));
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    // The system brush is returned as the background, so the label keeps the button face behind
    // the text.
    result = reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    return true;
  }

  std::optional<TColor> color;
};

LabelImpl& ImplOf(const TLabel& label) { return static_cast<LabelImpl&>(label.GetImpl()); }

}  // namespace

TLabel::TLabel(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)) {
  // SS_CENTERIMAGE centres the single line in the label's height; SS_NOPREFIX shows "&" as written
  // until a focus control is set.
  SetImpl(std::make_unique<LabelImpl>(
      *this, win32::CreateChild(WC_STATICW, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, Parent)));
}

std::string TLabel::Caption() const { return win32::WindowText(GetImpl().Handle()); }

void TLabel::SetCaption(std::string_view caption) {
  ::SetWindowTextW(GetImpl().Handle(), win32::Widen(caption).c_str());
}

void TLabel::SetFocusControl(TWinControl* control) {
  LabelImpl& impl = ImplOf(*this);
  impl.focusControl = control;
  const HWND window = impl.Handle();
  LONG style = ::GetWindowLongW(window, GWL_STYLE);
  // With a focus control, "&" marks the mnemonic; without one, it shows as a character again.
  style = control != nullptr ? style & ~SS_NOPREFIX : style | SS_NOPREFIX;
  ::SetWindowLongW(window, GWL_STYLE, style);
  if (control != nullptr) {
    const HWND target = control->GetImpl().Handle();
    // The label is placed right before the target in the z-order, which is the order the dialog
    // manager follows to pass a mnemonic on to the next control.
    const HWND before = ::GetWindow(target, GW_HWNDPREV);
    if (before != window) {
      ::SetWindowPos(window, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  ::InvalidateRect(window, nullptr, TRUE);
}

void TLabel::SetFontColor(std::optional<TColor> color) {
  // nullopt returns the label to the default colours; the invalidate repaints it at once.
  ImplOf(*this).color = color;
  ::InvalidateRect(GetImpl().Handle(), nullptr, TRUE);
}

}  // namespace toolkit
