#include "toolkit/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "toolkit/DialogSeam.h"
#include "toolkit/Text.h"

int MessageBoxA(void* /*owner*/, const char* text, const char* caption, unsigned /*type*/) {
  toolkit::DialogRequest request;
  request.kind = toolkit::DialogKind::kOkCancel;
  request.text = toolkit::AnsiToString(text);
  request.caption = toolkit::AnsiToString(caption);
  if (const auto answer = toolkit::AskResponder(request)) {
    return answer->accepted ? IDOK : IDCANCEL;
  }
  QMessageBox box(QMessageBox::NoIcon, request.caption, request.text,
                  QMessageBox::Ok | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Cancel ? IDCANCEL : IDOK;
}

namespace toolkit {

SaveChoice AskSaveDiscardCancel(QWidget* owner, const QString& text, const QString& caption) {
  DialogRequest request;
  request.kind = DialogKind::kSaveDiscardCancel;
  request.text = text;
  request.caption = caption;
  if (const auto answer = AskResponder(request)) {
    switch (answer->button) {
      case DialogButton::kSave:
        return SaveChoice::kSave;
      case DialogButton::kDiscard:
        return SaveChoice::kDiscard;
      default:
        return SaveChoice::kCancel;
    }
  }
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner);
  box.setObjectName(QStringLiteral("SaveChangesBox"));
  // Named here, not by the platform's theme, so the words are the same
  // everywhere; Alt+S and Alt+D choose without the mouse.
  QPushButton* save = box.addButton(QStringLiteral("&Save"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveChoice::kSave;
  if (box.clickedButton() == discard) return SaveChoice::kDiscard;
  return SaveChoice::kCancel;
}

}  // namespace toolkit
