#include "toolkit/FindBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace toolkit {

namespace {

class FindLine : public QLineEdit {
 public:
  FindLine(TFindBox* box, QWidget* parent) : QLineEdit(parent), box_(box) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (box_->OnFind) box_->OnFind((event->modifiers() & Qt::ShiftModifier) != 0);
        return;
      case Qt::Key_Escape:
        box_->CloseDialog();
        return;
      default:
        QLineEdit::keyPressEvent(event);
    }
  }

 private:
  TFindBox* box_;
};

}  // namespace

TFindBox::TFindBox(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("FindBox"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 2, 2);
  layout->setSpacing(4);
  layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
  edit_ = new FindLine(this, this);
  edit_->setObjectName(QStringLiteral("FindText"));
  layout->addWidget(edit_, 1);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("FindClose"));
  close->setText(QStringLiteral("\u00d7"));
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(close);
  connect(edit_, &QLineEdit::textEdited, this, [this] {
    if (OnChange) OnChange();
  });
  connect(close, &QToolButton::clicked, this, [this] { CloseDialog(); });
  hide();
}

QString TFindBox::FindText() const { return edit_->text(); }

void TFindBox::Execute() {
  show();
  raise();
  edit_->setFocus(Qt::ShortcutFocusReason);
  edit_->selectAll();
}

void TFindBox::CloseDialog() {
  hide();
  SetFound(true);
  if (OnClose) OnClose();
}

void TFindBox::SetFound(bool found) {
  edit_->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { background: #ffd7d7; }"));
}

}  // namespace toolkit
