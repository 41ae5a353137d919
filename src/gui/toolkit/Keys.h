// Keys as the window code names them: `Key`, the shift state held with it,
// and `TShortCut`, a key with its shift state in one number, so that
// handlers read the same on every backend. Each backend translates its own
// key codes to these and back.
#pragma once

#include <cstdint>

namespace toolkit {

// Letters and digits are their upper-case ASCII codes (CharKey('A'),
// CharKey('0')); the other keys have names of their own.
enum class Key : std::uint8_t {
  kNone = 0,
  kBackspace = 0x01,
  kTab,
  kReturn,  // the keypad's Enter too
  kEscape,
  kSpace,
  kPageUp,
  kPageDown,
  kEnd,
  kHome,
  kLeft,
  kUp,
  kRight,
  kDown,
  kDelete,
  kMenu,         // the context menu key
  kKeypadPlus,   // the keypad's +
  kKeypadMinus,  // the keypad's -
  kEquals,       // the = and + key
  kMinus,        // the - and _ key
  kF1 = 0x60,    // kF1 .. kF12 follow each other: FunctionKey(n)
};

constexpr Key CharKey(char c) { return static_cast<Key>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
constexpr Key FunctionKey(int n) { return static_cast<Key>(static_cast<int>(Key::kF1) + n - 1); }
inline constexpr Key kF3 = FunctionKey(3);
inline constexpr Key kF10 = FunctionKey(10);
inline constexpr int kFunctionKeys = 12;

constexpr bool IsLetterOrDigit(Key key) {
  const auto c = static_cast<std::uint8_t>(key);
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
// The function key's number from 1, or 0 for another key.
constexpr int FunctionNumber(Key key) {
  const int n = static_cast<int>(key) - static_cast<int>(Key::kF1) + 1;
  return n >= 1 && n <= kFunctionKeys ? n : 0;
}

using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1U;
inline constexpr TShiftState ssAlt = 2U;
inline constexpr TShiftState ssCtrl = 4U;

using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

constexpr TShortCut ShortCut(Key key, TShiftState shift) {
  auto result = static_cast<TShortCut>(static_cast<std::uint8_t>(key));
  if ((shift & ssShift) != 0) result |= scShift;
  if ((shift & ssCtrl) != 0) result |= scCtrl;
  if ((shift & ssAlt) != 0) result |= scAlt;
  return result;
}
// A letter or a digit with its shift state: ShortCut('S', ssCtrl).
constexpr TShortCut ShortCut(char letter, TShiftState shift) {
  return ShortCut(CharKey(letter), shift);
}
constexpr Key ShortCutKey(TShortCut shortcut) { return static_cast<Key>(shortcut & 0xFF); }
constexpr TShiftState ShortCutShift(TShortCut shortcut) {
  TShiftState shift = 0;
  if ((shortcut & scShift) != 0) shift |= ssShift;
  if ((shortcut & scCtrl) != 0) shift |= ssCtrl;
  if ((shortcut & scAlt) != 0) shift |= ssAlt;
  return shift;
}

}  // namespace toolkit
