// The toolkit's classes on their own: what the window relies on beyond what
// the window tests see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Button.h"
#include "toolkit/FileDialog.h"
#include "toolkit/Form.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/StringGrid.h"
#include "toolkit/Testing.h"

namespace {

namespace ui = toolkit::testing;

class GridTest : public ::testing::Test {
 protected:
  TForm host{nullptr, "Host"};
  TStringGrid grid{nullptr, &host, "Grid"};
};

TEST_F(GridTest, CellsKeepTheirTextsThroughRewritesRowCountsAndCompaction) {
  grid.SetColCount(6);
  grid.SetRowCount(3);
  grid.Cells[0][0] = "File";
  grid.Cells[3][2] = "a much longer name than before";
  grid.Cells[3][2] = "short";  // fits where the longer text was
  EXPECT_EQ(grid.CellText(3, 2), "short");
  EXPECT_EQ(ui::ShownCell(grid, 0, 0), "File") << "row 0 is the header";
  EXPECT_EQ(ui::ShownCell(grid, 3, 2), "short");

  // Rewrite every cell many times with growing texts: the packed store
  // compacts itself on the way and no text may change under it.
  grid.SetRowCount(2001);
  for (int round = 0; round < 40; ++round) {
    for (int row = 1; row <= 2000; ++row) {
      grid.Cells[3][row] = "name " + std::to_string(row) + std::string(round % 7, 'x');
    }
  }
  for (int row = 1; row <= 2000; ++row) {
    ASSERT_EQ(grid.CellText(3, row), "name " + std::to_string(row) + std::string(39 % 7, 'x'));
  }
  EXPECT_EQ(grid.CellText(0, 0), "File");

  grid.SetRowCount(3);  // rows that stay keep their cells, new ones are empty
  grid.SetRowCount(5);
  EXPECT_EQ(grid.CellText(3, 2), "name 2xxxx");
  EXPECT_EQ(grid.CellText(3, 4), "");
  EXPECT_EQ(grid.CellText(9, 1), "");  // outside the grid: nothing, no crash
  grid.Cells[9][1] = "ignored";

  grid.ClearCells(0, 4, 1, 4);
  EXPECT_EQ(grid.CellText(3, 2), "");
  EXPECT_EQ(grid.CellText(0, 0), "File");

  // Fewer columns keep the texts of those that stay.
  grid.Cells[1][1] = "kept";
  grid.SetColCount(2);
  EXPECT_EQ(grid.CellText(1, 1), "kept");
  EXPECT_EQ(grid.CellText(0, 0), "File");
}

TEST_F(GridTest, SelectedRowStaysWithinTheBodyRows) {
  grid.SetRowCount(10);
  grid.SetRow(7);
  EXPECT_EQ(grid.Row(), 7);
  grid.SetRow(0);  // the header row cannot be selected
  EXPECT_EQ(grid.Row(), 7);
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Row(), 3);
  grid.SetRowCount(1000);
  EXPECT_EQ(grid.Row(), 3);
  grid.SetRowCount(1);
  EXPECT_EQ(grid.Row(), 0) << "no body row, no selected row";
}

// The window shows a name that is not UTF-8 by the display rule before it
// reaches a cell (OpenTest's Cp1252 rows).
TEST_F(GridTest, CellsHoldUtf8AndShowItAsItIs) {
  grid.Cells[1][1] = "\xc5\xbc\xc3\xb3\xc5\x82w";
  EXPECT_EQ(ui::ShownCell(grid, 1, 1), "\xc5\xbc\xc3\xb3\xc5\x82w");
  EXPECT_EQ(grid.CellText(1, 1), "\xc5\xbc\xc3\xb3\xc5\x82w");
}

