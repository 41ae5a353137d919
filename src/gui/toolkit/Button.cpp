#include "toolkit/Button.h"

#include <QKeyEvent>

namespace toolkit {

void TButton::keyPressEvent(QKeyEvent* event) {
  // Qt presses only a dialog's default buttons with Return; held down, the
  // key would press again and again, so only the first press counts.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace toolkit
