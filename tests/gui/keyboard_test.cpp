// The window from the keyboard: Tab out of the log, buttons pressed by
// their keys, the grid's row keys, the window's shortcuts from wherever the
// focus is, Enter and a double click to preview, and finding rows by name.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "preview/PreviewWindow.h"
#include "toolkit/FindBox.h"
#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;

class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
  }
  int Previews() const {
    return static_cast<int>(
        form->findChildren<gui_preview::PreviewWindow*>(Qt::FindDirectChildrenOnly).size());
  }
};

TEST_F(KeyboardTest, TabLeavesTheLogForTheGridThenOpenWhichSpacePresses) {
  ASSERT_EQ(Focus(), form->Info) << "the log pane comes first in the tab order";
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focus(), form->Tabela);
  Key(Qt::Key_Tab);  // past the progress bar and every disabled button
  EXPECT_EQ(Focus(), form->OpenButton);
  dialogs.CancelFile(QStringLiteral("OpenFileDialog"));
  Key(Qt::Key_Space);
  EXPECT_EQ(Log(), (QStringList{"Opening file...", "Cancelled! "}));
  EXPECT_FALSE(form->Info->toPlainText().contains(QLatin1Char('\t')));
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), form->Tabela);
}

class ButtonKeyTest : public KeyboardTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(ButtonKeyTest, PressesTheFocusedButtonOnce) {
  form->OpenButton->setFocus();
  dialogs.CancelFile(QStringLiteral("OpenFileDialog"));
  Key(GetParam());
  EXPECT_EQ(Log(), (QStringList{"Opening file...", "Cancelled! "}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKeyTest,
                         ::testing::Values(Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter),
                         [](const auto& info) {
                           return QKeySequence(info.param).toString().toStdString();
                         });

// ---- the grid's row keys ------------------------------------------------------

struct RowKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int from;
  // The row expected: a row number, or a page (VisibleRowCount) from `from`.
  int to;
  int pages;
};

void PrintTo(const RowKey& c, std::ostream* out) { *out << c.name; }

class RowKeyTest : public KeyboardTest, public ::testing::WithParamInterface<RowKey> {
 protected:
  static constexpr int kRows = 100;
  void SetUp() override {
    KeyboardTest::SetUp();
    std::vector<Bytes> chunks;
    for (int i = 0; i < kRows; ++i) chunks.push_back(PlainChunk("WXYZ", 12));
    Open(Write("many.asr", Archive(chunks)));
  }
};

TEST_P(RowKeyTest, MovesAlongWholeRowsAndNeverSideways) {
  const RowKey& c = GetParam();
  TStringGrid* grid = form->Tabela;
  grid->setFocus();
  grid->SetRow(c.from);
  Key(c.key, c.modifiers);
  const int page = grid->VisibleRowCount();
  EXPECT_EQ(grid->Row(), c.pages == 0 ? c.to : std::clamp(c.from + c.pages * page, 1, kRows));
  EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(grid->columnViewportPosition(0), 0) << "the number column slid out of view";
  const QRect shown = grid->visualRect(grid->currentIndex());
  EXPECT_TRUE(grid->viewport()->rect().contains(shown.topLeft())) << "the row is off screen";
}

TEST_F(KeyboardTest, APageIsTheRowsWhollyOnScreen) {
  std::vector<Bytes> chunks(100, PlainChunk("WXYZ", 12));
  Open(Write("many.asr", Archive(chunks)));
  TStringGrid* grid = form->Tabela;
  int whole = 0;
  for (int row = 0; row < 100; ++row) {
    if (grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(row, 0)))) ++whole;
  }
  EXPECT_EQ(grid->VisibleRowCount(), whole);
  EXPECT_GT(whole, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, RowKeyTest,
    ::testing::Values(RowKey{"End", Qt::Key_End, Qt::NoModifier, 3, 100, 0},
                      RowKey{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, 3, 100, 0},
                      RowKey{"Home", Qt::Key_Home, Qt::NoModifier, 60, 1, 0},
                      RowKey{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 60, 1, 0},
                      RowKey{"PageDown", Qt::Key_PageDown, Qt::NoModifier, 1, 0, 1},
                      RowKey{"PageUp", Qt::Key_PageUp, Qt::NoModifier, 60, 0, -1},
                      RowKey{"PageDownAtTheEnd", Qt::Key_PageDown, Qt::NoModifier, 98, 100, 0},
                      RowKey{"PageUpAtTheTop", Qt::Key_PageUp, Qt::NoModifier, 2, 1, 0},
                      RowKey{"Down", Qt::Key_Down, Qt::NoModifier, 5, 6, 0},
                      RowKey{"Right", Qt::Key_Right, Qt::NoModifier, 5, 5, 0},
                      RowKey{"LeftAfterEnd", Qt::Key_Left, Qt::NoModifier, 100, 100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the window's shortcuts -----------------------------------------------------

struct Shortcut {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::function<void(ScriptedDialogs&)> script;
  // What the shortcut's button does, seen from the test.
  std::function<void(const KeyboardTest&, const QStringList& newLines,
                     const ScriptedDialogs& dialogs)>
      check;
};

void PrintTo(const Shortcut& c, std::ostream* out) { *out << c.name; }

class ShortcutTest : public KeyboardTest,
                     public ::testing::WithParamInterface<std::tuple<Shortcut, const char*>> {};

TEST_P(ShortcutTest, PressesItsButtonWhereverTheFocusIs) {
  const auto& [shortcut, focus] = GetParam();
  Open(Write("level1.asr", Archive({ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)),
                                    PlainChunk("WXYZ", 20)})));
  SelectRow(2);
  form->findChild<QWidget*>(QLatin1String(focus))->setFocus();
  const int before = LogCount();
  shortcut.script(dialogs);
  Key(shortcut.key, shortcut.modifiers);
  shortcut.check(*this, LogFrom(before), dialogs);
  EXPECT_FALSE(form->Info->toPlainText().contains(QLatin1Char('\t')));
}

const Shortcut kShortcuts[] = {
    {"CtrlO", Qt::Key_O, Qt::ControlModifier,
     [](ScriptedDialogs& d) { d.CancelFile(QStringLiteral("OpenFileDialog")); },
     [](const KeyboardTest&, const QStringList& lines, const ScriptedDialogs&) {
       EXPECT_EQ(lines, (QStringList{"Opening file...", "Cancelled! "}));
     }},
    {"CtrlS", Qt::Key_S, Qt::ControlModifier, [](ScriptedDialogs& d) { d.AnswerBox(false); },
     [](const KeyboardTest&, const QStringList& lines, const ScriptedDialogs& d) {
       EXPECT_TRUE(lines.isEmpty());
       EXPECT_EQ(d.Asked().back().caption.toStdString(), "Save As    ");
     }},
    {"CtrlE", Qt::Key_E, Qt::ControlModifier, [](ScriptedDialogs&) {},
     [](const KeyboardTest&, const QStringList& lines, const ScriptedDialogs&) {
       ASSERT_EQ(lines.size(), 1);
       EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Chunk saved to: ")));
       EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/level1/BLOCK.2.bin")));
     }},
};

INSTANTIATE_TEST_SUITE_P(Window, ShortcutTest,
                         ::testing::Combine(::testing::ValuesIn(kShortcuts),
                                            ::testing::Values("Info", "Tabela", "OpenButton")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "From" +
                                  std::get<1>(info.param);
                         });

TEST_F(KeyboardTest, ShortcutsOfDisabledButtonsDoNothing) {
  form->Tabela->setFocus();
  Key(Qt::Key_S, Qt::ControlModifier);
  Key(Qt::Key_E, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_EQ(Previews(), 0);
}

TEST_F(KeyboardTest, EnterAndDoubleClickPreviewTheRow) {
  Open(Write("level1.asr", Archive({PlainChunk("ABCD", 12), PlainChunk("WXYZ", 20)})));
  const int lines = LogCount();
  SelectRow(2);
  Key(Qt::Key_Return);
  EXPECT_EQ(Previews(), 1);
  // A double click is a click and then the second press, as the window system sends it.
  TStringGrid* grid = form->Tabela;
  const QPoint row1 = grid->visualRect(grid->model()->index(0, 3)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row1);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row1);
  EXPECT_EQ(Previews(), 2);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(LogCount(), lines);
  // Below the last row there is nothing to preview.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 300));
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 300));
  EXPECT_EQ(Previews(), 2);
}

