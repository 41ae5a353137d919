// The chunk-file commands through the window: Export Chunk, Export All and
// Import Chunk with their confirmation, dialog, lines and grid refresh.
#include <filesystem>
#include <string_view>

#include "messages.h"
#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;
using asrkit::testing::ResourceChunk;

// Rows are numbered from 1, so row n is chunks[n - 1]. folder is the export folder named after the
// archive.
class BlockTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    chunks = {ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)), PlainChunk("WXYZ", 20),
              PlainChunk("QRST", 12)};
    Open(Write("level1.asr", Archive(chunks)));
    folder = dir / "level1";
    // Lines logged while opening are left out: LogFrom(start) gives only the lines of the action
    // under test.
    start = LogCount();
  }
  std::vector<Bytes> chunks;
  std::string folder;
  int start = 0;
};

TEST_F(BlockTest, ExportChunkWritesTheSelectedChunk) {
  // Row 3 is written to BLOCK.3.bin and must equal chunks[2].
  SelectRow(3);
  Click("BlockToFile");
  const std::string path = asrkit::testing::NativePath(folder + "/BLOCK.3.bin");
  EXPECT_EQ(LogFrom(start), (Lines{"Chunk saved to: " + Shown(path)}));
  EXPECT_EQ(ReadFile(path), chunks[2]);
}

TEST_F(BlockTest, ExportChunkReportsAFileThatCannotBeWritten) {
  // A file standing at the export folder's path, so the chunk file cannot be created inside it.
  asrkit::testing::WriteFile(folder, Bytes{1});  // a file where the folder should be
  SelectRow(1);
  Click("BlockToFile");
  const Lines lines = LogFrom(start);
  ASSERT_EQ(lines.size(), 1U);
  // Only the absence of the success line is checked, not the wording of the error.
  EXPECT_FALSE(lines[0].starts_with("Chunk saved to: ")) << lines[0];
}

TEST_F(BlockTest, ExportAllCancelledDoesNothing) {
  // Answering no: no line is logged and no folder is made; the question's text and caption are
  // checked as well.
  dialogs.AnswerBox(false);
  Click("AllBlocksToFile");
  EXPECT_EQ(LogCount(), start);
  EXPECT_FALSE(std::filesystem::exists(folder));
  const toolkit::DialogRequest& box = dialogs.Asked().back();
  EXPECT_EQ(box.text,
            "All chunks of data contained in this file will be saved to a new folder. Do you want "
            "to continue?");
  EXPECT_EQ(box.caption, "Saving Chunks");
}

TEST_F(BlockTest, ExportAllWritesEveryChunkFile) {
  dialogs.AnswerBox(true);
  Click("AllBlocksToFile");
  // The trailing spaces are part of the expected lines.
  EXPECT_EQ(LogFrom(start), (Lines{"Saving chunks...                ", "Saved.     "}));
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(
        ReadFile(asrkit::testing::NativePath(folder + "/BLOCK." + std::to_string(i + 1) + ".bin")),
        chunks[i]);
  }
  // Max is the chunk count, 3, and the bar ends at 2, the last chunk's zero-based index.
  EXPECT_EQ(form->ProgressBar1->Max(), 3);
  EXPECT_EQ(form->ProgressBar1->Position(), 2);
}

TEST_F(BlockTest, ExportAllIntoAFileInsteadOfAFolderSaysSoOnceAndNotSaved) {
  asrkit::testing::WriteFile(folder, Bytes{1});
  dialogs.AnswerBox(true);
  Click("AllBlocksToFile");
  const Lines lines = LogFrom(start);
  // One failure line for the folder, not one for each chunk file.
  ASSERT_EQ(lines.size(), 2U) << Joined(lines);
  EXPECT_EQ(lines.front(), "Saving chunks...                ");
  EXPECT_TRUE(Contains(lines.back(), Shown(folder))) << lines.back();
}

// Folders stand where two chunk files should go: each file that fails is
// named, and the summary does not claim the export was saved.
TEST_F(BlockTest, ExportAllReportsEachFailedFileAndDoesNotClaimSaved) {
  // Directories named like chunk files 2 and 3 make those writes fail while BLOCK.1.bin is still
  // written.
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(asrkit::testing::NativePath(folder + "/BLOCK.2.bin"));
  std::filesystem::create_directory(asrkit::testing::NativePath(folder + "/BLOCK.3.bin"));
  dialogs.AnswerBox(true);
  Click("AllBlocksToFile");
  const Lines lines = LogFrom(start);
  ASSERT_EQ(lines.size(), 4U) << Joined(lines);
  EXPECT_TRUE(Contains(lines[1], "BLOCK.2.bin")) << lines[1];
  EXPECT_TRUE(Contains(lines[2], "BLOCK.3.bin")) << lines[2];
  // Four lines: the start line, a line for each failed file and the summary for 2 failures out of
  // 3.
  EXPECT_EQ(lines.back(), asrkit::msg::ExportAllFailedLine(2, 3));
}

