// TForm on a top-level QWidget.
#include "toolkit/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include "toolkit/Events.h"
#include "toolkit/qt/QtControl.h"
#include "toolkit/qt/QtKeys.h"

namespace toolkit {

namespace {

// What a drag carries: its local files, and an empty path for each other item.
std::vector<std::string> Files(const QDropEvent* event) {
  // Keeps one entry per URL in the drag's order, and returns an empty list when the drag carries
  // no URLs.
  std::vector<std::string> files;
  const QMimeData* data = event->mimeData();
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    files.push_back(url.isLocalFile() ? QFile::encodeName(url.toLocalFile()).toStdString()
                                      : std::string());
  }
  return files;
}

class FormWidget : public QWidget {
 public:
  // Qt::Window makes the widget a window of its own even when an owner's widget is its parent.
  FormWidget(TForm& form, QWidget* owner) : QWidget(owner, Qt::Window), form_(form) {}

 protected:
  // CloseQuery can veto the close; only after it agrees does DoClose choose what the close does.
  void closeEvent(QCloseEvent* event) override {
    if (!form_.CloseQuery()) {
      event->ignore();
      return;
    }
    // caNone keeps the window open, caMinimize minimises it instead, caHide lets Qt hide it, and
    // caFree hides it and destroys the form later.
    switch (form_.DoClose()) {
      case caNone:
        event->ignore();
        return;
      case caMinimize:
        event->ignore();
        showMinimized();
        return;
      case caHide:
        event->accept();
        return;
      case caFree:
        event->accept();
        // Once the close is over: the form's widget is still at work here.
        QTimer::singleShot(0, qApp, [widget = QPointer<QWidget>(this), form = &form_] {
          // The QPointer becomes null if the widget was deleted before the timer fired, and then
          // Destroy is skipped; a form with no owner is not destroyed here.
          if (widget != nullptr && form->Owner() != nullptr) form->Owner()->Destroy(form);
        });
        return;
    }
  }

  // The base handler runs first, so OnResize sees the new size.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    CallEvent(form_.OnResize, &form_);
  }

  // Each enter and move asks AcceptsDrop again; a move left unaccepted stops the drop from
  // arriving.
  void dragEnterEvent(QDragEnterEvent* event) override { Offered(event, Files(event)); }
  void dragMoveEvent(QDragMoveEvent* event) override { Offered(event, Files(event)); }

  void dropEvent(QDropEvent* event) override {
    const std::vector<std::string> files = Files(event);
    // A refused drop ends here with the event ignored.
    if (!Offered(event, files)) return;
    // After the drop has finished: the other program waits for it to end,
    // and what the drop starts may ask a question or read a large file.
    const QPoint at = event->position().toPoint();
    // Only the first item's path reaches DropFile, with the drop point in the form's coordinates.
    QTimer::singleShot(0, this, [this, file = files.front(), at] {
      form_.DropFile(file, TPoint{at.x(), at.y()});
    });
  }

 private:
  bool Offered(QDropEvent* event, const std::vector<std::string>& files) {
    if (!form_.AcceptsDrop(files)) {
      event->ignore();
      return false;
    }
    // Copy tells the source to keep its file.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
  }

  TForm& form_;
};

}  // namespace

// Only an owner that is a TForm gives the window a Qt parent; the Parent control is always null
// for a form.
TForm::TForm(TComponent* Owner, std::string Name) : TWinControl(Owner, nullptr, std::move(Name)) {
  auto* owner = dynamic_cast<TForm*>(Owner);
  SetImpl(std::make_unique<Impl>(
      *this, new FormWidget(*this, owner != nullptr ? owner->GetImpl().Widget() : nullptr)));
  // ApplyBorder needs the widget, so it runs after SetImpl.
  ApplyBorder();
}

TForm::~TForm() = default;

std::string TForm::Caption() const { return qt::FromQt(GetImpl().Widget()->windowTitle()); }

