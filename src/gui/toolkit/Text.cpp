/*
 * Converts 8-bit text to Qt's UTF-16 text and back; the way back uses Qt's file-name encoding.
 */
#include "toolkit/Text.h"

#include <QFile>

#include "display_text.h"

namespace toolkit {

QString AnsiToString(std::string_view text) {
  bool ascii = true;
  for (const char c : text) {
    // One byte at 0x80 or above rules out the Latin-1 path, which would misread UTF-8 sequences.
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  const auto size = static_cast<qsizetype>(text.size());
  if (ascii) return QString::fromLatin1(text.data(), size);
  if (asrkit::IsValidUtf8(text)) return QString::fromUtf8(text.data(), size);
  const std::string shown = asrkit::DisplayText(text);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

std::string StringToAnsi(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace toolkit
