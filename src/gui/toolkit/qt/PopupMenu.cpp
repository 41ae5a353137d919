// Popup menus with QMenu.
#include <QMenu>
#include <QTimer>

#include "toolkit/Backend.h"
#include "toolkit/Events.h"
#include "toolkit/qt/QtControl.h"

namespace toolkit {

void backend::ShowPopupMenu(TControl& control, std::string_view name,
                            const std::vector<TMenuItem>& items, TPoint screenPos) {
  QWidget* owner = control.GetImpl().Widget();
  auto* menu = new QMenu(owner);  // owned by `owner`, deleted once closed
  menu->setObjectName(qt::ToQt(name));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const TMenuItem& item : items) {
    if (item.Caption == cLineCaption) {
      menu->addSeparator();
      continue;
    }
    QString text = qt::ToQt(item.Caption);
    if (!item.ShortCut.empty()) text += QLatin1Char('\t') + qt::ToQt(item.ShortCut);
    QAction* action = menu->addAction(text);
    action->setEnabled(item.Enabled);
    QObject::connect(action, &QAction::triggered, owner, [owner, click = item.OnClick] {
      // The menu is deleted when it closes; what the item does, perhaps a
      // modal dialog, runs after that.
      QTimer::singleShot(0, owner, [click] { CallEvent(click); });
    });
  }
  menu->popup(QPoint(screenPos.X, screenPos.Y));
}

}  // namespace toolkit
