// The clipboard through Qt's.
#include "toolkit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "toolkit/qt/QtControl.h"

namespace toolkit {

void SetClipboardText(std::string_view text) {
  // The clipboard belongs to the running QGuiApplication, so this needs one to exist.
  QGuiApplication::clipboard()->setText(qt::ToQt(text));
}

// An empty string comes back when the clipboard holds no text.
std::string ClipboardText() { return qt::FromQt(QGuiApplication::clipboard()->text()); }

}  // namespace toolkit