// ---- finding rows by name -------------------------------------------------------

class FindTest : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    Open(Write(
        "level1.asr",
        Archive({PlainChunk("ROCK", 12), ResourceChunk("tex\\Rock.tga", Payload("DDS ", 8)),
                 ResourceChunk("snd\\boom.wav", Payload("RIFF", 8)),
                 ResourceChunk("tex\\rocket.tga", Payload("DDS ", 8)), PlainChunk("WXYZ", 12)})));
    form->Tabela->setFocus();
  }
  void Type(const char* text) { QTest::keyClicks(Focus(), QLatin1String(text)); }
  bool NotFoundShown() const {
    return !form->findChild<QLineEdit*>(QStringLiteral("FindText"))->styleSheet().isEmpty();
  }
};

TEST_F(FindTest, TypingInTheGridSelectsTheNextRowWhoseNameHoldsTheText) {
  Type("ROC");  // case-blind, and the tag column is not searched
  EXPECT_EQ(form->Tabela->Row(), 2);
  Type("k");  // still matches: the row stays
  EXPECT_EQ(form->Tabela->Row(), 2);
  Type("e");
  EXPECT_EQ(form->Tabela->Row(), 4);
  Type("zz");  // nothing holds "rockezz": the row stays
  EXPECT_EQ(form->Tabela->Row(), 4);
}

