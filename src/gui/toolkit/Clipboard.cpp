/*
 * Sets and reads the text on the application's clipboard through Qt.
 */
#include "toolkit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace toolkit {

void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

}  // namespace toolkit
