// Open: the log lines in order, the caption, the grid rows, the progress
// bar and the buttons for each outcome; the chunk list's cells; closing.
#include <string_view>

#include "archive_format.h"
#include "byte_edits.h"
#include "open_archive.h"
#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Chunk;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;
using asrkit::testing::ToBytes;
using asrkit::testing::WithPayloadSize;

// Two resource chunks, with DDS and RIFF payloads, around a plain chunk, so the plain one lands on
// row 2 once the archive is open.
Bytes ThreeChunks() {
  return Archive({ResourceChunk("tex\\rock.tga", Payload("DDS ", 40)), PlainChunk("WXYZ", 20),
                  ResourceChunk("snd\\boom.wav", Payload("RIFF", 16))});
}

using OpenTest = WindowTest;

// A cancelled open dialog leaves the caption, the two-row grid and the disabled Save button as
// they were before the click.
TEST_F(OpenTest, CancelLogsTwoLinesAndChangesNothing) {
  dialogs.CancelFile("OpenFileDialog");
  const std::string title = form->Caption();
  Click("OpenButton");
  EXPECT_EQ(Log(), (Lines{"Opening file...", "Cancelled! "}));
  EXPECT_EQ(form->Caption(), title);
  EXPECT_EQ(form->Tabela->RowCount(), 2);
  EXPECT_FALSE(form->SaveButton->Enabled());
}

TEST_F(OpenTest, ThreeChunkArchiveIsReadListedAndEnablesTheCommands) {
  const Bytes bytes = ThreeChunks();
  const std::string path = Write("level1.asr", bytes);
  Open(path);

  // The log follows each step of the open in order, with the file size taken from the bytes
  // written, so 3 chunks end with "Found 3 Chunks of data".
  EXPECT_EQ(Log(), (Lines{"Opening file...", "Done   " + Shown(path),
                          "File size " + std::to_string(bytes.size()) + " bytes",
                          "Decompressing Asura file.....", "Done   ", "Exploring files...",
                          "Done       ", "Found 3 Chunks of data"}));
  ASSERT_EQ(dialogs.Asked().size(), 1U);
  EXPECT_EQ(dialogs.Asked()[0].filter, form->OpenFileDialog->Filter);
  EXPECT_EQ(form->Caption(), Shown(path));
  // Four rows: the header row plus one row for each of the 3 chunks.
  EXPECT_EQ(form->Tabela->RowCount(), 4);
  EXPECT_EQ(form->ProgressBar1->Max(), 3);
  // Three chunks leave the bar at 2 of 3, one less than the count; the two-chunk list below ends
  // at 1.
  EXPECT_EQ(form->ProgressBar1->Position(), 2);
  for (TButton* button : CommandButtons()) EXPECT_TRUE(button->Enabled()) << button->Name();
  EXPECT_TRUE(form->State.TableBuilt);
  EXPECT_FALSE(form->State.ImageLoaded);
  EXPECT_EQ(form->State.ChunkCount, 3);
  // A plain chunk's row holds its number, its tag, an empty kind and name, its length of 20 and an
  // empty last column.
  EXPECT_EQ(Row(2), (Lines{"2", "WXYZ", "", "", "20", ""}));
}

TEST_F(OpenTest, EmptyFileIsReadThenRefusedAsUnrecognised) {
  const std::string title = form->Caption();
  const std::string path = Write("empty.asr", {});
  Open(path);
  EXPECT_EQ(Log(), Then({"Opening file..."}, ModelOpenLines(path)));
  ASSERT_EQ(Log().size(), 7U);
  // The first steps match a good open's, up to "Exploring files...", so an empty file is refused
  // only after it has been read.
  EXPECT_EQ(Slice(Log(), 1, 5),
            (Lines{"Done   " + Shown(path), "File size 0 bytes", "Decompressing Asura file.....",
                   "Done   ", "Exploring files..."}));
  EXPECT_EQ(form->Caption(), title) << "the title names no file that did not open";
  EXPECT_FALSE(form->State.TableBuilt);
  EXPECT_EQ(form->Tabela->RowCount(), 2);
  for (TButton* button : CommandButtons()) EXPECT_FALSE(button->Enabled()) << button->Name();
}

// A path that cannot be read stops the open after a single line, and the archive opened earlier
// stays shown and counted.
TEST_F(OpenTest, UnreadablePathLogsOneLineEndingWithItAndKeepsTheArchive) {
  const std::string good = Write("good.asr", ThreeChunks());
  Open(good);
  const int before = LogCount();
  const std::string missing = dir / "gone.asr";
  Open(missing);
  const Lines lines = LogFrom(before);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "Opening file...");
  EXPECT_TRUE(lines[1].ends_with(Shown(missing))) << lines[1];
  EXPECT_EQ(form->Caption(), Shown(good));
  EXPECT_EQ(form->State.ChunkCount, 3);
  EXPECT_TRUE(form->State.TableBuilt);
}

TEST_F(OpenTest, MalformedArchiveIsRefusedWithTheModelsLine) {
  Bytes bytes = Archive({PlainChunk("ABCD", 16), PlainChunk("EFGH", 16)});
  bytes[24 + 4] = 4;  // second chunk, at offset 24, claims a length of 4
  const std::string path = Write("bad.asr", bytes);
  Open(path);
  EXPECT_EQ(Log(), Then({"Opening file..."}, ModelOpenLines(path)));
  // The model's last line names offset 24, where the chunk with the bad length begins.
  EXPECT_TRUE(Contains(Log().back(), "24")) << Log().back();
  EXPECT_FALSE(form->State.TableBuilt);
  EXPECT_EQ(form->Tabela->RowCount(), 2);
}

