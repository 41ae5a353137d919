// TMemo on a QPlainTextEdit.
#include "toolkit/Memo.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "toolkit/Form.h"
#include "toolkit/qt/QtControl.h"
#include "toolkit/qt/QtKeys.h"

namespace toolkit {

namespace {

// A plain-text box, with no undo, that gives way to the form's shortcuts.
class MemoWidget : public QPlainTextEdit {
 public:
  MemoWidget(TMemo& memo, QWidget* parent) : QPlainTextEdit(parent), memo_(memo) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);  // the log only grows; no undo history to keep
    // Tab moves focus instead of inserting a tab character.
    setTabChangesFocus(true);
  }

  // An empty document looks the same as one holding a single empty line, so this flag records that
  // a line exists; after Add(""), the next Add starts a new block.
  bool hasLines = false;

 protected:
  bool event(QEvent* event) override {
    // A text box claims Ctrl+Z and the like before any shortcut sees them;
    // the log has no undo of its own, so the form's shortcuts go first.
    if (event->type() == QEvent::ShortcutOverride) {
      const TForm* form = memo_.ParentForm();
      // Ignoring the override while returning true lets the form's shortcut fire and keeps the box
      // from taking the key.
      if (form != nullptr &&
          form->HasShortCut(qt::ShortCutFromEvent(*static_cast<QKeyEvent*>(event)))) {
        event->ignore();
        return true;
      }
    }
    return QPlainTextEdit::event(event);
  }

 private:
  TMemo& memo_;
};

MemoWidget& Widget(const TMemo* memo) { return qt::WidgetAs<MemoWidget>(*memo); }

}  // namespace

TMemo::TMemo(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<Impl>(*this, new MemoWidget(*this, qt::ContainerOf(Parent))));
  // The memo starts with no scroll bars.
  SetScrollBars(ssNone);
}

// Lines are joined with '\n'.
std::string TMemo::Text() const { return qt::FromQt(Widget(this).toPlainText()); }

TScrollStyle TMemo::ScrollBars() const {
  const MemoWidget& widget = Widget(this);
  // Only AlwaysOn counts, matching the two policies that SetScrollBars sets.
  const bool vertical = widget.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  const bool horizontal = widget.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  if (vertical && horizontal) return ssBoth;
  if (vertical) return ssVertical;
  return horizontal ? ssHorizontal : ssNone;
}

void TMemo::SetScrollBars(TScrollStyle bars) {
  MemoWidget& widget = Widget(this);
  const auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
  widget.setVerticalScrollBarPolicy(policy(bars == ssVertical || bars == ssBoth));
  widget.setHorizontalScrollBarPolicy(policy(bars == ssHorizontal || bars == ssBoth));
}

void TMemo::SetText(std::string_view text) {
  MemoWidget& widget = Widget(this);
  widget.setPlainText(qt::ToQt(text));
  // Empty text means no lines, so the next Add fills the empty first block: SetText("") then
  // Add("a") gives just "a".
  widget.hasLines = !text.empty();
}

void TMemo::SetWordWrap(bool wrap) {
  // NoWrap lets long lines run past the right edge and scroll.
  Widget(this).setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetFixedPitch(bool fixed) {
  MemoWidget& widget = Widget(this);
  // A default QFont gives back the application's usual font.
  widget.setFont(fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont());
}

// lineSpacing is the distance from one baseline to the next, leading included.
int TMemo::LineHeight() const { return Widget(this).fontMetrics().lineSpacing(); }

// Each mark covers Length characters from Column in the 0-based block Line; marks on missing lines
// are skipped, and the whole set replaces earlier marks, so an empty list clears them.
void TMemo::SetMarks(const std::vector<TMark>& marks) {
  MemoWidget& widget = Widget(this);
  QList<QTextEdit::ExtraSelection> selections;
  const QPalette& palette = widget.palette();
  for (const TMark& mark : marks) {
    const QTextBlock block = widget.document()->findBlockByNumber(mark.Line);
    if (!block.isValid()) continue;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + mark.Column);
    cursor.setPosition(block.position() + mark.Column + mark.Length, QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection selection;
    selection.cursor = cursor;
    // Active-palette highlight colours make marks look like a selection even when the box lacks
    // focus.
    selection.format.setBackground(palette.color(QPalette::Active, QPalette::Highlight));
    selection.format.setForeground(palette.color(QPalette::Active, QPalette::HighlightedText));
    selections << selection;
  }
  widget.setExtraSelections(selections);
  // With no marks the caret and scroll position stay as they were.
  if (selections.isEmpty()) return;
  // The caret sits at the first mark's start, so that keys in the box go
  // on from there, and the box scrolls it into view.
  QTextCursor at = selections.front().cursor;
  // The selection collapses to the first mark's start.
  at.setPosition(at.selectionStart());
  widget.setTextCursor(at);
  widget.ensureCursorVisible();
}

bool TMemo::ReadOnly() const { return Widget(this).isReadOnly(); }

void TMemo::SetReadOnly(bool readOnly) { Widget(this).setReadOnly(readOnly); }

void TMemoLines::Add(std::string_view line) {
  MemoWidget& widget = Widget(memo_);
  QTextCursor cursor(widget.document());
  // Each line is appended after the end of the document as a new block.
  cursor.movePosition(QTextCursor::End);
  // The empty document has one empty block: the first line goes into it.
  if (widget.hasLines || !widget.document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(qt::ToQt(line));
  widget.hasLines = true;
  QScrollBar* bar = widget.verticalScrollBar();
  // The view scrolls to the bottom after every Add, so the newest line shows.
  bar->setValue(bar->maximum());
}

std::vector<std::string> TMemoLines::Strings() const {
  const MemoWidget& widget = Widget(memo_);
  std::vector<std::string> lines;
  // No lines gives an empty list; otherwise there is one string per block, so after Add("") alone
  // the result is one empty string.
  if (!widget.hasLines && widget.document()->isEmpty()) return lines;
  for (QTextBlock block = widget.document()->begin(); block.isValid(); block = block.next()) {
    lines.push_back(qt::FromQt(block.text()));
  }
  return lines;
}

// Count builds every line's string, so its cost grows with the log.
int TMemoLines::Count() const { return static_cast<int>(Strings().size()); }

}  // namespace toolkit
