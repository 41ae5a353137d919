#include "HexPanel.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStringList>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "ByteSearch.h"
#include "toolkit/Text.h"

namespace gui_preview {

namespace {

namespace pv = asrkit::preview;

QStringList HexLines(const pv::HexDump& hex) {
  QStringList lines;
  for (const auto& line : hex.lines) lines << toolkit::AnsiToString(pv::FormatHexLine(line));
  std::size_t shown = 0;
  for (const auto& line : hex.lines) shown = line.offset + pv::kHexLineBytes;
  shown = std::min(shown, hex.total);
  if (hex.total > shown) {
    lines << QStringLiteral("... %1 more bytes not shown").arg(hex.total - shown);
  }
  return lines;
}

}  // namespace

HexPanel::HexPanel(PreviewContent& content, QWidget* parent)
    : QWidget(parent),
      bytes_(std::move(content.hex_bytes)),
      whole_(content.hex.total <= bytes_.size()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  layout->addLayout(bar);

  find_ = new QLineEdit(this);
  find_->setObjectName(QStringLiteral("PreviewFind"));
  find_->setPlaceholderText(QStringLiteral("hex (4D 5A) or text"));
  find_->setClearButtonEnabled(true);
  mode_ = new QComboBox(this);
  mode_->setObjectName(QStringLiteral("PreviewFindMode"));
  mode_->addItem(QStringLiteral("Hex or text"), static_cast<int>(FindMode::kAuto));
  mode_->addItem(QStringLiteral("Hex"), static_cast<int>(FindMode::kHex));
  mode_->addItem(QStringLiteral("Text"), static_cast<int>(FindMode::kText));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("PreviewStatus"));
  auto* label = new QLabel(QStringLiteral("&Find:"), this);
  label->setBuddy(find_);
  bar->addWidget(label);
  bar->addWidget(find_, 1);
  bar->addWidget(mode_);
  bar->addWidget(status_, 1);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("PreviewHex"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setPlainText(HexLines(content.hex).join(QLatin1Char('\n')));
  layout->addWidget(text_, 1);

  const auto forget = [this] {
    searched_ = false;
    status_->clear();
  };
  connect(find_, &QLineEdit::textChanged, this, forget);
  connect(mode_, &QComboBox::currentIndexChanged, this, forget);
  connect(find_, &QLineEdit::returnPressed, this, [this] { FindNext(true); });
  auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(next, &QShortcut::activated, this, [this] { FindNext(true); });
  auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
  connect(previous, &QShortcut::activated, this, [this] { FindNext(false); });
  auto* focus = new QShortcut(QKeySequence::Find, this);
  connect(focus, &QShortcut::activated, this, [this] {
    find_->setFocus();
    find_->selectAll();
  });
}

void HexPanel::FindNext(bool forward) {
  if (!searched_) {
    const FindPattern pattern = ParseFindText(find_->text().toStdString(),
                                              static_cast<FindMode>(mode_->currentData().toInt()));
    matches_ = FindAll(bytes_, pattern.bytes);
    match_length_ = pattern.bytes.size();
    current_.reset();
    searched_ = true;
    if (!pattern.error.empty()) {
      status_->setText(QString::fromStdString(pattern.error));
      return;
    }
    if (pattern.bytes.empty()) return;
  }
  if (matches_.empty()) {
    if (match_length_ > 0) status_->setText(QString::fromStdString(NotFoundLine(whole_)));
    return;
  }
  current_ = StepMatch(matches_.size(), current_, forward);
  const std::size_t offset = matches_[*current_];
  status_->setText(QString::fromStdString(MatchLine(*current_, matches_.size(), offset)));
  Highlight(offset, match_length_);
}

void HexPanel::Highlight(std::size_t offset, std::size_t length) {
  QList<QTextEdit::ExtraSelection> selections;
  QTextCursor first;
  for (const HexSpan& span : HexSpans(offset, length)) {
    const QTextBlock block = text_->document()->findBlockByNumber(static_cast<int>(span.line));
    for (auto [from, to] :
         {std::pair{span.hex_first, span.hex_end}, std::pair{span.text_first, span.text_end}}) {
      QTextCursor cursor(block);
      cursor.setPosition(block.position() + static_cast<int>(from));
      cursor.setPosition(block.position() + static_cast<int>(to), QTextCursor::KeepAnchor);
      QTextEdit::ExtraSelection selection;
      selection.cursor = cursor;
      selection.format.setBackground(text_->palette().color(QPalette::Active, QPalette::Highlight));
      selection.format.setForeground(
          text_->palette().color(QPalette::Active, QPalette::HighlightedText));
      selections << selection;
      if (first.isNull()) first = cursor;
    }
  }
  text_->setExtraSelections(selections);
  // The view scrolls to the match; the cursor sits at its start so that
  // keys in the view go on from there.
  QTextCursor at = first;
  at.setPosition(first.selectionStart());
  text_->setTextCursor(at);
  text_->ensureCursorVisible();
}

}  // namespace gui_preview
