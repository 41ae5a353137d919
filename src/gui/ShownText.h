// The window's text is UTF-8. The archive core's 8-bit text (paths, tags,
// resource names, its log lines) is UTF-8 when it is valid UTF-8 and is
// otherwise shown as code page 1252, by the core's one rule
// (display_text.h), the same as the command line shows it.
#pragma once

#include <string>
#include <string_view>

namespace gui {

// 8-bit text as the window shows it, in UTF-8.
std::string ShownText(std::string_view text);

}  // namespace gui
