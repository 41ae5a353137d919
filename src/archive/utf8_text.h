// Walking and writing UTF-8 one code point at a time, for names compared
// case-blind (name_fold.h) and cleaned of characters a file system refuses.
// Which bytes count as UTF-8, and how other names are read, is the display
// rule (display_text.h).
#pragma once

#include <string>
#include <string_view>

namespace asrkit {

// Decodes the code point at `at` of valid UTF-8 and moves `at` past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& at);
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace asrkit
