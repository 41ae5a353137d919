// How 8-bit names are shown as text. Resource names and tags were written on
// Windows in code page 1252, or as UTF-8 by newer tools; every front end shows
// them by one rule, so that a name reads the same in the window, the table
// and the JSON, and two names that differ in a byte never show alike.
#pragma once

#include <string>
#include <string_view>

namespace asrkit {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// `bytes` as UTF-8 text: valid UTF-8 stays as it is; anything else is decoded
// as code page 1252, byte by byte. The five bytes 1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become U+0081, U+008D, U+008F, U+0090 and U+009D, as
// Windows maps them, so no byte is lost. File names keep the raw bytes; this
// is for showing and for text formats such as JSON.
std::string DisplayText(std::string_view bytes);

// DisplayText(bytes) into `out`, whose room is kept from call to call, for
// loops that show many names.
void DisplayTextInto(std::string_view bytes, std::string& out);

// How many characters DisplayText(bytes) has, without making it: the
// columns it takes on a terminal.
std::size_t DisplayWidth(std::string_view bytes);
// How many characters valid UTF-8 text has: one for each byte that does not
// continue a sequence.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace asrkit
