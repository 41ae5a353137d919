// TButton on a QPushButton.
#include "toolkit/Button.h"

#include <QKeyEvent>
#include <QPushButton>

#include "toolkit/qt/QtControl.h"

namespace toolkit {

namespace {

class ButtonWidget : public QPushButton {
 public:
  ButtonWidget(TButton& button, QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [&button] { button.Click(); });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Qt presses only a dialog's default buttons with Return; held down, the
    // key would press again and again, so only the first press counts. The
    // keypad's Enter comes with the keypad's modifier.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (!event->isAutoRepeat()) click();
      event->accept();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace

TButton::TButton(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<Impl>(*this, new ButtonWidget(*this, qt::ContainerOf(Parent))));
}

std::string TButton::Caption() const { return qt::FromQt(qt::WidgetAs<QPushButton>(*this).text()); }

void TButton::SetCaption(std::string_view caption) {
  qt::WidgetAs<QPushButton>(*this).setText(qt::ToQt(caption));
}

}  // namespace toolkit
