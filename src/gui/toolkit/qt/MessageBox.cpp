// The boxes with QMessageBox.
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/Backend.h"
#include "toolkit/Form.h"
#include "toolkit/qt/QtControl.h"

namespace toolkit::backend {

namespace {

QWidget* WidgetOf(TForm* form) { return form == nullptr ? nullptr : form->GetImpl().Widget(); }

}  // namespace

// Qt's offscreen and minimal platform plugins show no window on a real screen, so a modal box
// there could not be answered; any other platform name counts as able to show dialogs.
bool CanShowDialogs() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
  QMessageBox::critical(nullptr, qt::ToQt(caption), qt::ToQt(text));
}

bool AskOkCancel(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, qt::ToQt(caption), qt::ToQt(text),
                  QMessageBox::Ok | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  // Escape is mapped to Cancel and Enter to the default OK; any result of exec other than Cancel,
  // OK included, counts as true.
  return box.exec() != QMessageBox::Cancel;
}

// The three buttons are made here and told apart afterwards by comparing clickedButton with their
// pointers; any outcome that is neither Save nor Discard is reported as kCancel.
SaveChoice AskSaveDiscardCancel(TForm* owner, const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Question, qt::ToQt(caption), qt::ToQt(text), QMessageBox::NoButton,
                  WidgetOf(owner));
  box.setObjectName(QStringLiteral("SaveChangesBox"));
  // Named here, not by the platform's theme, so the words are the same
  // everywhere.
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

// With a null owner, WidgetOf gives a null parent and the box belongs to no window.
void ShowAboutBox(TForm* owner, const std::string& caption, const std::string& text) {
  QMessageBox::about(WidgetOf(owner), qt::ToQt(caption), qt::ToQt(text));
}

}  // namespace toolkit::backend
