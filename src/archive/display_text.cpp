/*
 * Turns 8-bit names into UTF-8 for showing. IsValidUtf8 decides whether the bytes pass through
 * unchanged; otherwise each byte is widened on its own, 0x80..0x9F through the 32-entry table and
 * every other byte as the code point of the same value. DisplayWidth and CharacterCount use the
 * same check to count the characters that text would have without building it.
 */
#include "display_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace asrkit {

namespace {

// Code page 1252 for 0x80..0x9F; the rest of 0x80..0xFF is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Writes one UTF-16 unit as one to three UTF-8 bytes. Callers pass only table entries or bytes, so
// no surrogate reaches here. For example, 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char16_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    // Names are mostly ASCII: eight bytes at a time while they are.
    for (std::uint64_t block = 0; n - i >= 8; i += 8) {
      std::memcpy(&block, bytes.data() + i, 8);
      if ((block & 0x8080808080808080u) != 0) break;
    }
    if (i == n) break;
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 could only start overlong forms, 0xF5.. only code points
    // past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    } else {
      return false;
    }
    // A sequence that the end of the bytes cuts short is refused.
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // The code point is known only after the loop. E0 80 80 builds 0, an overlong form below
    // 0x800; ED A0 80 builds 0xD800, a surrogate; both are refused.
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return false;
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return false;
    i += length;
  }
  return true;
}

std::string DisplayText(std::string_view bytes) {
  std::string out;
  DisplayTextInto(bytes, out);
  return out;
}

void DisplayTextInto(std::string_view bytes, std::string& out) {
  if (IsValidUtf8(bytes)) {
    out.assign(bytes);
    return;
  }
  out.clear();
  // Each byte becomes at most three UTF-8 bytes, since the table's entries reach U+2122.
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Bytes from 0xA0 up are Latin-1 and keep their value as the code point.
    if (byte >= 0x80 && byte < 0xA0) {
      AppendUtf8(out, kCp1252High[byte - 0x80u]);
    } else {
      AppendUtf8(out, byte);
    }
  }
}

std::size_t DisplayWidth(std::string_view bytes) {
  // Code page 1252 gives one character a byte.
  return IsValidUtf8(bytes) ? CharacterCount(bytes) : bytes.size();
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx). The count is right only for
  // valid UTF-8, which is why DisplayWidth checks first.
  for (const char c : utf8) count += (static_cast<std::uint8_t>(c) & 0xC0u) != 0x80u;
  return count;
}

}  // namespace asrkit
