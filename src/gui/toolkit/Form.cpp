#include "toolkit/Form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "toolkit/QtKeys.h"

namespace toolkit {

namespace {

// The one local file a drag from another program carries, or nothing.
QString DroppedFile(const QDropEvent* event) {
  if (event->source() != nullptr) return {};
  const QMimeData* data = event->mimeData();
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

}  // namespace

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
}

void TForm::AddShortCut(TShortCut shortcut, std::function<void()> action) {
  auto* qt = new QShortcut(QKeySequence(ShortCutToQt(shortcut)), this);
  qt->setContext(Qt::WindowShortcut);
  QObject::connect(qt, &QShortcut::activated, this, std::move(action));
  shortcuts_.push_back(shortcut);
}

bool TForm::HasShortCut(TShortCut shortcut) const {
  return shortcut != 0 &&
         std::find(shortcuts_.begin(), shortcuts_.end(), shortcut) != shortcuts_.end();
}

void TForm::DoCloseQuery(bool& /*canClose*/) {}

void TForm::DoClose(TCloseAction& /*action*/) {}

void TForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  DoCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) {
    event->ignore();
    return;
  }
  if (action == caMinimize) {
    event->ignore();
    showMinimized();
    return;
  }
  event->accept();
}

void TForm::dragEnterEvent(QDragEnterEvent* event) {
  if (OnDropFile && !DroppedFile(event).isEmpty()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  event->ignore();
}

void TForm::dragMoveEvent(QDragMoveEvent* event) {
  if (OnDropFile && !DroppedFile(event).isEmpty()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  event->ignore();
}

void TForm::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event);
  if (!OnDropFile || path.isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // After the drop has finished: the other program waits for it to end, and
  // what the drop starts may ask a question or read a large file.
  const QPoint at = event->position().toPoint();
  QTimer::singleShot(0, this, [this, path, at] {
    if (OnDropFile) OnDropFile(path, at);
  });
}

TForm* FormOf(QWidget* widget) {
  return widget == nullptr ? nullptr : dynamic_cast<TForm*>(widget->window());
}

}  // namespace toolkit
