// The grid's cells at the window's column widths and in its font, laid out
// by one rule on every backend (CellRuns.h): tags, kinds and numbers whole,
// and a name too long for its column cut with "…" and whole in its tooltip.
#include "ShownText.h"
#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;

using GridCellsTest = WindowTest;

TEST_F(GridCellsTest, TagsKindsAndNumbersShowWholeAndLongNamesEndInAnEllipsis) {
  const std::string longName = "textures\\level1\\" + std::string(60, 'w') + "\\rock.tga";
  Open(Write("cells.asr",
             Archive({ResourceChunk("a.tga", Payload("DDS ", 8)),
                      ResourceChunk("b.wav", Payload("RIFF", 8)),
                      ResourceChunk("c.dat", Payload("DATA", 8)), PlainChunk("FCSR", 12),
                      PlainChunk("SDEV", 12), PlainChunk("HSKN", 12), PlainChunk("ENTI", 12),
                      PlainChunk("WWWW", 12), ResourceChunk(longName, Payload("DDS ", 8))})));
  TStringGrid* grid = form->Tabela;
  // The widest numbers: chunk numbers of five digits, sizes up to a file's
  // largest.
  grid->Cells[0][2] = "88888";
  grid->Cells[4][2] = "1000000";
  grid->Cells[4][3] = "2147483647";
  ui::ProcessEvents();

  for (int row = 1; row < grid->RowCount(); ++row) {
    const std::vector<toolkit::TCellRun> runs = grid->RowRuns(row);
    for (const toolkit::TCellRun& run : runs) {
      if (run.Col == 3) continue;
      const std::string whole = gui::ShownText(grid->CellText(run.Col, row));
      EXPECT_FALSE(run.Cut) << "row " << row << " column " << run.Col << ": " << whole << " as "
                            << run.Text;
      EXPECT_EQ(run.Text, whole);
      EXPECT_GE(run.Indent, 0);
    }
  }
  EXPECT_EQ(Cell(1, 8), "WWWW");

  // The long name: its start and "…", whole in the tooltip; a short one has none.
  const int last = grid->RowCount() - 1;
  const std::vector<toolkit::TCellRun> runs = grid->RowRuns(last);
  const toolkit::TCellRun* name = toolkit::RunOver(runs, 3);
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->Cut);
  EXPECT_TRUE(name->Text.ends_with("\xE2\x80\xA6")) << name->Text;
  EXPECT_EQ(name->Text.substr(0, 16), "textures\\level1\\");
  EXPECT_LE(grid->TextWidth(name->Text) + grid->ViewPixels(TStringGrid::kTextLeft),
            grid->ViewPixels(grid->ColWidth(3)));
  const auto middle = [&](int row) {
    const TRect cell = grid->CellRect(3, row);
    return toolkit::TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
  };
  EXPECT_EQ(ui::ToolTipAt(*grid, middle(last)), longName);
  EXPECT_EQ(ui::ToolTipAt(*grid, middle(1)), "");
}

// Six-digit chunk numbers do not fit the number column at the description's
// width: the column takes what they need from the name column while such an
// archive is shown.
TEST_F(GridCellsTest, SixDigitChunkNumbersWidenTheNumberColumnWhileShown) {
  TStringGrid* grid = form->Tabela;
  const int numberWidth = grid->ColWidth(0);
  const int nameWidth = grid->ColWidth(3);
  constexpr int kChunks = 100'000;
  std::vector<asrkit::testing::Bytes> chunks(kChunks, PlainChunk("DATA", 8));
  Open(Write("many.asr", Archive(chunks)));
  ASSERT_EQ(grid->RowCount(), kChunks + 1);
  const std::vector<toolkit::TCellRun> runs = grid->RowRuns(kChunks);
  const toolkit::TCellRun* number = toolkit::RunOver(runs, 0);
  ASSERT_NE(number, nullptr);
  EXPECT_FALSE(number->Cut) << number->Text;
  EXPECT_EQ(number->Text, "100000");
  EXPECT_GT(grid->ColWidth(0), numberWidth);
  EXPECT_EQ(grid->ColWidth(0) + grid->ColWidth(3), numberWidth + nameWidth)
      << "the columns together keep the grid's width";

  Open(Write("few.asr", Archive({PlainChunk("DATA", 8)})));
  EXPECT_EQ(grid->ColWidth(0), numberWidth);
  EXPECT_EQ(grid->ColWidth(3), nameWidth);
}

}  // namespace
}  // namespace guitest
