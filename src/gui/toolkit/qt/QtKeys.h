// The Qt backend's translation between Qt's keys and the toolkit's.
#pragma once

#include <QKeyCombination>

#include "toolkit/Keys.h"

class QKeyEvent;

namespace toolkit::qt {

// 0 for a key the toolkit does not name.
WORD KeyFromQt(int qtKey);
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers);
Qt::Key KeyToQt(WORD key);
// Qt tells the keypad's keys from their twins by a modifier: the one `key`
// is pressed with.
Qt::KeyboardModifiers KeypadOf(WORD key);
Qt::KeyboardModifiers ShiftToQt(TShiftState shift);
QKeyCombination ShortCutToQt(TShortCut shortcut);
TShortCut ShortCutFromEvent(const QKeyEvent* event);

}  // namespace toolkit::qt
