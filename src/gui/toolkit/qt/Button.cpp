// TButton on a QPushButton.
#include "toolkit/Button.h"

#include <QPushButton>

#include "toolkit/qt/QtControl.h"

namespace toolkit {

TButton::TButton(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  // The button is created as a child of Parent's Qt widget, or with no Qt parent when Parent is
  // null.
  auto* button = new QPushButton(qt::ContainerOf(Parent));
  // The button is the connection's context, so each click calls Click() only while the button
  // exists.
  QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
  SetImpl(std::make_unique<Impl>(*this, button));
}

std::string TButton::Caption() const { return qt::FromQt(qt::WidgetAs<QPushButton>(*this).text()); }

void TButton::SetCaption(std::string_view caption) {
  qt::WidgetAs<QPushButton>(*this).setText(qt::ToQt(caption));
}

}  // namespace toolkit
