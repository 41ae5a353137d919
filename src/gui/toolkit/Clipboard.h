// The clipboard's text (the window library's `Clipboard()->AsText`), UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

void SetClipboardText(std::string_view text);
std::string ClipboardText();

}  // namespace toolkit
