// The window from the keyboard: Tab out of the log, buttons pressed by
// their keys, the grid's row keys, the window's shortcuts from wherever the
// focus is, Enter and a double click to preview, and finding rows by name.
#include <algorithm>
#include <functional>
#include <tuple>

#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;
using toolkit::Key;
using toolkit::ssCtrl;
using toolkit::ssShift;
using toolkit::TShiftState;

class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
  }
};

// With no archive open, the second Tab passes over the progress bar and the disabled buttons, so
// Open is the only button that takes the focus; Shift+Tab then steps back to the grid.
TEST_F(KeyboardTest, TabLeavesTheLogForTheGridThenOpenWhichSpacePresses) {
  ASSERT_EQ(Focus(), form->Info) << "the log pane comes first in the tab order";
  Key(toolkit::Key::kTab);
  EXPECT_EQ(Focus(), form->Tabela);
  Key(toolkit::Key::kTab);  // past the progress bar and every disabled button
  EXPECT_EQ(Focus(), form->OpenButton);
  dialogs.CancelFile("OpenFileDialog");
  Key(toolkit::Key::kSpace);
  EXPECT_EQ(Log(), (Lines{"Opening file...", "Cancelled! "}));
  // Tab left the log without writing a tab character into its text.
  EXPECT_FALSE(Contains(form->Info->Text(), "\t"));
  Key(toolkit::Key::kTab, ssShift);
  EXPECT_EQ(Focus(), form->Tabela);
}

// With an archive open every button takes the focus, in the order the window
// description gives: the log, the grid, then each group box's buttons, the
// MATERIALS group first, and round again.
TEST_F(KeyboardTest, TabVisitsEveryControlInTheDescriptionsOrder) {
  // One chunk is enough to open an archive, which enables every command button so that each one
  // joins the tab order.
  const Bytes bytes = Archive({ResourceChunk("tex\\rock.tga", Payload("DDS ", 40))});
  Open(Write("level1.asr", bytes));
  // The walk starts from the log, so the first Tab lands on the grid and the tenth wraps round to
  // the log again.
  form->Info->SetFocus();
  const std::vector<TWinControl*> expected = {form->Tabela,          form->SaveDataButton,
                                              form->LoadDataButton,  form->EditDataButton,
                                              form->BlockToFile,     form->BlockFromFile,
                                              form->AllBlocksToFile, form->OpenButton,
                                              form->SaveButton,      form->Info};
  for (TWinControl* control : expected) {
    Key(toolkit::Key::kTab);
    EXPECT_EQ(Focus(), control) << "after Tab, " << control->Name() << " has the focus";
  }
}

// The name is used only to name the test case, through PrintTo and the instantiation's name
// generator.
struct ButtonKey {
  const char* name;
  toolkit::Key key;
};

void PrintTo(const ButtonKey& c, std::ostream* out) { *out << c.name; }

class ButtonKeyTest : public KeyboardTest, public ::testing::WithParamInterface<ButtonKey> {};

