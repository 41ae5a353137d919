// What the Qt backend does with Qt's own widgets: the sizes and modes of
// the grid's table view, the log's scroll bars, the progress bar that is
// never a busy indicator, the dialogs' name filters, and the keys and drags
// that only Qt has.
#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

#include "toolkit/Backend.h"
#include "toolkit/Testing.h"
#include "toolkit/qt/QtFileFilter.h"
#include "toolkit/qt/QtWidget.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::PlainChunk;
using toolkit::qt::WidgetOf;

// Reaches the grid's Qt widget as the QTableView the backend builds for it.
QTableView& View(TStringGrid& grid) { return *static_cast<QTableView*>(WidgetOf(grid)); }

using QtWidgetsTest = WindowTest;

TEST_F(QtWidgetsTest, GridIsATableViewOfWholeRowsThatNeverScrollsSideways) {
  QTableView& view = View(*form->Tabela);
  // These are the design widths of the six columns. The Name column, at index 3, is the 362-pixel
  // one, so its section is 363.
  const std::vector<int> widths{34, 29, 46, 362, 51, 18};
  for (int col = 0; col < 6; ++col) {
    // Qt counts the one-pixel grid line inside the section.
    EXPECT_EQ(view.horizontalHeader()->sectionSize(col), widths[static_cast<std::size_t>(col)] + 1);
  }
  EXPECT_EQ(view.rowHeight(0), 17);
  EXPECT_EQ(view.horizontalHeader()->height(), 17);
  EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
  // Sideways scrolling is off by policy. The row-number header is hidden, since the grid keeps its
  // own number column at column 0.
  EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(view.verticalHeader()->isVisible());
  EXPECT_EQ(view.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Name"));
}

// The log stays editable, and lines wrap at the widget's width, so the horizontal bar is never
// needed.
TEST_F(QtWidgetsTest, LogHasItsVerticalScrollBarAlways) {
  auto* log = static_cast<QPlainTextEdit*>(WidgetOf(*form->Info));
  EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_FALSE(log->isReadOnly());
}

// A maximum of 0 must not reach Qt as a zero range, which QProgressBar shows as a busy indicator.
// The range is read after processEvents because the bar is updated from the event loop.
TEST_F(QtWidgetsTest, AnEmptyProgressBarIsNoBusyIndicatorAndShowsOnceTheHandlerReturns) {
  TProgressBar* bar = form->ProgressBar1;
  auto* qt = static_cast<QProgressBar*>(WidgetOf(*bar));
  bar->SetMax(0);
  QCoreApplication::processEvents();
  EXPECT_GT(qt->maximum(), qt->minimum());
  EXPECT_EQ(qt->value(), 0);
  // After a maximum of 3 and positions 0, 1 and 2, the widget shows none of it until queued events
  // run. It then holds maximum 3 and value 2, the last position set.
  bar->SetMax(3);
  for (int i = 0; i < 3; ++i) bar->SetPosition(i);
  EXPECT_NE(qt->value(), 2) << "shown only once the handler returns";
  QCoreApplication::processEvents();
  EXPECT_EQ(qt->maximum(), 3);
  EXPECT_EQ(qt->value(), 2);
}

// Only rows whose whole rectangle lies inside the viewport are counted, so a row cut off at the
// bottom is left out. VisibleRowCount must agree, and with 17-pixel rows more than ten fit.
TEST_F(QtWidgetsTest, APageIsTheRowsWhollyOnScreen) {
  std::vector<Bytes> chunks(100, PlainChunk("WXYZ", 12));
  Open(Write("many.asr", Archive(chunks)));
  QTableView& view = View(*form->Tabela);
  int whole = 0;
  for (int row = 0; row < 100; ++row) {
    if (view.viewport()->rect().contains(view.visualRect(view.model()->index(row, 0)))) ++whole;
  }
  EXPECT_EQ(form->Tabela->VisibleRowCount(), whole);
  EXPECT_GT(whole, 10);
}

TEST_F(QtWidgetsTest, EndLeavesTheScrollBarAtTheLeft) {
  std::vector<Bytes> chunks(100, PlainChunk("WXYZ", 12));
  Open(Write("many.asr", Archive(chunks)));
  // Key events go to the focused widget, so the window is activated and the grid focused first.
  ASSERT_TRUE(ui::Activate(*form));
  form->Tabela->SetFocus();
  // After each of End, Left and Home, the horizontal bar must stay at 0 and column 0 at the
  // viewport's left edge, with the current cell's top-left on screen.
  for (toolkit::Key key : {toolkit::Key::kEnd, toolkit::Key::kLeft, toolkit::Key::kHome}) {
    Key(key);
    QTableView& view = View(*form->Tabela);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view.columnViewportPosition(0), 0) << "the number column slid out of view";
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.currentIndex()).topLeft()));
  }
}

TEST_F(QtWidgetsTest, TheKeypadsEnterPressesTheFocusedButton) {
  ASSERT_TRUE(ui::Activate(*form));
  form->OpenButton->SetFocus();
  dialogs.CancelFile("OpenFileDialog");
  // Qt reports the keypad's key as Key_Enter with KeypadModifier, not Key_Return. The cancelled
  // open dialog's two log lines show the button was pressed.
  QTest::keyClick(WidgetOf(*form->OpenButton), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Log(), (Lines{"Opening file...", "Cancelled! "}));
}

