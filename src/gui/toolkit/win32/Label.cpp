// TLabel on a STATIC.
#include "toolkit/Label.h"

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

TLabel::TLabel(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<Impl>(*this, win32::CreateChild(WC_STATICW, SS_LEFT, 0, Parent)));
}

std::string TLabel::Caption() const { return win32::WindowText(GetImpl().Handle()); }

void TLabel::SetCaption(std::string_view caption) {
  ::SetWindowTextW(GetImpl().Handle(), win32::Widen(caption).c_str());
}

}  // namespace toolkit
