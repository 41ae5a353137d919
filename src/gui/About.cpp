#include "About.h"

#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QWidget>

#include "asrkit_version.h"
#include "toolkit/DialogSeam.h"

void InstallAboutBox(QWidget* window) {
  auto* shortcut = new QShortcut(QKeySequence::HelpContents, window);
  shortcut->setObjectName(QStringLiteral("AboutShortcut"));
  // From the preview window too, which is a window of its own.
  shortcut->setContext(Qt::ApplicationShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, [window] { ShowAboutBox(window); });
}

void ShowAboutBox(QWidget* parent) {
  toolkit::DialogRequest request;
  request.kind = toolkit::DialogKind::kAbout;
  request.caption = QStringLiteral("About asrkit");
  request.text = QStringLiteral(
                     "asrkit %1\n"
                     "Inspect and edit Asura archive files.\n"
                     "\n"
                     "Copyright (c) 2026 the asrkit authors, under the MIT licence.\n"
                     "The libraries it uses and their licences:\n"
                     "THIRD-PARTY.md in %2")
                     .arg(QStringLiteral(ASRKIT_VERSION), QStringLiteral(ASRKIT_DOC_DIR));
  if (toolkit::AskResponder(request)) return;
  QMessageBox::about(parent, request.caption, request.text);
}
