// TLabel on a QLabel.
#include "toolkit/Label.h"

#include <QLabel>

#include "toolkit/qt/QtControl.h"

namespace toolkit {

// A TLabel is a TControl, not a TWinControl, so the Impl routes no keys to it.
TLabel::TLabel(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<Impl>(*this, new QLabel(qt::ContainerOf(Parent))));
}

std::string TLabel::Caption() const { return qt::FromQt(qt::WidgetAs<QLabel>(*this).text()); }

void TLabel::SetCaption(std::string_view caption) {
  qt::WidgetAs<QLabel>(*this).setText(qt::ToQt(caption));
}

void TLabel::SetFocusControl(TWinControl* control) {
  // With a buddy, the label's mnemonic moves focus to that control; null removes the link.
  qt::WidgetAs<QLabel>(*this).setBuddy(control != nullptr ? control->GetImpl().Widget() : nullptr);
}

void TLabel::SetFontColor(std::optional<TColor> color) {
  QLabel& label = qt::WidgetAs<QLabel>(*this);
  // No colour clears the style sheet, so the palette's text colour applies again.
  if (!color) {
    label.setStyleSheet({});
    return;
  }
  // QColor::name gives the "#rrggbb" form that the style sheet takes.
  label.setStyleSheet(
      QStringLiteral("color: %1").arg(QColor(color->Red, color->Green, color->Blue).name()));
}

}  // namespace toolkit
