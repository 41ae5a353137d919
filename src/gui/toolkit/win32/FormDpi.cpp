// A form moved to a screen of another dpi: its font, its place and its
// controls' places scaled again.
#include <functional>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/win32/Win32Form.h"

namespace toolkit {

namespace win32 {

namespace {

// Every control of `parent`, its controls' controls too.
void ForEachControl(const TWinControl& parent, const std::function<void(TControl&)>& visit) {
  for (TControl* control : parent.Controls()) {
    visit(*control);
    if (const auto* windowed = dynamic_cast<const TWinControl*>(control)) {
      ForEachControl(*windowed, visit);
    }
  }
}

}  // namespace

HFONT MessageFont(HWND window) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                   static_cast<UINT>(DpiOf(window))) == FALSE) {
    return nullptr;
  }
  return ::CreateFontIndirectW(&metrics.lfMessageFont);
}

void FormImpl::RescaleTo(int /*dpi*/, const RECT& suggested) {
  const HWND window = Handle();
  if (form_.Font().Name.size() > 0) {
    form_.SetFont(form_.Font());
  } else if (HFONT font = MessageFont(window)) {
    SetFont(font);
  }
  ::SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ForEachControl(form_, [](TControl& control) {
    TControl::Impl& impl = control.GetImpl();
    if (impl.hasLogical) {
      const TRect r = impl.logical;
      control.SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
    impl.DpiChanged();
  });
  if (clientWidth > 0) form_.SetClientSize(clientWidth, clientHeight);
}

}  // namespace win32
}  // namespace toolkit
