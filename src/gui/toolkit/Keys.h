// Keys as the window code names them: Windows' virtual key codes, VCL's
// shift states and `TShortCut` (a key with its shift state in one number),
// so that handlers read the same on every backend.
#pragma once

#include <cstdint>

namespace toolkit {

using WORD = std::uint16_t;

// Letters and digits are their upper-case ASCII codes: 'A', '0'.
inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_TAB = 0x09;
inline constexpr WORD VK_RETURN = 0x0D;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_SPACE = 0x20;
inline constexpr WORD VK_PRIOR = 0x21;
inline constexpr WORD VK_NEXT = 0x22;
inline constexpr WORD VK_END = 0x23;
inline constexpr WORD VK_HOME = 0x24;
inline constexpr WORD VK_LEFT = 0x25;
inline constexpr WORD VK_UP = 0x26;
inline constexpr WORD VK_RIGHT = 0x27;
inline constexpr WORD VK_DOWN = 0x28;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_APPS = 0x5D;
inline constexpr WORD VK_ADD = 0x6B;       // the keypad's +
inline constexpr WORD VK_SUBTRACT = 0x6D;  // the keypad's -
inline constexpr WORD VK_F1 = 0x70;
inline constexpr WORD VK_F3 = 0x72;
inline constexpr WORD VK_F10 = 0x79;
inline constexpr WORD VK_OEM_PLUS = 0xBB;  // the = and + key
inline constexpr WORD VK_OEM_MINUS = 0xBD;

using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1U;
inline constexpr TShiftState ssAlt = 2U;
inline constexpr TShiftState ssCtrl = 4U;

using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

constexpr TShortCut ShortCut(WORD key, TShiftState shift) {
  TShortCut result = key & 0xFF;
  if ((shift & ssShift) != 0) result |= scShift;
  if ((shift & ssCtrl) != 0) result |= scCtrl;
  if ((shift & ssAlt) != 0) result |= scAlt;
  return result;
}

}  // namespace toolkit