TEST_F(GridTest, RowsOnDemandAreFilledOnceWhenFirstReadOrWritten) {
  grid.SetColCount(3);
  grid.SetRowCount(1001);
  std::vector<int> filled;
  grid.FillOnDemand(1, 1000, [&](int row) {
    filled.push_back(row);
    grid.Cells[0][row] = "r" + std::to_string(row);
    grid.Cells[1][row] = "x";
  });
  EXPECT_TRUE(filled.empty());

  // The view asks for the rows it shows, and no more.
  ASSERT_TRUE(ui::ShowAndWait(host));
  EXPECT_EQ(ui::ShownCell(grid, 0, 1), "r1");
  EXPECT_FALSE(filled.empty());
  EXPECT_LT(filled.size(), 100U);

  EXPECT_EQ(grid.CellText(0, 500), "r500");
  EXPECT_EQ(grid.CellText(1, 500), "x");
  grid.Cells[1][600] = "mine";  // a write fills the row first
  EXPECT_EQ(grid.CellText(0, 600), "r600");
  EXPECT_EQ(grid.CellText(1, 600), "mine");
  grid.ClearCells(1, 1, 700, 700);
  EXPECT_EQ(grid.CellText(0, 700), "r700");
  EXPECT_EQ(grid.CellText(1, 700), "");

  grid.SetRowCount(900);  // rows that go are never filled
  // Put on demand again: rows inside take the new fill, filled or not;
  // rows outside that still wait keep the old one.
  grid.FillOnDemand(1, 600, [&](int row) {
    filled.push_back(row);
    grid.Cells[0][row] = "s" + std::to_string(row);
  });
  EXPECT_EQ(grid.CellText(0, 500), "s500");
  EXPECT_EQ(grid.CellText(0, 800), "r800");
  EXPECT_EQ(grid.CellText(0, 700), "r700");

  grid.FillWaitingRows();
  std::vector<int> times(1001, 0);
  for (int row : filled) ++times[static_cast<std::size_t>(row)];
  for (int row = 601; row <= 999; ++row) {
    ASSERT_EQ(times[static_cast<std::size_t>(row)], row < 900 ? 1 : 0) << row;
  }
  EXPECT_EQ(times[500], 2) << "once by each fill";
  EXPECT_EQ(grid.CellText(0, 899), "r899");
  EXPECT_EQ(grid.CellText(0, 2), "s2");
}

// The cell layout with a font of 6 pixels a character (… counts as one),
// columns 30, 20 and 40 wide with a 1-pixel line between and a 2-pixel margin.
std::vector<toolkit::TCellRun> LayOut(std::vector<std::string> texts) {
  const int widths[] = {30, 20, 40};
  return toolkit::LayOutRow(texts, widths, 1, 2, [](std::string_view text) {
    int characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 6 * characters;
  });
}

