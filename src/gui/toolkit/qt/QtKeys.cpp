/*
 * Translates Qt's key events and modifiers into the toolkit's keys and shortcuts and back, and
 * lets a toolkit control see a widget's key presses before the widget does. Letters, digits and
 * function keys are converted by arithmetic on Qt's key codes; every other key goes through the
 * kNamedKeys table, which is searched in both directions. KeyRoute is an event filter parented to
 * the watched widget, so it is deleted along with it; it hands each key press to
 * TWinControl::KeyDown and consumes the presses the control accepts.
 */
#include "toolkit/qt/QtKeys.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <array>
#include <utility>

#include "toolkit/Control.h"

namespace toolkit::qt {

namespace {

struct NamedKey {
  Key key;
  Qt::Key qt;
  bool keypad;  // Qt tells the keypad's keys from their twins by a modifier
};

// Qt::Key_Minus appears twice, once per keypad flag; the Qt-to-toolkit lookup prefers the entry
// whose flag matches the event, and the reverse lookup takes the first entry with the key.
constexpr std::array<NamedKey, 19> kNamedKeys{{
    {Key::kBackspace, Qt::Key_Backspace, false},
    {Key::kTab, Qt::Key_Tab, false},
    {Key::kReturn, Qt::Key_Return, false},
    {Key::kEscape, Qt::Key_Escape, false},
    {Key::kSpace, Qt::Key_Space, false},
    {Key::kPageUp, Qt::Key_PageUp, false},
    {Key::kPageDown, Qt::Key_PageDown, false},
    {Key::kEnd, Qt::Key_End, false},
    {Key::kHome, Qt::Key_Home, false},
    {Key::kLeft, Qt::Key_Left, false},
    {Key::kUp, Qt::Key_Up, false},
    {Key::kRight, Qt::Key_Right, false},
    {Key::kDown, Qt::Key_Down, false},
    {Key::kDelete, Qt::Key_Delete, false},
    {Key::kMenu, Qt::Key_Menu, false},
    {Key::kKeypadPlus, Qt::Key_Plus, false},
    {Key::kEquals, Qt::Key_Equal, false},
    {Key::kMinus, Qt::Key_Minus, false},
    {Key::kKeypadMinus, Qt::Key_Minus, true},
}};

class KeyRoute : public QObject {
 public:
  KeyRoute(QWidget& widget, TWinControl& control) : QObject(&widget), control_(control) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Returning false lets Qt deliver the press to the widget as usual when the control does not
    // take it.
    if (!control_.KeyDown(KeyFromEvent(key), ShiftFromQt(key.modifiers()), key.isAutoRepeat())) {
      return false;
    }
    event->accept();
    return true;
  }

 private:
  TWinControl& control_;
};

}  // namespace

Key KeyFromEvent(const QKeyEvent& event) {
  const int qtKey = event.key();
  if (qtKey == Qt::Key_Enter) return Key::kReturn;  // the keypad's Enter is Return too
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    // Qt's codes for A to Z and 0 to 9 are the ASCII upper-case letters and digits, e.g. Qt::Key_A
    // is 'A', so the code is passed on as a char.
    return CharKey(static_cast<char>(qtKey));
  }
  if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
    // F1 maps to 1 and F3 to 3; codes past the last supported function key fall through to the
    // table.
    return FunctionKey(qtKey - Qt::Key_F1 + 1);
  }
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  Key found = Key::kNone;
  // An entry whose Qt key matches but whose keypad flag does not is kept as a fallback: keypad
  // Plus arrives as Key_Plus with KeypadModifier, finds no exact match, and returns kKeypadPlus.
  for (const NamedKey& named : kNamedKeys) {
    if (named.qt != qtKey) continue;
    if (named.keypad == keypad) return named.key;
    found = named.key;
  }
  return found;
}

// Only Shift, Ctrl and Alt are carried over; Meta and the keypad modifier are dropped.
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  return shift;
}

Qt::KeyboardModifiers ShiftToQt(TShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if ((shift & ssShift) != 0) modifiers |= Qt::ShiftModifier;
  if ((shift & ssCtrl) != 0) modifiers |= Qt::ControlModifier;
  if ((shift & ssAlt) != 0) modifiers |= Qt::AltModifier;
  return modifiers;
}

QKeyCombination KeyToQt(Key key, TShiftState shift) {
  const Qt::KeyboardModifiers modifiers = ShiftToQt(shift);
  if (IsLetterOrDigit(key)) return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
  if (const int n = FunctionNumber(key); n != 0) {
    // The reverse of KeyFromEvent's function-key arithmetic: n = 3 gives Qt::Key_F3.
    return QKeyCombination(modifiers, static_cast<Qt::Key>(Qt::Key_F1 + n - 1));
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.key != key) continue;
    // Keypad entries gain KeypadModifier, so kKeypadMinus becomes Minus with the keypad flag and
    // does not collide with kMinus.
    return QKeyCombination(modifiers | (named.keypad ? Qt::KeypadModifier : Qt::NoModifier),
                           named.qt);
  }
  return QKeyCombination(modifiers, Qt::Key_unknown);
}

QKeyCombination ShortCutToQt(TShortCut shortcut) {
  return KeyToQt(ShortCutKey(shortcut), ShortCutShift(shortcut));
}

TShortCut ShortCutFromEvent(const QKeyEvent& event) {
  const Key key = KeyFromEvent(event);
  // A key the toolkit does not name yields the empty shortcut 0, whatever modifiers are held.
  if (key == Key::kNone) return 0;
  return ShortCut(key, ShiftFromQt(event.modifiers()));
}

void RouteKeys(QWidget& widget, TWinControl& control) {
  // The filter's parent is the widget, so Qt deletes the filter with it and nothing else has to
  // remove it.
  widget.installEventFilter(new KeyRoute(widget, control));
}

}  // namespace toolkit::qt
