#include "toolkit/Memo.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "toolkit/Form.h"
#include "toolkit/QtKeys.h"

namespace toolkit {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setUndoRedoEnabled(false);  // the log only grows; no undo history to keep
  SetWantTabs(false);
}

bool TMemo::event(QEvent* event) {
  // A text box claims Ctrl+Z and the like before any shortcut sees them; the
  // log has no undo of its own, so the form's shortcuts go first.
  if (event->type() == QEvent::ShortcutOverride) {
    const TForm* form = FormOf(this);
    if (form != nullptr && form->HasShortCut(ShortCutFromEvent(static_cast<QKeyEvent*>(event)))) {
      event->ignore();
      return true;
    }
  }
  return QPlainTextEdit::event(event);
}

void TMemoLines::Add(const QString& line) {
  QTextCursor cursor(memo_->document());
  cursor.movePosition(QTextCursor::End);
  // The empty document has one empty block: the first line goes into it.
  if (memo_->hasLines_ || !memo_->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(line);
  memo_->hasLines_ = true;
  QScrollBar* bar = memo_->verticalScrollBar();
  bar->setValue(bar->maximum());
}

QStringList TMemoLines::Strings() const {
  QStringList lines;
  if (!memo_->hasLines_ && memo_->document()->isEmpty()) return lines;
  const QTextDocument* doc = memo_->document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}

int TMemoLines::Count() const { return static_cast<int>(Strings().size()); }

}  // namespace toolkit
