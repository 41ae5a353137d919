// The grid's 8-bit text as Qt text.
#include "toolkit/qt/QtText.h"

#include <QString>

#include "toolkit/Text.h"

namespace toolkit {

// When no byte is 0x80 or above, the text is plain ASCII and Latin-1 decoding gives it unchanged;
// otherwise ShownText converts it and its result is decoded as UTF-8.
QString AnsiToString(std::string_view text) {
  bool ascii = true;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  const std::string shown = ShownText(text);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

}  // namespace toolkit