// "...asr" leaves ".." as the export folder's name, the folder above: each
// export refuses with one line and writes nothing anywhere.
TEST_F(WindowTest, ExportsOfAnArchiveNamedDotDotAreRefusedWithOneLine) {
  std::filesystem::create_directory(dir.path() / "sub");
  const std::string archive =
      Write("sub/...asr", Archive({ResourceChunk("rock.tga", Payload("DDS ", 8))}));
  Open(archive);
  SelectRow(1);
  // Counts entries of dir and sub together: 2 means sub in dir and the archive in sub, with
  // nothing else written.
  const auto listing = [this] {
    namespace fs = std::filesystem;
    return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()) +
           std::distance(fs::directory_iterator(dir.path() / "sub"), fs::directory_iterator());
  };
  for (const char* button : {"BlockToFile", "AllBlocksToFile", "SaveDataButton"}) {
    SCOPED_TRACE(button);
    const int before = LogCount();
    // Only Export All asks first; answering yes lets it reach the refusal, and it logs its start
    // line before the refusal, hence 2 lines against 1.
    if (std::string_view(button) == "AllBlocksToFile") dialogs.AnswerBox(true);
    Click(button);
    const Lines lines = LogFrom(before);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(Contains(lines.back(), Shown(archive))) << lines.back();
    EXPECT_EQ(lines.size(), std::string_view(button) == "AllBlocksToFile" ? 2U : 1U);
    EXPECT_EQ(listing(), 2) << "only sub and the archive";
  }
}

// Row 2 is the 20-byte WXYZ chunk; after the cancel its size must still be 20.
TEST_F(BlockTest, ImportChunkCancelledLeavesTheChunk) {
  SelectRow(2);
  dialogs.CancelFile("BlockFromFileDialog");
  Click("BlockFromFile");
  EXPECT_EQ(LogFrom(start), (Lines{"Loading RSCF chunk...", "Cancelled!"}));
  EXPECT_EQ(form->State.ChunkSizes[1], 20);
}

// The log says "Loading RSCF chunk..." even though row 2 holds a plain chunk.
TEST_F(BlockTest, ImportChunkReplacesTheChunkAndRefillsTheList) {
  const Bytes replacement = ResourceChunk("snd\\boom.wav", Payload("RIFF", 16));
  const std::string path = Write("new.bin", replacement);
  SelectRow(2);
  dialogs.AcceptFile("BlockFromFileDialog", path);
  Click("BlockFromFile");
  EXPECT_EQ(LogFrom(start),
            (Lines{"Loading RSCF chunk...", "Chunk loaded: 2   chunks " + Shown(path)}));
  EXPECT_EQ(dialogs.Asked().back().filter, form->BlockFromFileDialog->Filter);
  // The columns: number, type, kind, name, size and an empty last cell.
  EXPECT_EQ(Row(2), (Lines{"2", "RSCF", "WAV File", "snd\\boom.wav",
                           std::to_string(replacement.size()), ""}));
  // A resource chunk replaced by a plain one loses its kind and name.
  const std::string plain = Write("plain.bin", PlainChunk("ABCD", 16));
  SelectRow(1);
  dialogs.AcceptFile("BlockFromFileDialog", plain);
  Click("BlockFromFile");
  EXPECT_EQ(Log().back(), "Chunk loaded: 1   chunks " + Shown(plain));
  EXPECT_EQ(Row(1), (Lines{"1", "ABCD", "", "", "16", ""}));
}

TEST_F(BlockTest, ImportChunkRefusesAFileItCannotTakeWithOneLine) {
  SelectRow(3);
  // The file does not exist: two lines, the second ending with its path, and row 3 left as it was.
  dialogs.AcceptFile("BlockFromFileDialog", dir / "missing.bin");
  Click("BlockFromFile");
  const Lines lines = LogFrom(start);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "Loading RSCF chunk...");
  EXPECT_TRUE(lines[1].ends_with(Shown(dir / "missing.bin"))) << lines[1];
  EXPECT_EQ(Row(3), (Lines{"3", "QRST", "", "", "12", ""}));
  EXPECT_EQ(form->State.ChunkSizes[2], 12);
}

}  // namespace
}  // namespace guitest
