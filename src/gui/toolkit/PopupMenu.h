// A context menu (VCL's `TPopupMenu` with its `TMenuItem`s): shown at a
// point on the screen, closed by a choice, Escape or a click elsewhere.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace toolkit {

struct TMenuItem {
  QString Caption;   // "-" draws a separator line
  QString ShortCut;  // shown at the right, e.g. "Ctrl+E"; the form's shortcut does the work
  bool Enabled = true;
  std::function<void()> OnClick;
};

// The caption of a separator line.
inline const QString cLineCaption = QStringLiteral("-");

// Shows `items` at `screenPos` and returns at once; a chosen item's OnClick
// runs once the menu has closed. The menu's object name is `name`.
void Popup(QWidget* owner, const QString& name, const std::vector<TMenuItem>& items,
           QPoint screenPos);

}  // namespace toolkit
