// Resource names are 8-bit text of no declared encoding. Names that are valid
// UTF-8 are taken as such; any other is Windows' code page 1252, the text the
// games were made with, and is read by that table.
#pragma once

#include <string>
#include <string_view>

namespace asrkit {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes);

// The name as UTF-8: unchanged when it is UTF-8 already, else each byte by
// code page 1252, the five bytes that page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) as the control characters of the same number.
std::string NameToUtf8(std::string_view bytes);

// Decodes the code point at `at` of valid UTF-8 and moves `at` past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& at);
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace asrkit