TEST(CellRunsTest, TextsSpillOverEmptyCellsGiveUpTheirMarginThenEndInAnEllipsis) {
  // Fits its cell: no more.
  auto runs = LayOut({"abcd", "x", ""});
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_EQ(runs[0].LastCol, 0);
  EXPECT_EQ(runs[0].Indent, 2);
  EXPECT_FALSE(runs[0].Cut);
  EXPECT_EQ(toolkit::RunOver(runs, 2), &runs[1]) << "the last text spills into the empty cell";
  EXPECT_EQ(runs[1].LastCol, 2);

  // Wider than its cell: over the empty one beside it, whole.
  runs = LayOut({"abcdefgh", "", "y"});
  EXPECT_EQ(runs[0].LastCol, 1);
  EXPECT_EQ(runs[0].Text, "abcdefgh");
  EXPECT_FALSE(runs[0].Cut);

  // Fits only without the margin: starts nearer the edge (30 pixels in 30).
  runs = LayOut({"abcde", "x", "y"});
  EXPECT_EQ(runs[0].Indent, 0);
  EXPECT_EQ(runs[0].Text, "abcde");
  EXPECT_FALSE(runs[0].Cut);

  // Too wide even so: its start and "…", within the cell and its margin.
  runs = LayOut({"abcdefghij", "x", "y"});
  EXPECT_TRUE(runs[0].Cut);
  EXPECT_EQ(runs[0].Text, "abc\xE2\x80\xA6");
  EXPECT_EQ(runs[0].Indent, 2);
  runs = LayOut({"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "x", ""});
  EXPECT_EQ(runs[0].Text, "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6") << "cut between characters";
  EXPECT_EQ(toolkit::RunOver(LayOut({"", "", ""}), 1), nullptr);
}

// What a row key costs the window system on a grid of `rows` rows, each
// filled when shown, from the middle row: the window's grid, focused.
int MessagesForKey(int rows, toolkit::Key key) {
  TForm host(nullptr, "Host");
  host.SetClientSize(722, 502);
  TStringGrid grid(nullptr, &host, "Grid");
  grid.SetBounds(167, 8, 547, 402);
  grid.SetColCount(6);
  grid.SetRowCount(rows + 1);
  grid.FillOnDemand(1, rows, [&grid](int row) {
    grid.Cells[0][row] = std::to_string(row);
    grid.Cells[1][row] = "RSCF";
    grid.Cells[3][row] = "textures\\rock_" + std::to_string(row) + ".tga";
  });
  if (!ui::ShowAndWait(host) || !ui::Activate(host)) return -1;
  grid.SetFocus();
  grid.SetRow(rows / 2);
  ui::PaintNow(host);
  ui::ProcessEvents();
  return ui::CountMessages(grid, [&] {
    ui::PressKey(key);
    ui::PaintNow(host);
  });
}

struct RowKeyCost {
  const char* name;
  toolkit::Key key;
};

void PrintTo(const RowKeyCost& c, std::ostream* out) { *out << c.name; }

class RowKeyCostTest : public ::testing::TestWithParam<RowKeyCost> {};

TEST_P(RowKeyCostTest, IsTheSameOnAHundredThousandRowsAsOnTen) {
  const int few = MessagesForKey(10, GetParam().key);
  const int many = MessagesForKey(100000, GetParam().key);
  ASSERT_GT(few, 0) << "the key reached no grid";
  EXPECT_LE(many, 3 * few) << few << " messages on 10 rows";
}

INSTANTIATE_TEST_SUITE_P(Grid, RowKeyCostTest,
                         ::testing::Values(RowKeyCost{"Down", toolkit::Key::kDown},
                                           RowKeyCost{"PageDown", toolkit::Key::kPageDown},
                                           RowKeyCost{"Home", toolkit::Key::kHome},
                                           RowKeyCost{"End", toolkit::Key::kEnd}),
                         [](const auto& info) { return std::string(info.param.name); });

// Return on a focused button, as each backend hands it to the button.
struct ButtonReturn {
  const char* name;
  toolkit::Key key;
  toolkit::TShiftState shift;
  bool repeated;
  bool taken;  // the window system does nothing more with it
  int clicks;
};

void PrintTo(const ButtonReturn& c, std::ostream* out) { *out << c.name; }

class ButtonReturnTest : public ::testing::TestWithParam<ButtonReturn> {};

TEST_P(ButtonReturnTest, PressesOnceAndOnlyWithoutShiftCtrlOrAlt) {
  const ButtonReturn& c = GetParam();
  TForm host(nullptr, "Host");
  TButton button(nullptr, &host, "Button");
  int clicks = 0;
  button.OnClick = [&clicks](TObject*) { ++clicks; };
  EXPECT_EQ(button.WantsKey(toolkit::Key::kReturn), true) << "not the window's default button";
  EXPECT_EQ(button.KeyDown(c.key, c.shift, c.repeated), c.taken);
  EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Button, ButtonReturnTest,
    ::testing::Values(
        ButtonReturn{"Return", toolkit::Key::kReturn, 0, false, true, 1},
        ButtonReturn{"ReturnHeldDown", toolkit::Key::kReturn, 0, true, true, 0},
        ButtonReturn{"ShiftReturn", toolkit::Key::kReturn, toolkit::ssShift, false, true, 0},
        ButtonReturn{"CtrlReturn", toolkit::Key::kReturn, toolkit::ssCtrl, false, true, 0},
        ButtonReturn{"Space", toolkit::Key::kSpace, 0, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressBarTest, PositionStaysWithinMax) {
  TForm host(nullptr, "Host");
  TProgressBar bar(nullptr, &host, "Bar");
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetPosition(150);
  EXPECT_EQ(bar.Position(), 100);
  bar.SetPosition(-3);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetPosition(50);
  bar.SetMax(0);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetMax(-5);
  EXPECT_EQ(bar.Max(), 0);
}

struct FilterCase {
  const char* stored;
  std::vector<toolkit::TFilterEntry> entries;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << '"' << c.stored << '"'; }

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, StoredTextBecomesDescriptionsAndPatterns) {
  EXPECT_EQ(toolkit::ParseFilter(GetParam().stored), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FilterTest,
    ::testing::Values(
        FilterCase{"*.asr,*.pc        |*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|All files (*.*)|*.*",
                   {{"*.asr,*.pc        ", {"*.asr", "*.pc", "*.ent", "*.prf", "*.ext", "*.ept"}},
                    {"All files (*.*)", {"*.*"}}}},
        FilterCase{"*.bin     |*.bin|All Files (*.*)|*.*",
                   {{"*.bin     ", {"*.bin"}}, {"All Files (*.*)", {"*.*"}}}},
        FilterCase{"Odd|*.a;;*.b;|Dangling", {{"Odd", {"*.a", "*.b"}}}}, FilterCase{"", {}}));

// Answers every file dialog with `answer` and keeps what it was asked.
struct OneAnswer : toolkit::DialogResponder {
  toolkit::DialogAnswer Answer(const toolkit::DialogRequest& request) override {
    asked.push_back(request);
    return answer;
  }
  toolkit::DialogAnswer answer;
  std::vector<toolkit::DialogRequest> asked;
};

struct FilterIndexCase {
  const char* name;
  int preset;    // FilterIndex before Execute
  int opens;     // the entry the dialog opens with
  bool confirm;  // the user confirms a file
  int chosen;    // the entry the answer names, 0 for none
  int after;     // FilterIndex after Execute
};

class FilterIndexTest : public ::testing::TestWithParam<FilterIndexCase> {};

TEST_P(FilterIndexTest, OpensOnThePresetEntryAndReadsBackTheChosenOne) {
  const FilterIndexCase& c = GetParam();
  OneAnswer responder;
  responder.answer.accepted = c.confirm;
  responder.answer.fileName = c.confirm ? "chosen.asr" : "";
  responder.answer.filterIndex = c.chosen;
  toolkit::DialogResponder* old = toolkit::SetDialogResponder(&responder);
  TSaveDialog dialog(nullptr, "SaveDialog");
  dialog.Filter = "A|*.a|B|*.b|C|*.c";
  dialog.FileName = "preset.asr";
  dialog.FilterIndex = c.preset;
  EXPECT_EQ(dialog.Execute(), c.confirm);
  toolkit::SetDialogResponder(old);
  ASSERT_EQ(responder.asked.size(), 1U);
  EXPECT_EQ(responder.asked[0].filterIndex, c.opens);
  EXPECT_EQ(dialog.FilterIndex, c.after);
  EXPECT_EQ(dialog.FileName, c.confirm ? "chosen.asr" : "preset.asr");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FilterIndexTest,
    ::testing::Values(FilterIndexCase{"FirstByDefault", 1, 1, true, 0, 1},
                      FilterIndexCase{"PresetKeptWhenNoneChosen", 2, 2, true, 0, 2},
                      FilterIndexCase{"ChosenReadBack", 1, 1, true, 3, 3},
                      FilterIndexCase{"OutOfRangeOpensOnTheFirst", 4, 1, true, 0, 1},
                      FilterIndexCase{"ZeroOpensOnTheFirst", 0, 1, true, 2, 2},
                      FilterIndexCase{"CancelChangesNothing", 2, 2, false, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Records when it goes.
class Part : public TComponent {
 public:
  Part(TComponent* owner, std::string name, std::vector<std::string>& gone)
      : TComponent(owner, std::move(name)), gone_(gone) {}
  ~Part() override { gone_.push_back(Name()); }

 private:
  std::vector<std::string>& gone_;
};

TEST(ComponentTest, AnOwnerFindsWhatItMadeAndDestroysItNewestFirst) {
  std::vector<std::string> gone;
  {
    TComponent owner(nullptr, "Owner");
    Part* first = owner.Make<Part>("First", gone);
    owner.Make<Part>("Second", gone);
    EXPECT_EQ(owner.FindComponent("First"), first);
    EXPECT_EQ(owner.Find<Part>("Second")->Owner(), &owner);
    EXPECT_EQ(owner.FindComponent("Third"), nullptr);
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"Second", "First"}));
}

}  // namespace