void TForm::SetCaption(std::string_view caption) {
  GetImpl().Widget()->setWindowTitle(qt::ToQt(caption));
}

int TForm::ClientWidth() const { return GetImpl().Widget()->width(); }

int TForm::ClientHeight() const { return GetImpl().Widget()->height(); }

void TForm::SetClientSize(int width, int height) {
  QWidget* widget = GetImpl().Widget();
  // A bsSingle form also fixes the new size as its minimum and maximum, so a 400×300 call pins it
  // at 400×300.
  if (borderStyle_ == TBorderStyle::bsSingle) {
    widget->setFixedSize(width, height);
  } else {
    widget->resize(width, height);
  }
}

TRect TForm::FrameRect() const {
  // frameGeometry includes the title bar and border, unlike BoundsRect.
  const QRect r = GetImpl().Widget()->frameGeometry();
  return Bounds(r.x(), r.y(), r.width(), r.height());
}

// For a window, move places the frame's top-left corner, matching FrameRect.
void TForm::MoveFrameTo(TPoint pos) { GetImpl().Widget()->move(pos.X, pos.Y); }

TRect TForm::WorkArea() const {
  const QScreen* screen = GetImpl().Widget()->screen();
  // With no screen the result is an empty rectangle.
  if (screen == nullptr) return {};
  const QRect r = screen->availableGeometry();
  return Bounds(r.x(), r.y(), r.width(), r.height());
}

void TForm::ApplyBorder() {
  QWidget* widget = GetImpl().Widget();
  // CustomizeWindowHint turns off the default buttons, so only those chosen in borderIcons_
  // appear.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (borderIcons_.biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (borderIcons_.biMinimize) flags |= Qt::WindowMinimizeButtonHint;
  if (borderIcons_.biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  // setWindowFlags hides a widget that is showing, so Show must be called again after a border
  // change.
  widget->setWindowFlags(flags);
  if (borderStyle_ == TBorderStyle::bsSingle) {
    // bsSingle pins the current size; otherwise any earlier fixed size is lifted.
    widget->setFixedSize(widget->size());
  } else {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TForm::ApplyFont() {
  QFont font(qt::ToQt(font_.Name));
  // Size is taken in points.
  font.setPointSize(font_.Size);
  GetImpl().Widget()->setFont(font);
}

void TForm::Show() {
  GetImpl().Widget()->show();
  GetImpl().Widget()->raise();
}

// close() goes through closeEvent, so CloseQuery and DoClose apply here too.
void TForm::Close() { GetImpl().Widget()->close(); }

void TForm::BindShortCut(TShortCut shortcut, std::function<void()> action, TShortCutScope scope) {
  // Each call adds a further QShortcut, owned by the form's widget; earlier bindings are kept.
  auto* key = new QShortcut(QKeySequence(qt::ShortCutToQt(shortcut)), GetImpl().Widget());
  // An application shortcut fires in any window of the program; the other scope only while this
  // form's window is active.
  key->setContext(scope == TShortCutScope::kApplication ? Qt::ApplicationShortcut
                                                        : Qt::WindowShortcut);
  // The form's widget is the context, so the action stops running once that widget is deleted.
  QObject::connect(key, &QShortcut::activated, GetImpl().Widget(), std::move(action));
}

bool TForm::AddSystemMenuItem(std::string_view /*caption*/, std::function<void()> /*action*/) {
  // Qt reaches no window manager's menu.
  return false;
}

void TForm::SetAcceptFiles(bool accept) { GetImpl().Widget()->setAcceptDrops(accept); }

void TForm::TabOrderChanged() {
  const std::vector<TWinControl*> list = TabList(*this);
  // Chains neighbours in TabList order: for A, B, C it sets A before B, then B before C; with
  // fewer than two controls nothing changes.
  for (std::size_t i = 1; i < list.size(); ++i) {
    QWidget::setTabOrder(list[i - 1]->GetImpl().Widget(), list[i]->GetImpl().Widget());
  }
}

}  // namespace toolkit
