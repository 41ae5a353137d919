#include "PreviewWindow.h"

#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <QVBoxLayout>

#include "HexPanel.h"
#include "SoundPanel.h"
#include "TexturePanel.h"
#include "WindowPlacement.h"
#include "toolkit/Text.h"

namespace gui_preview {

namespace {

using toolkit::AnsiToString;

QLabel* Line(const std::string& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(AnsiToString(text), parent);
  label->setObjectName(QLatin1String(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setVisible(!text.empty());
  return label;
}

QString WindowTitle(const PreviewContent& content) {
  QString title = QStringLiteral("Preview: chunk %1").arg(content.number);
  if (!content.name.empty()) title += QStringLiteral(" - ") + AnsiToString(content.name);
  return title;
}

ScreenRect ToScreenRect(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

PreviewWindow::PreviewWindow(PreviewContent content, QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("PreviewWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(WindowTitle(content));
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Line(content.facts, "PreviewFacts", this));
  QLabel* error = Line(content.error, "PreviewError", this);
  error->setStyleSheet(QStringLiteral("color: #b00020"));
  layout->addWidget(error);

  switch (content.view) {
    case PreviewView::kImage:
      layout->addWidget(new TexturePanel(content, this), 1);
      break;
    case PreviewView::kSound:
      layout->addWidget(new SoundPanel(content, this), 1);
      break;
    case PreviewView::kHex:
      layout->addWidget(new HexPanel(content, this), 1);
      break;
  }

  QStringList info;
  for (const std::string& line : content.info) info << AnsiToString(line);
  auto* panel = new QPlainTextEdit(this);
  panel->setObjectName(QStringLiteral("PreviewInfo"));
  panel->setReadOnly(true);
  panel->setLineWrapMode(QPlainTextEdit::NoWrap);
  panel->setPlainText(info.join(QLatin1Char('\n')));
  panel->setFixedHeight(panel->fontMetrics().lineSpacing() * 9);
  layout->addWidget(panel);
  resize(kWidth, kHeight);
}

PreviewWindow* OpenPreview(const asrkit::ArchiveState& state, std::int32_t index, QWidget* owner) {
  auto* window = new PreviewWindow(CopyPreviewContent(state, index), owner);
  QScreen* screen = owner != nullptr ? owner->screen() : nullptr;
  if (owner != nullptr && screen != nullptr) {
    const QRect room = screen->availableGeometry();
    // Its frame is not there before it shows; the owner's is the best guess.
    const QSize frame = owner->frameGeometry().size() - owner->geometry().size();
    window->resize(window->size().boundedTo(room.size() - frame));
    const QSize outer = window->size() + frame;
    const ScreenPoint at = PlaceBeside(ToScreenRect(owner->frameGeometry()), outer.width(),
                                       outer.height(), ToScreenRect(room));
    window->move(at.x, at.y);
  }
  window->show();
  return window;
}

}  // namespace gui_preview
