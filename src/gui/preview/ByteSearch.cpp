/*
 * Turns typed find text into a byte pattern, finds every place that pattern occurs, steps between
 * the matches and maps a matched byte range onto the columns of the hex view's lines.
 * ParseFindText reads the text as hex unless text mode is asked for. FindAll's offsets feed
 * StepMatch and MatchLine, and the chosen match's offset and the pattern's length feed HexSpans.
 * No function keeps state between calls.
 */
#include "ByteSearch.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "hex_dump.h"

namespace gui_preview {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The bytes of `typed` read as hex; nothing when it is not pairs of digits.
std::optional<std::vector<std::uint8_t>> ReadHex(std::string_view typed) {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  while (at < typed.size()) {
    if (Blank(typed[at])) {
      ++at;
      continue;
    }
    // A digit without its partner, as in "4D 5", makes the whole text not hex.
    if (at + 1 >= typed.size()) return std::nullopt;
    const int high = HexDigit(typed[at]);
    const int low = HexDigit(typed[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    at += 2;
  }
  // Blanks alone give no bytes and so are not hex; in kAuto they then become a text pattern of
  // blanks.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

// Where byte `i` of a line starts in FormatHexLine's text: eight digits of
// offset and two blanks, then three columns a byte with one more after the
// eighth; the text column follows the hex after two blanks.
constexpr std::size_t kHexStart = 10;
constexpr std::size_t kTextStart = kHexStart + asrkit::preview::kHexLineBytes * 3 + 2;

// Byte 0 starts at column 10, byte 1 at 13; the bytes of the second half of the line sit one
// column further right.
std::size_t HexColumn(std::size_t i) {
  return kHexStart + i * 3 + (i >= asrkit::preview::kHexLineBytes / 2 ? 1 : 0);
}

}  // namespace

FindPattern ParseFindText(std::string_view typed, FindMode mode) {
  FindPattern pattern;
  if (typed.empty()) return pattern;
  // In kAuto, text that is not hex falls through to a byte-for-byte text pattern, so "4D 5A" gives
  // two bytes 0x4D 0x5A, while "MZ!" gives its three characters.
  if (mode != FindMode::kText) {
    if (auto hex = ReadHex(typed)) {
      pattern.bytes = std::move(*hex);
      pattern.hex = true;
      return pattern;
    }
    if (mode == FindMode::kHex) {
      pattern.error = "Not hex: type pairs of digits, such as 4D 5A";
      return pattern;
    }
  }
  pattern.bytes.assign(typed.begin(), typed.end());
  return pattern;
}

std::vector<std::size_t> FindAll(std::span<const std::uint8_t> bytes,
                                 std::span<const std::uint8_t> pattern) {
  std::vector<std::size_t> matches;
  if (pattern.empty()) return matches;
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  for (auto at = bytes.begin();;) {
    at = std::search(at, bytes.end(), searcher);
    if (at == bytes.end()) break;
    matches.push_back(static_cast<std::size_t>(at - bytes.begin()));
    // Going on from one byte past the match start, not past its end, keeps overlapping matches:
    // "AA" in "AAA" is found at 0 and at 1.
    ++at;
  }
  return matches;
}

std::size_t StepMatch(std::size_t count, std::optional<std::size_t> current, bool forward) {
  // With no current match, forward starts at the first match and back at the last; back from match
  // 0 of 5 gives (0 + 5 - 1) % 5 = 4.
  if (!current) return forward ? 0 : count - 1;
  if (forward) return (*current + 1) % count;
  return (*current + count - 1) % count;
}

std::string MatchLine(std::size_t index, std::size_t count, std::size_t offset) {
  char text[80];
  std::snprintf(text, sizeof text, "Match %zu of %zu at 0x%08zx", index + 1, count, offset);
  return text;
}

std::string NotFoundLine(bool searched_all) {
  if (searched_all) return "Not found";
  return "Not found in the first " + std::to_string(asrkit::preview::kHexViewLimit) +
         " bytes shown";
}

std::vector<HexSpan> HexSpans(std::size_t offset, std::size_t length) {
  constexpr std::size_t kLine = asrkit::preview::kHexLineBytes;
  std::vector<HexSpan> spans;
  for (std::size_t at = offset; at < offset + length;) {
    const std::size_t first = at % kLine;
    // The range ends either at the end of this line or where it stops; a range starting at a
    // line's last byte with length 2 gives one span with that byte alone, then a span at column 0
    // of the next line.
    const std::size_t last = std::min(kLine, first + (offset + length - at)) - 1;
    spans.push_back({.line = at / kLine,
                     .hex_first = HexColumn(first),
                     .hex_end = HexColumn(last) + 2,
                     .text_first = kTextStart + first,
                     .text_end = kTextStart + last + 1});
    at += last - first + 1;
  }
  return spans;
}

}  // namespace gui_preview