TEST_F(FindTest, ASecondWithoutTypingBeginsANewSearch) {
  Type("wav");
  EXPECT_EQ(form->Tabela->Row(), 3);
  QTest::qWait(TStringGrid::kTypeSearchMs + 100);
  Type("tex");  // not "wavtex": a new search, from the row after the selected one
  EXPECT_EQ(form->Tabela->Row(), 4);
}

TEST_F(FindTest, FindBoxFindsAsYouTypeAndF3GoesOnWrappingRound) {
  Key(Qt::Key_F, Qt::ControlModifier);
  auto* box = form->findChild<toolkit::TFindBox*>(QStringLiteral("FindBox"));
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(Focus()->objectName(), QStringLiteral("FindText"));
  EXPECT_TRUE(form->Tabela->geometry().contains(box->geometry())) << "it covers no other control";
  Type("rock");
  EXPECT_EQ(form->Tabela->Row(), 2);
  Key(Qt::Key_F3);
  EXPECT_EQ(form->Tabela->Row(), 4);
  Key(Qt::Key_Return);  // Return in the box is F3 too
  EXPECT_EQ(form->Tabela->Row(), 2);
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(form->Tabela->Row(), 4);
  EXPECT_FALSE(NotFoundShown());
  Type("x");
  EXPECT_TRUE(NotFoundShown());
  EXPECT_EQ(form->Tabela->Row(), 4);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(Focus(), form->Tabela);
  // F3 from the grid goes on with the box's text; without any, it opens the box.
  form->Tabela->SetRow(1);
  Key(Qt::Key_F3);
  EXPECT_EQ(form->Tabela->Row(), 1) << "\"rockx\" is nowhere";
}

TEST_F(FindTest, F3WithoutAnyTextOpensTheBox) {
  Key(Qt::Key_F3);
  EXPECT_TRUE(form->findChild<toolkit::TFindBox*>(QStringLiteral("FindBox"))->isVisible());
  EXPECT_EQ(form->Tabela->Row(), 1);
}

}  // namespace
}  // namespace guitest
