// The toolkit's classes on their own: what the window relies on beyond what
// the window tests see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(GridTest, TextsThatAreNotUtf8AreShownAsCodePage1252) {
  grid.Cells[1][1] = std::string_view("caf\xe9", 4);
  EXPECT_EQ(ui::ShownCell(grid, 1, 1), "caf\xc3\xa9");
  // Where Latin-1 has control characters, Windows shows letters and quotes.
  grid.Cells[1][1] = std::string_view("\x80\x8a\x93\x81", 4);
  EXPECT_EQ(ui::ShownCell(grid, 1, 1), "\xe2\x82\xac\xc5\xa0\xe2\x80\x9c\xc2\x81");
  grid.Cells[1][1] = "\xc5\xbc\xc3\xb3\xc5\x82w";  // UTF-8 is shown as it is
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
