// The clipboard (VCL's `Clipboard()->AsText`).
#pragma once

#include <QString>

namespace toolkit {

void SetClipboardText(const QString& text);
QString ClipboardText();

}  // namespace toolkit
