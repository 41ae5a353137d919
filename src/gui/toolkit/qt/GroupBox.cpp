// TGroupBox on a QGroupBox.
#include "toolkit/GroupBox.h"

#include <QGroupBox>

#include "toolkit/qt/QtControl.h"

namespace toolkit {

TGroupBox::TGroupBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  // Controls created with this box as Parent get the QGroupBox as their Qt parent through
  // ContainerOf.
  SetImpl(std::make_unique<Impl>(*this, new QGroupBox(qt::ContainerOf(Parent))));
}

std::string TGroupBox::Caption() const {
  // The title is the caption drawn in the box's frame.
  return qt::FromQt(qt::WidgetAs<QGroupBox>(*this).title());
}

void TGroupBox::SetCaption(std::string_view caption) {
  qt::WidgetAs<QGroupBox>(*this).setTitle(qt::ToQt(caption));
}

}  // namespace toolkit
