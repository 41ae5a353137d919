#include "toolkit/qt/QtKeys.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace toolkit::qt {

namespace {

constexpr std::array<std::pair<WORD, Qt::Key>, 19> kNamedKeys{{
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},        {VK_RETURN, Qt::Key_Return},
    {VK_ESCAPE, Qt::Key_Escape},  {VK_SPACE, Qt::Key_Space},    {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},  {VK_END, Qt::Key_End},        {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},      {VK_UP, Qt::Key_Up},          {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},      {VK_DELETE, Qt::Key_Delete},  {VK_APPS, Qt::Key_Menu},
    {VK_ADD, Qt::Key_Plus},       {VK_OEM_PLUS, Qt::Key_Equal}, {VK_OEM_MINUS, Qt::Key_Minus},
    {VK_SUBTRACT, Qt::Key_Minus},  // with the keypad's modifier (KeypadOf)
}};

}  // namespace

WORD KeyFromQt(int qtKey) {
  if (qtKey == Qt::Key_Enter) return VK_RETURN;  // the keypad's Enter is Return too
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return static_cast<WORD>(qtKey);
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
  }
  for (const auto& [vk, named] : kNamedKeys) {
    if (named == qtKey) return vk;
  }
  return 0;
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  return shift;
}

Qt::Key KeyToQt(WORD key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<Qt::Key>(key);
  if (key >= VK_F1 && key < VK_F1 + 24) return static_cast<Qt::Key>(Qt::Key_F1 + (key - VK_F1));
  for (const auto& [vk, qtKey] : kNamedKeys) {
    if (vk == key) return qtKey;
  }
  return Qt::Key_unknown;
}

Qt::KeyboardModifiers KeypadOf(WORD key) {
  return key == VK_SUBTRACT ? Qt::KeypadModifier : Qt::NoModifier;
}

Qt::KeyboardModifiers ShiftToQt(TShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if ((shift & ssShift) != 0) modifiers |= Qt::ShiftModifier;
  if ((shift & ssCtrl) != 0) modifiers |= Qt::ControlModifier;
  if ((shift & ssAlt) != 0) modifiers |= Qt::AltModifier;
  return modifiers;
}

QKeyCombination ShortCutToQt(TShortCut shortcut) {
  TShiftState shift = 0;
  if ((shortcut & scShift) != 0) shift |= ssShift;
  if ((shortcut & scCtrl) != 0) shift |= ssCtrl;
  if ((shortcut & scAlt) != 0) shift |= ssAlt;
  const WORD key = shortcut & 0xFF;
  return QKeyCombination(ShiftToQt(shift) | KeypadOf(key), KeyToQt(key));
}

TShortCut ShortCutFromEvent(const QKeyEvent* event) {
  WORD key = KeyFromQt(event->key());
  if (key == VK_OEM_MINUS && (event->modifiers() & Qt::KeypadModifier) != 0) key = VK_SUBTRACT;
  if (key == 0) return 0;
  return ShortCut(key, ShiftFromQt(event->modifiers()));
}

}  // namespace toolkit::qt
