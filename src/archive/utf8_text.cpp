/*
 * Encodes code points as UTF-8 and decodes them back one at a time, so that callers can walk a
 * string by code point and rebuild it.
 */
#include "utf8_text.h"

namespace asrkit {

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

char32_t NextCodePoint(std::string_view utf8, std::size_t& at) {
  const auto c = static_cast<unsigned char>(utf8[at]);
  std::size_t length = 1;
  char32_t value = c;
  // The lead byte's high bits choose the length and are masked off. Each continuation byte then
  // adds six bits below. The loop stops at the end of the view, so a cut-short sequence reads no
  // byte past it.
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

}  // namespace asrkit
