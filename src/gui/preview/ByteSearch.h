// The hex view's find: what was typed as bytes (hex digits or the text
// itself), every place they occur, the step to the next one, and where a
// match lies in the hex view's lines. Plain C++, so that every window port
// finds alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui_preview {

enum class FindMode {
  kAuto,  // hex when the text is pairs of hex digits, else the text
  kHex,
  kText,
};

struct FindPattern {
  std::vector<std::uint8_t> bytes;  // empty when nothing (valid) was typed
  bool hex = false;                 // read as hex digits
  std::string error;                // why `typed` is not hex, in kHex mode
};

// Hex is pairs of digits in either case, blanks allowed between the pairs:
// "4D 5A", "4d5a", "4D5A 9000". Text is matched byte for byte as given.
FindPattern ParseFindText(std::string_view typed, FindMode mode);

// Where `pattern` starts in `bytes`, overlapping matches included, in order.
std::vector<std::size_t> FindAll(std::span<const std::uint8_t> bytes,
                                 std::span<const std::uint8_t> pattern);

// The match to go to from match `current` (none: from before the first),
// forward or back, wrapping at either end. `count` must not be 0.
std::size_t StepMatch(std::size_t count, std::optional<std::size_t> current, bool forward);

// "Match 2 of 5 at 0x00000123", or why there is none.
std::string MatchLine(std::size_t index, std::size_t count, std::size_t offset);
std::string NotFoundLine(bool searched_all);

// The columns a byte range takes in one line of the hex view
// (asrkit::preview::FormatHexLine): its hex digits and its text characters,
// each [first, end).
struct HexSpan {
  std::size_t line = 0;
  std::size_t hex_first = 0;
  std::size_t hex_end = 0;
  std::size_t text_first = 0;
  std::size_t text_end = 0;
};

// One span per hex view line that bytes [offset, offset + length) touch.
std::vector<HexSpan> HexSpans(std::size_t offset, std::size_t length);

}  // namespace gui_preview
