// The archive's 8-bit text as the Qt backend shows it: ShownText (Text.h)
// as Qt text, with a short way for plain ASCII, which most names are.
#pragma once

#include <QString>
#include <string_view>

namespace toolkit {

QString AnsiToString(std::string_view text);

}  // namespace toolkit