// The log holds exactly one "Opening file..." and one "Cancelled! ", so a single key press ran the
// Open handler once against the one cancelled dialog.
TEST_P(ButtonKeyTest, PressesTheFocusedButtonOnce) {
  form->OpenButton->SetFocus();
  dialogs.CancelFile("OpenFileDialog");
  Key(GetParam().key);
  EXPECT_EQ(Log(), (Lines{"Opening file...", "Cancelled! "}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKeyTest,
                         ::testing::Values(ButtonKey{"Space", toolkit::Key::kSpace},
                                           ButtonKey{"Return", toolkit::Key::kReturn}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the grid's row keys ------------------------------------------------------

struct RowKey {
  const char* name;
  toolkit::Key key;
  TShiftState shift;
  // The row selected before the key is pressed.
  int from;
  // The row expected: a row number, or a page (VisibleRowCount) from `from`.
  int to;
  // When nonzero, `to` is ignored and the expected row is `from` plus this many visible pages,
  // clamped to 1..kRows; for example, if 20 rows fit, PageDown from 1 expects row 21, while PageUp
  // from 60 with a page of 80 clamps to row 1.
  int pages;
};

void PrintTo(const RowKey& c, std::ostream* out) { *out << c.name; }

// The 100 plain chunks fill rows 1 to 100 under the header row 0.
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
  grid->SetFocus();
  grid->SetRow(c.from);
  // The number column's left edge is taken before the key, so any sideways scroll caused by End,
  // Right or Left would move it and fail the check below.
  const int numberLeft = grid->CellRect(0, 0).Left;
  Key(c.key, c.shift);
  const int page = grid->VisibleRowCount();
  // With pages at zero the case names its row; otherwise the page arithmetic from the field
  // comments applies, using the page size measured after the key.
  EXPECT_EQ(grid->Row(), c.pages == 0 ? c.to : std::clamp(c.from + c.pages * page, 1, kRows));
  EXPECT_EQ(grid->LeftCol(), 0);
  EXPECT_EQ(grid->CellRect(0, grid->Row()).Left, numberLeft)
      << "the number column slid out of view";
  // The selected row is on screen, below the header.
  const TRect shown = grid->CellRect(0, grid->Row());
  // A row's top above the header's bottom would mean that the grid scrolled it under the fixed
  // header row.
  EXPECT_GE(shown.Top, grid->CellRect(0, 0).Bottom) << "the row is off screen";
  EXPECT_LT(shown.Top, grid->Height()) << "the row is off screen";
  EXPECT_GE(grid->Row(), grid->TopRow());
  EXPECT_LE(grid->Row(), grid->TopRow() + page);
}

// A shift of 0 means no modifier; Right and Left keep the row, and PageDown from 98 and PageUp
// from 2 stop at the last and first rows instead of passing them.
INSTANTIATE_TEST_SUITE_P(
    Grid, RowKeyTest,
    ::testing::Values(RowKey{"End", toolkit::Key::kEnd, 0, 3, 100, 0},
                      RowKey{"CtrlEnd", toolkit::Key::kEnd, ssCtrl, 3, 100, 0},
                      RowKey{"Home", toolkit::Key::kHome, 0, 60, 1, 0},
                      RowKey{"CtrlHome", toolkit::Key::kHome, ssCtrl, 60, 1, 0},
                      RowKey{"PageDown", toolkit::Key::kPageDown, 0, 1, 0, 1},
                      RowKey{"PageUp", toolkit::Key::kPageUp, 0, 60, 0, -1},
                      RowKey{"PageDownAtTheEnd", toolkit::Key::kPageDown, 0, 98, 100, 0},
                      RowKey{"PageUpAtTheTop", toolkit::Key::kPageUp, 0, 2, 1, 0},
                      RowKey{"Down", toolkit::Key::kDown, 0, 5, 6, 0},
                      RowKey{"Right", toolkit::Key::kRight, 0, 5, 5, 0},
                      RowKey{"LeftAfterEnd", toolkit::Key::kLeft, 0, 100, 100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the window's shortcuts -----------------------------------------------------

struct Shortcut {
  const char* name;
  toolkit::Key key;
  TShiftState shift;
  // The script primes the scripted dialogs before the key is pressed, so the shortcut's button
  // finds its answers waiting.
  std::function<void(ScriptedDialogs&)> script;
  // What the shortcut's button does, seen from the test.
  std::function<void(const Lines& newLines, const ScriptedDialogs& dialogs)> check;
};

void PrintTo(const Shortcut& c, std::ostream* out) { *out << c.name; }

class ShortcutTest : public KeyboardTest,
                     public ::testing::WithParamInterface<std::tuple<Shortcut, const char*>> {};

// Each shortcut is pressed from each of three focused controls, giving nine cases; row 2 is
// selected, so Ctrl+E exports the second chunk.
TEST_P(ShortcutTest, PressesItsButtonWhereverTheFocusIs) {
  const auto& [shortcut, focus] = GetParam();
  Open(Write("level1.asr", Archive({ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)),
                                    PlainChunk("WXYZ", 20)})));
  SelectRow(2);
  // The focus name from the tuple is looked up as a control of the form.
  form->Find<TWinControl>(focus)->SetFocus();
  const int before = LogCount();
  shortcut.script(dialogs);
  Key(shortcut.key, shortcut.shift);
  shortcut.check(LogFrom(before), dialogs);
  EXPECT_FALSE(Contains(form->Info->Text(), "\t"));
}

const Shortcut kShortcuts[] = {
    {"CtrlO", toolkit::CharKey('O'), ssCtrl,
     [](ScriptedDialogs& d) { d.CancelFile("OpenFileDialog"); },
     [](const Lines& lines, const ScriptedDialogs&) {
       EXPECT_EQ(lines, (Lines{"Opening file...", "Cancelled! "}));
     }},
    {"CtrlS", toolkit::CharKey('S'), ssCtrl, [](ScriptedDialogs& d) { d.AnswerBox(false); },
     [](const Lines& lines, const ScriptedDialogs& d) {
       EXPECT_TRUE(lines.empty());
       EXPECT_EQ(d.Asked().back().caption, "Save As    ");
     }},
    {"CtrlE", toolkit::CharKey('E'), ssCtrl, [](ScriptedDialogs&) {},
     [](const Lines& lines, const ScriptedDialogs&) {
       // The export folder is named after the archive, level1, and the file after the selected
       // row, BLOCK.2.bin.
       ASSERT_EQ(lines.size(), 1U);
       EXPECT_TRUE(lines[0].starts_with("Chunk saved to: "));
       EXPECT_TRUE(lines[0].ends_with(asrkit::testing::NativePath("/level1/BLOCK.2.bin")));
     }},
};

INSTANTIATE_TEST_SUITE_P(Window, ShortcutTest,
                         ::testing::Combine(::testing::ValuesIn(kShortcuts),
                                            ::testing::Values("Info", "Tabela", "OpenButton")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "From" +
                                  std::get<1>(info.param);
                         });

// With nothing open, the Save and export buttons are disabled and the grid has no chunk rows, so
// neither their shortcuts nor Return log anything or show a preview.
TEST_F(KeyboardTest, ShortcutsOfDisabledButtonsDoNothing) {
  form->Tabela->SetFocus();
  Key('S', ssCtrl);
  Key('E', ssCtrl);
  Key(toolkit::Key::kReturn);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Previews(), 0);
}

TEST_F(KeyboardTest, EnterAndDoubleClickPreviewTheRow) {
  Open(Write("level1.asr", Archive({PlainChunk("ABCD", 12), PlainChunk("WXYZ", 20)})));
  const int lines = LogCount();
  SelectRow(2);
  Key(toolkit::Key::kReturn);
  // Previewing adds nothing to the log; the LogCount check below confirms this after both
  // previews.
  EXPECT_EQ(Previews(), 1);
  TStringGrid* grid = form->Tabela;
  // The double click is on row 1's name cell, so it selects that row as well as previewing it.
  ui::DoubleClickAt(*grid, grid->CellRect(3, 1).CenterPoint());
  EXPECT_EQ(Previews(), 2);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(LogCount(), lines);
  // Below the last row there is nothing to preview.
  ui::DoubleClickAt(*grid, TPoint{20, 300});
  EXPECT_EQ(Previews(), 2);
}

// ---- finding rows by name -------------------------------------------------------

class FindTest : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    // Row 1's tag ROCK matches "ROC" only in the tag column; rows 2 and 4 hold "Rock" and "rocket"
    // in their names, row 3 holds "wav", and row 5 holds nothing searched for here.
    Open(Write(
        "level1.asr",
        Archive({PlainChunk("ROCK", 12), ResourceChunk("tex\\Rock.tga", Payload("DDS ", 8)),
                 ResourceChunk("snd\\boom.wav", Payload("RIFF", 8)),
                 ResourceChunk("tex\\rocket.tga", Payload("DDS ", 8)), PlainChunk("WXYZ", 12)})));
    form->Tabela->SetFocus();
  }
  void Type(const char* text) { ui::TypeText(text); }
  // This reads the find box's own found flag, inverted.
  bool NotFoundShown() const { return !form->FindBox->Found(); }
};

// "ROC" skips row 1, whose match is in the tag column only, and picks row 2; "roce" no longer fits
// Rock.tga, so the search moves on to rocket.tga in row 4.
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
  ui::Wait(TStringGrid::kTypeSearchMs + 100);
  // The wait is longer than the grid's type-search window, so "tex" starts afresh from row 4,
  // after the selected row 3, instead of matching row 2.
  Type("tex");  // not "wavtex": a new search, from the row after the selected one
  EXPECT_EQ(form->Tabela->Row(), 4);
}

