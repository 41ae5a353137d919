// 8-bit text (paths, tags, resource names, the core's log lines) to and from
// the window's UTF-16 text. The Windows "ANSI code page" is, here, the
// locale's 8-bit encoding (UTF-8); text that is not valid UTF-8, as names
// written on Windows are, is shown as code page 1252 by the core's one rule
// (display_text.h), the same as the command line shows it.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace toolkit {

QString AnsiToString(std::string_view text);
std::string StringToAnsi(const QString& text);

}  // namespace toolkit