TEST_F(QtWidgetsTest, ARemoteUrlIsNotTakenAsADroppedFile) {
  form->OpenFile(Write("level1.asr", Archive({PlainChunk("WXYZ", 12)})));
  const Lines before = Log();
  QMimeData data;
  // The URL is https, not a local file, so both the drag-enter and the drop must be left
  // unaccepted and the log must stay as it was.
  data.setUrls({QUrl(QStringLiteral("https://x/a.bin"))});
  QDragEnterEvent enter(QPoint(300, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(*form), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPoint(300, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(*form), &drop);
  QCoreApplication::processEvents();
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(Log(), before);
}

// Not a toolkit event: an event whose handling throws is shown the same way
// by the application object, and the loop goes on.
TEST_F(QtWidgetsTest, ExceptionFromAnotherEventIsShownAndTheLoopGoesOn) {
  // This responder keeps the text of each error box and gives an empty answer to every request.
  struct Errors : toolkit::DialogResponder {
    toolkit::DialogAnswer Answer(const toolkit::DialogRequest& request) override {
      if (request.kind == toolkit::DialogKind::kError) shown.push_back(request.text);
      return {};
    }
    Lines shown;
  } errors;
  toolkit::SetDialogResponder(&errors);
  // The lambda throws from a zero-delay timer on the form's widget. The 20 ms wait spins the loop
  // long enough for it to fire.
  QTimer::singleShot(0, WidgetOf(*form), [] { throw std::runtime_error("queued work failed"); });
  QTest::qWait(20);
  EXPECT_EQ(errors.shown, Lines{"queued work failed"});
  // The loop still runs the Open click afterward. The empty answer from the same responder ends it
  // as a cancelled open.
  Click("OpenButton");
  EXPECT_EQ(Log(), (Lines{"Opening file...", "Cancelled! "}));
  toolkit::SetDialogResponder(&dialogs);
}

// The real dialog, answered from inside its own loop as a user would.
TEST_F(QtWidgetsTest, TheSaveDialogOpensOnItsFilterIndexAndReportsTheOneChosen) {
  const std::string path = dir / "chosen.asr";
  QString openedOn;
  // This runs once the dialog's own loop has started. It records the filter shown at open, picks
  // the third name filter, sets the file and accepts.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;  // the test below fails on the result
    openedOn = dialog->selectedNameFilter();
    dialog->selectNameFilter(dialog->nameFilters().at(2));
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's, through QDialog's public face
  });
  // The index goes in 1-based, so 2 opens the dialog on B of A, B and C. The lambda picks
  // nameFilters().at(2), which is C, so the index comes back as 3.
  int filterIndex = 2;
  const std::optional<std::string> chosen = toolkit::backend::RunFileDialog(
      form.get(), toolkit::DialogKind::kSaveFile, "A|*.a|B|*.b|C|*.c", "", filterIndex);
  EXPECT_EQ(openedOn, QStringLiteral("B")) << "the details hidden";
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, path);
  EXPECT_EQ(filterIndex, 3);
}

// `stored` is the toolkit's text of caption|pattern pairs, and `qt` the name filters Qt is given
// for it.
struct FilterCase {
  const char* stored;
  QStringList qt;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << '"' << c.stored << '"'; }

class QtFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QtFilterTest, StoredTextBecomesQtNameFilters) {
  EXPECT_EQ(toolkit::qt::TranslateFilter(GetParam().stored), GetParam().qt);
}

// Each caption keeps its trailing spaces, gains one more and then its patterns in parentheses,
// with ';' turned into spaces and *.* into *. For example, "*.bin     |*.bin" (five spaces)
// becomes "*.bin      (*.bin)" (six). An empty string gives no filters.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, QtFilterTest,
    ::testing::Values(
        FilterCase{
            "*.asr,*.pc        |*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|All files (*.*)|*.*",
            {"*.asr,*.pc         (*.asr *.pc *.ent *.prf *.ext *.ept)", "All files (*.*) (*)"}},
        FilterCase{"*.bin     |*.bin|All Files (*.*)|*.*",
                   {"*.bin      (*.bin)", "All Files (*.*) (*)"}},
        FilterCase{"", {}}));

// The result is the 1-based entry whose caption matches the selected filter, with or without its
// pattern part and ignoring the caption's trailing spaces. It is 0 when nothing matches, as for
// the mere prefix "Asura".
TEST(QtFilterIndexTest, TheSelectedNameFilterGivesItsEntry) {
  const char* const stored =
      "Asura File        |*.asr;*.pc|Asura File, AsuraZlb|*.asr;*.pc|All Files (*.*)|*.*";
  const auto index = [stored](const char* selected) {
    return toolkit::qt::FilterIndexOf(stored, QString::fromUtf8(selected));
  };
  EXPECT_EQ(index("Asura File"), 1) << "as the dialog reports it, details hidden";
  EXPECT_EQ(index("Asura File         (*.asr *.pc)"), 1) << "and with them";
  EXPECT_EQ(index("Asura File, AsuraZlb"), 2);
  EXPECT_EQ(index("All Files (*.*)"), 3);
  EXPECT_EQ(index("Asura"), 0);
}

}  // namespace
}  // namespace guitest