TEST_F(FindTest, FindBoxFindsAsYouTypeAndF3GoesOnWrappingRound) {
  Key('F', ssCtrl);
  TFindBox* box = form->FindBox;
  ASSERT_TRUE(box->Visible());
  EXPECT_EQ(Focus(), box);
  EXPECT_TRUE(form->Tabela->BoundsRect().Contains(box->BoundsRect()))
      << "it covers no other control";
  Type("rock");
  EXPECT_EQ(form->Tabela->Row(), 2);
  // F3 from row 2 finds row 4; Return from row 4 passes over rows 5 and 1 and wraps to row 2;
  // Shift+F3 from row 2 searches backwards, wrapping past row 1 to row 4.
  Key(toolkit::kF3);
  EXPECT_EQ(form->Tabela->Row(), 4);
  Key(toolkit::Key::kReturn);  // Return in the box is F3 too
  EXPECT_EQ(form->Tabela->Row(), 2);
  Key(toolkit::kF3, ssShift);
  EXPECT_EQ(form->Tabela->Row(), 4);
  EXPECT_FALSE(NotFoundShown());
  // The text becomes "rockx", which no name holds, so the not-found state shows and the row stays
  // at 4.
  Type("x");
  EXPECT_TRUE(NotFoundShown());
  EXPECT_EQ(form->Tabela->Row(), 4);
  Key(toolkit::Key::kEscape);
  EXPECT_FALSE(box->Visible());
  EXPECT_EQ(Focus(), form->Tabela);
  // F3 from the grid goes on with the box's text; without any, it opens the box.
  form->Tabela->SetRow(1);
  Key(toolkit::kF3);
  EXPECT_EQ(form->Tabela->Row(), 1) << "\"rockx\" is nowhere";
}

// In a fresh fixture the box has never had any text, so F3 only opens it and leaves the first row
// selected.
TEST_F(FindTest, F3WithoutAnyTextOpensTheBox) {
  Key(toolkit::kF3);
  EXPECT_TRUE(form->FindBox->Visible());
  EXPECT_EQ(form->Tabela->Row(), 1);
}

}  // namespace
}  // namespace guitest
