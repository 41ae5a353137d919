#include "toolkit/PopupMenu.h"

#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace toolkit {

void Popup(QWidget* owner, const QString& name, const std::vector<TMenuItem>& items,
           QPoint screenPos) {
  auto* menu = new QMenu(owner);  // owned by `owner`, deleted once closed
  menu->setObjectName(name);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const TMenuItem& item : items) {
    if (item.Caption == cLineCaption) {
      menu->addSeparator();
      continue;
    }
    QString text = item.Caption;
    if (!item.ShortCut.isEmpty()) text += QLatin1Char('\t') + item.ShortCut;
    QAction* action = menu->addAction(text);
    action->setEnabled(item.Enabled);
    QObject::connect(action, &QAction::triggered, owner, [owner, click = item.OnClick] {
      // The menu is deleted when it closes; what the item does, perhaps a
      // modal dialog, runs after that.
      if (click) QTimer::singleShot(0, owner, click);
    });
  }
  menu->popup(screenPos);
}

}  // namespace toolkit
