/*
 * Turns 8-bit resource names into UTF-8. IsUtf8 checks bytes strictly, and NameToUtf8 returns text
 * that passes unchanged. Otherwise NameToUtf8 maps each byte to a code point, using the table for
 * 0x80 to 0x9F, and encodes it with AppendUtf8. NextCodePoint reads such UTF-8 back one code point
 * at a time.
 */
#include "name_text.h"

#include <array>

namespace asrkit {

namespace {

// Code page 1252 from 0x80 to 0x9F; 0xA0 and up are the same as Latin-1.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t lowest = 0;
    char32_t value = 0;
    // The lead byte sets the sequence length and the smallest value that length may encode; a
    // stray continuation byte (0x80 to 0xBF) or 0xF8 and up fails here.
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, lowest = 0x80, value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, lowest = 0x800, value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, lowest = 0x10000, value = c & 0x07;
    } else {
      return false;
    }
    // i < size here, so the subtraction cannot wrap; a sequence cut short by the end fails.
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (!IsContinuation(next)) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // For example, C0 80 decodes to 0, below lowest 0x80, so the overlong form fails; ED A0 80
    // decodes to 0xD800, a surrogate.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The range picks the byte count; for example, 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Continuation bytes are not checked, so this relies on input that IsUtf8 accepts.
char32_t NextCodePoint(std::string_view utf8, std::size_t& at) {
  const auto c = static_cast<unsigned char>(utf8[at]);
  std::size_t length = 1;
  char32_t value = c;
  if (c >= 0xF0) {
    length = 4, value = c & 0x07;
  } else if (c >= 0xE0) {
    length = 3, value = c & 0x0F;
  } else if (c >= 0xC0) {
    length = 2, value = c & 0x1F;
  }
  for (std::size_t k = 1; k < length && at + k < utf8.size(); ++k) {
    value = (value << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
  }
  at += length;
  return value;
}

std::string NameToUtf8(std::string_view bytes) {
  if (IsUtf8(bytes)) return std::string(bytes);
  std::string out;
  // Bytes 0xA0 and up take two bytes each; table entries of 0x800 and above take three, and the
  // string grows past the reserve.
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c);
  }
  return out;
}

}  // namespace asrkit
