// The Qt backend's translation between Qt's keys and the toolkit's, and the
// route of a widget's key presses to its control's face.
#pragma once

#include <QKeyCombination>

#include "toolkit/Keys.h"

class QKeyEvent;
class QWidget;

namespace toolkit {
class TWinControl;
}

namespace toolkit::qt {

// Key::kNone for a key the toolkit does not name.
Key KeyFromEvent(const QKeyEvent& event);
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ShiftToQt(TShiftState shift);
// The Qt key and the modifiers it comes with (the keypad's for its keys).
QKeyCombination KeyToQt(Key key, TShiftState shift);
QKeyCombination ShortCutToQt(TShortCut shortcut);
TShortCut ShortCutFromEvent(const QKeyEvent& event);

// Gives each key pressed in `widget` to `control` first (TWinControl::KeyDown).
void RouteKeys(QWidget& widget, TWinControl& control);

}  // namespace toolkit::qt
