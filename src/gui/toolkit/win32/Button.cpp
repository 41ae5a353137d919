// TButton on a BUTTON.
#include "toolkit/Button.h"

#include <algorithm>

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

class ButtonImpl : public TControl::Impl {
 public:
  ButtonImpl(TButton& button, HWND window) : Impl(button, window), button_(button) {}

  bool OnNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) override {
    // The click arrives at the parent as WM_COMMAND; the parent's subclass hands it here through
    // the sender lookup.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      button_.Click();
      result = 0;
      return true;
    }
    return false;
  }

  std::optional<TSize> Preferred() const override {
    // Its caption with room on either side, and never smaller than the
    // system's dialogs make a button (75 x 23 at 96 dpi).
    const HWND window = Handle();
    const std::wstring caption = win32::Widen(win32::WindowText(window));
    const HDC dc = ::GetDC(window);
    // The button's own font is selected, so the text is measured as it is drawn.
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    // With DT_CALCRECT, DrawTextW only fills right and bottom with the text's extent; an empty
    // caption is measured as a space so that it keeps a line's height.
    RECT text{0, 0, 0, 0};
    ::DrawTextW(dc, caption.empty() ? L" " : caption.c_str(), -1, &text,
                DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    // Measured in device pixels, then turned into 96-dpi units with 10 on each side and 5 above
    // and below: a caption 50 × 15 at 96 dpi gives 70 × 25.
    const int width = win32::Unscale(window, text.right) + 2 * 10;
    const int height = win32::Unscale(window, text.bottom) + 2 * 5;
    return TSize{std::max(width, 75), std::max(height, 23)};
  }

 private:
  TButton& button_;
};

}  // namespace

TButton::TButton(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  // WS_TABSTOP makes Tab stop at the button.
  SetImpl(std::make_unique<ButtonImpl>(
      *this, win32::CreateChild(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0, Parent)));
}

std::string TButton::Caption() const { return win32::WindowText(GetImpl().Handle()); }

void TButton::SetCaption(std::string_view caption) {
  ::SetWindowTextW(GetImpl().Handle(), win32::Widen(caption).c_str());
}

}  // namespace toolkit
