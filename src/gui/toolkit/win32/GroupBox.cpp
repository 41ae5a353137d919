// TGroupBox on a BUTTON of the group box style, which holds its controls:
// it takes part in Tab's round through them.
#include "toolkit/GroupBox.h"

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

// A group box draws its frame and title only; what lies inside it is the
// window's face, which it paints itself since the window leaves it out.
class GroupBoxImpl : public TControl::Impl {
 public:
  using Impl::Impl;

  bool OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) override {
    if (message == WM_ERASEBKGND) {
      RECT r{};
      ::GetClientRect(Handle(), &r);
      ::FillRect(reinterpret_cast<HDC>(wParam), &r, ::GetSysColorBrush(COLOR_BTNFACE));
      result = 1;
      return true;
    }
    return false;
  }
};

}  // namespace

TGroupBox::TGroupBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<GroupBoxImpl>(
      *this,
      win32::CreateChild(WC_BUTTONW, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, Parent)));
}

std::string TGroupBox::Caption() const { return win32::WindowText(GetImpl().Handle()); }

void TGroupBox::SetCaption(std::string_view caption) {
  ::SetWindowTextW(GetImpl().Handle(), win32::Widen(caption).c_str());
}

}  // namespace toolkit
