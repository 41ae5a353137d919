// The toolkit's test API on Qt: input through QTest and Qt's events, and
// what the widgets show.
#include "toolkit/Testing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "toolkit/Backend.h"
#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/ImageView.h"
#include "toolkit/Memo.h"
#include "toolkit/StringGrid.h"
#include "toolkit/qt/QtControl.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtStringGrid.h"

namespace toolkit::testing {

namespace {

// The Qt widget that stands behind the toolkit control.
QWidget* WidgetOf(const TControl& control) { return control.GetImpl().Widget(); }

qt::StringGridView& View(TStringGrid& grid) { return qt::WidgetAs<qt::StringGridView>(grid); }

// Where body row `row` is in the view's viewport, scrolled into view: the
// middle of the row's width, so that any column of it would do.
QPoint OnRow(TStringGrid& grid, int row) {
  qt::StringGridView& view = View(grid);
  // Grid rows count the fixed header rows and the model's rows do not: grid row kFixedRows is
  // model row 0.
  const QModelIndex index = view.Model().index(row - TStringGrid::kFixedRows, 0);
  // Scrolled first, so that the rectangle read next lies inside the viewport and a click there
  // hits the row.
  view.scrollTo(index);
  return {view.viewport()->width() / 2, view.visualRect(index).center().y()};
}

// The widget under `pos` of `control`'s client area, and the point in it.
std::pair<QWidget*, QPoint> Under(TControl& control, TPoint pos) {
  QWidget* widget = WidgetOf(control);
  const QPoint at(pos.X, pos.Y);
  // childAt gives the deepest visible child under the point, or nullptr when only the widget
  // itself is there.
  QWidget* child = widget->childAt(at);
  if (child == nullptr) return {widget, at};
  // The point is translated into the child's own coordinates, as a real click on it would arrive.
  return {child, child->mapFrom(widget, at)};
}

QWidget* KeyTarget() {
  // Keys go to the focused widget, or failing that to the active window; when there is neither,
  // the key helpers send nothing.
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

}  // namespace

void UseHeadlessPlatform() {
  // An offscreen platform only when the environment names none, so one chosen from outside wins;
  // it takes effect only if set before the application object is made.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void ProcessEvents() { QCoreApplication::processEvents(); }

// QTest::qWait keeps processing events while it waits.
void Wait(int milliseconds) { QTest::qWait(milliseconds); }

// repaint() paints at once instead of scheduling a paint event.
void PaintNow(TForm& form) { WidgetOf(form)->repaint(); }

bool ShowAndWait(TForm& form) {
  form.Show();
  // False if the window is not exposed within QTest's default timeout.
  return QTest::qWaitForWindowExposed(WidgetOf(form));
}

bool Activate(TForm& form) {
  WidgetOf(form)->activateWindow();
  // False if the window does not become active within QTest's default timeout.
  return QTest::qWaitForWindowActive(WidgetOf(form));
}

// With no position, QTest clicks the middle of the button.
void Click(TButton& button) { QTest::mouseClick(WidgetOf(button), Qt::LeftButton); }

void PressKey(Key key, TShiftState shift) {
  QWidget* target = KeyTarget();
  if (target == nullptr) return;
  // The toolkit's key and shift state become one Qt key with its modifiers.
  const QKeyCombination combination = qt::KeyToQt(key, shift);
  QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
}

void TypeText(std::string_view text) {
  QWidget* target = KeyTarget();
  if (target == nullptr) return;
  // Each byte of the text becomes one character, so text outside Latin-1 given as UTF-8 is typed
  // as several characters.
  QTest::keyClicks(target, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void ClickAt(TControl& control, TPoint pos) {
  const auto [widget, at] = Under(control, pos);
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

void DoubleClickAt(TControl& control, TPoint pos) {
  // A click and then the second press, as the window system sends it.
  const auto [widget, at] = Under(control, pos);
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

void ClickRow(TStringGrid& grid, int row) {
  const QPoint at = OnRow(grid, row);
  // Item views take their mouse input on the viewport, whose coordinates OnRow gives.
  QTest::mouseClick(View(grid).viewport(), Qt::LeftButton, {}, at);
}

void RightClickRow(TStringGrid& grid, int row) {
  QWidget* viewport = View(grid).viewport();
  const QPoint at = OnRow(grid, row);
  QTest::mousePress(viewport, Qt::RightButton, {}, at);
  // The context menu event is sent between press and release, at the same point and with its
  // matching global position.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &event);
  QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
}

void DragRow(TStringGrid& grid, int row) {
  QWidget* viewport = View(grid).viewport();
  const QPoint from = OnRow(grid, row);
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  // Four moves of one drag distance each along x carry the mouse past the start-drag threshold;
  // with a distance of 10 they reach +10, +20, +30 and +40.
  for (int step = 1; step <= 4; ++step) {
    QTest::mouseMove(viewport, from + QPoint(step * QApplication::startDragDistance(), 0));
  }
  // Released 60 pixels right of the press, past the last move.
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(60, 0));
}

bool DropFiles(TForm& form, const std::vector<std::string>& files, TPoint pos) {
  QList<QUrl> urls;
  for (const std::string& file : files)
    urls << QUrl::fromLocalFile(QFile::decodeName(file.c_str()));
  QMimeData data;
  data.setUrls(urls);
  QWidget* widget = WidgetOf(form);
  const QPoint at(pos.X, pos.Y);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  // A form that turns down the enter event takes no drop, so no move or drop event is sent and the
  // result is false.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  QCoreApplication::processEvents();  // the drop is handled once it has finished
  // True when the form accepted the drop event.
  return drop.isAccepted();
}

void Wheel(TControl& control, TPoint pos, int delta, TShiftState shift) {
  // Not const: both the widget and the point may be replaced by the viewport's.
  auto [widget, at] = Under(control, pos);
  // A scroll area's frame passes the wheel to its viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
    at = area->viewport()->mapFrom(widget, at);
    widget = area->viewport();
  }
  // The delta is a vertical angle delta in Qt's eighths of a degree, so 120 is one notch; no pixel
  // delta and no buttons, only the modifiers from shift.
  QWheelEvent event(at, widget->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, qt::ShiftToQt(shift),
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

// close() is false when the form's close handling refused it, so the result says whether the form
// closed.
bool CloseByUser(TForm& form) { return WidgetOf(form)->close(); }

namespace {

class EventCounter : public QObject {
 public:
  // Counts every event reaching a watched object and filters none out, so the widgets behave as
  // without it.
  bool eventFilter(QObject* /*watched*/, QEvent* /*event*/) override {
    ++count;
    return false;
  }
  int count = 0;
};

}  // namespace

int CountMessages(TControl& control, const std::function<void()>& action) {
  QWidget* widget = WidgetOf(control);
  EventCounter counter;
  // The widget and every descendant existing now are watched; widgets the action creates are not
  // counted.
  QList<QWidget*> watched = widget->findChildren<QWidget*>();
  watched.prepend(widget);
  for (QWidget* part : watched) part->installEventFilter(&counter);
  action();
  // Events the action posted are delivered before counting stops.
  QCoreApplication::processEvents();
  // The filters go before the counter leaves scope, as it lives on the stack.
  for (QWidget* part : watched) part->removeEventFilter(&counter);
  return counter.count;
}

std::string ToolTipAt(TControl& control, TPoint pos) {
  const auto [widget, at] = Under(control, pos);
  // The first item view at or above the widget answers with its model's tool tip for the item
  // under the point.
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      const QModelIndex index = view->indexAt(view->viewport()->mapFrom(widget, at));
      return view->model()->data(index, Qt::ToolTipRole).toString().toStdString();
    }
  }
  // Outside any item view, the widget's own tool tip.
  return widget->toolTip().toStdString();
}

bool CanShowModals() { return backend::CanShowDialogs(); }

std::vector<TShownModal> CloseModalsShownBy(const std::function<void()>& action) {
  std::vector<TShownModal> shown;
  QTimer watch;
  // A modal dialog runs its own event loop, which fires this timer; each firing records the active
  // modal and closes it, so action returns instead of blocking.
  QObject::connect(&watch, &QTimer::timeout, [&shown] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    const QRect frame = modal->frameGeometry();
    shown.push_back({modal->windowTitle().toStdString(),
                     {frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1}});
    modal->close();
  });
  watch.start(50);
  action();
  // Lets the timer fire once more for anything shown as the action returned.
  QCoreApplication::processEvents();
  watch.stop();
  return shown;
}

TWinControl* FocusedControl() {
  return dynamic_cast<TWinControl*>(qt::ControlOf(QApplication::focusWidget()));
}

std::vector<TWinControl*> TabChain(TForm& form) {
  QWidget* window = WidgetOf(form);
  std::vector<TWinControl*> chain;
  // One lap of the focus chain, from the window's next widget back round to the window.
  for (QWidget* widget = window->nextInFocusChain(); widget != window;
       widget = widget->nextInFocusChain()) {
    // Only widgets Tab stops at and that are visible within the window count.
    if ((widget->focusPolicy() & Qt::TabFocus) == 0 || !widget->isVisibleTo(window)) continue;
    auto* control = dynamic_cast<TWinControl*>(qt::ControlOf(widget));
    // Several widgets can belong to one control; each control is listed once, where it first
    // appears in the chain.
    if (control != nullptr && std::find(chain.begin(), chain.end(), control) == chain.end()) {
      chain.push_back(control);
    }
  }
  return chain;
}

TControl* ControlAt(TForm& form, TPoint pos) {
  return qt::ControlOf(WidgetOf(form)->childAt(QPoint(pos.X, pos.Y)));
}

std::string ShownCell(TStringGrid& grid, int col, int row) {
  const qt::StringGridModel& model = View(grid).Model();
  // Rows above kFixedRows show the horizontal header's text for the column.
  const QVariant shown = row < TStringGrid::kFixedRows
                             ? model.headerData(col, Qt::Horizontal)
                             : model.data(model.index(row - TStringGrid::kFixedRows, col));
  return qt::FromQt(shown.toString());
}

TShownFont ShownFont(TControl& control) {
  // QFontInfo gives the font actually matched, not only the one asked for.
  const QFontInfo font(WidgetOf(control)->font());
  return {qt::FromQt(font.family()), font.pixelSize(), font.fixedPitch()};
}

bool IsResizable(TForm& form) {
  // A form fixed in size has equal minimum and maximum sizes.
  return WidgetOf(form)->minimumSize() != WidgetOf(form)->maximumSize();
}

bool HasMinimizeButton(TForm& form) {
  return (WidgetOf(form)->windowFlags() & Qt::WindowMinimizeButtonHint) != 0;
}

bool HasMaximizeButton(TForm& form) {
  return (WidgetOf(form)->windowFlags() & Qt::WindowMaximizeButtonHint) != 0;
}

bool HasIcon(TForm& form) { return !WidgetOf(form)->windowIcon().isNull(); }

std::vector<std::string> WindowTitles() {
  std::vector<std::string> titles;
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) titles.push_back(qt::FromQt(widget->windowTitle()));
  }
  return titles;
}

bool ModalShown() { return QApplication::activeModalWidget() != nullptr; }

namespace {

TPicture FromImage(const QImage& grabbed) {
  // In RGBA8888 each pixel is four bytes, red, green, blue and alpha, in memory order.
  const QImage image = grabbed.convertToFormat(QImage::Format_RGBA8888);
  TPicture picture{image.width(), image.height(), {}};
  // Scanlines are copied one by one into tightly packed rows of width × 4 bytes; a 3 × 2 image
  // gives 12-byte rows and 24 bytes in all.
  const auto row = static_cast<std::size_t>(image.width()) * 4;
  picture.Pixels.resize(row * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    std::copy_n(image.constScanLine(y), row,
                picture.Pixels.data() + row * static_cast<std::size_t>(y));
  }
  return picture;
}

QPlainTextEdit& Box(TMemo& memo) { return qt::WidgetAs<QPlainTextEdit>(memo); }

}  // namespace

TPicture Grab(TControl& control) { return FromImage(WidgetOf(control)->grab().toImage()); }

TPicture GrabPicture(TImageView& view) {
  // The scroll area's inner widget is grabbed, so the picture comes at full size and not just the
  // visible part.
  QWidget* picture = qt::WidgetAs<QScrollArea>(view).widget();
  return FromImage(picture->grab().toImage());
}

std::vector<std::string> MarkedTexts(TMemo& memo) {
  std::vector<std::string> texts;
  // Each extra selection of the box is one mark; its cursor holds the marked text.
  for (const auto& selection : Box(memo).extraSelections()) {
    texts.push_back(qt::FromQt(selection.cursor.selectedText()));
  }
  return texts;
}

// Block numbers count from 0, so the first line is 0.
int CaretLine(TMemo& memo) { return Box(memo).textCursor().blockNumber(); }

bool CaretInView(TMemo& memo) {
  // True only when the caret's whole rectangle lies inside the viewport.
  return Box(memo).viewport()->rect().contains(Box(memo).cursorRect());
}

}  // namespace toolkit::testing