// One row of the chunk list: the chunk's bytes and the cells of its row.
struct RowCase {
  const char* name;
  Bytes chunk;
  // The test builds the full row from these cells, adding the number "2" in front and the chunk's
  // size and an empty cell after.
  Lines cells;  // columns 1..3; column 0 is the number, column 4 the length
};

// Gives gtest the case's name to print when a case fails.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class ChunkListTest : public WindowTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ChunkListTest, RowShowsNumberTagKindNameAndLength) {
  const RowCase& c = GetParam();
  // A plain "HEAD" chunk comes first, so the case's chunk is always on row 2 and row 1 shows that
  // the case leaves its neighbour alone.
  Open(Write("list.asr", Archive({PlainChunk("HEAD", 12), c.chunk})));
  ASSERT_EQ(form->Tabela->RowCount(), 3);
  EXPECT_EQ(Row(2), Then(Then({"2"}, c.cells), {std::to_string(c.chunk.size()), ""}));
  EXPECT_EQ(Row(1), (Lines{"1", "HEAD", "", "", "12", ""}));
  // Two chunks leave the progress bar at 1.
  EXPECT_EQ(form->ProgressBar1->Position(), 1);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChunkListTest,
    ::testing::Values(
        RowCase{"Dds",
                ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)),
                {"RSCF", "DDS File", "tex\\rock.tga"}},
        RowCase{"Riff",
                ResourceChunk("snd/boom.wav", Payload("RIFF", 12)),
                {"RSCF", "WAV File", "snd/boom.wav"}},
        RowCase{"OtherPayload",
                ResourceChunk("misc\\x.dat", Payload("ABCD", 8)),
                {"RSCF", "File ", "misc\\x.dat"}},
        RowCase{"EmptyName", ResourceChunk("", Payload("DDS ", 8)), {"RSCF", "DDS File", ""}},
        RowCase{"Utf8Name",
                ResourceChunk("caf\xC3\xA9.tga", Payload("DDS ", 8)),
                {"RSCF", "DDS File", "caf\xC3\xA9.tga"}},
        // Written on Windows: code page 1252, so 0x80 is the euro sign, not a control.
        RowCase{"Cp1252Name",
                ResourceChunk("\x80\x8A\x93\x81\xE9.tga", Payload("DDS ", 8)),
                {"RSCF", "DDS File", "\xE2\x82\xAC\xC5\xA0\xE2\x80\x9C\xC2\x81\xC3\xA9.tga"}},
        RowCase{"PlainChunk", PlainChunk("WXYZ", 20), {"WXYZ", "", ""}},
        RowCase{"NulCutsTag", Chunk(std::string_view("AB\0C", 4), Bytes(4, 1)), {"AB", "", ""}},
        RowCase{"LeadingNul", Chunk(std::string_view("\0XYZ", 4), Bytes(4, 1)), {"", "", ""}},
        RowCase{"Cp1252Tag", Chunk("\x80XYZ", Bytes(4, 1)), {"\xE2\x82\xACXYZ", "", ""}},
        RowCase{"LowerCaseRscf",
                [] {
                  Bytes chunk = ResourceChunk("a.tga", Payload("DDS ", 8));
                  // Only the tag's case changes, and the row is expected to show "rscf" as it is,
                  // with no kind and no name.
                  chunk[0] = 'r', chunk[1] = 's', chunk[2] = 'c', chunk[3] = 'f';
                  return chunk;
                }(),
                {"rscf", "", ""}},
        RowCase{"MalformedResource",
                WithPayloadSize(ResourceChunk("bad.tga", Payload("DDS ", 8)), 1000),
                {"RSCF", "File ", "bad.tga"}}),
    [](const auto& info) { return std::string(info.param.name); });

using CloseTest = WindowTest;

// Closing with nothing open is allowed, writes no line and leaves both flags off.
TEST_F(CloseTest, BeforeAnyOpenReleasesNothing) {
  EXPECT_TRUE(ui::CloseByUser(*form));
  EXPECT_FALSE(form->State.TableBuilt);
  EXPECT_FALSE(form->State.ImageLoaded);
  EXPECT_TRUE(Log().empty());
}

// "AsuraCmp" fails to reopen, but the first archive stays built. The close still releases it, asks
// nothing and logs nothing, while the caption and the four grid rows stay as they were.
TEST_F(CloseTest, AfterAFailedReopenReleasesTheArchiveShownAndAsksNothing) {
  Open(Write("good.asr", ThreeChunks()));
  Open(Write("packed.asr", ToBytes("AsuraCmp")));
  ASSERT_TRUE(form->State.TableBuilt);
  const Lines log = Log();
  const std::string title = form->Caption();
  EXPECT_TRUE(ui::CloseByUser(*form));
  EXPECT_FALSE(form->State.ImageLoaded);
  EXPECT_FALSE(form->State.TableBuilt);
  EXPECT_EQ(form->State.ChunkCount, 0);
  EXPECT_EQ(Log(), log);
  EXPECT_EQ(form->Caption(), title);
  EXPECT_EQ(form->Tabela->RowCount(), 4);
}

// After a good open, closing clears the table flag and brings the chunk count back to 0.
TEST_F(CloseTest, AfterGoodOpenReleasesTheTable) {
  Open(Write("good.asr", ThreeChunks()));
  ASSERT_TRUE(form->State.TableBuilt);
  EXPECT_TRUE(ui::CloseByUser(*form));
  EXPECT_FALSE(form->State.TableBuilt);
  EXPECT_EQ(form->State.ChunkCount, 0);
}

}  // namespace
}  // namespace guitest
