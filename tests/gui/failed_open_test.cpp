// A file that does not open, by every way of opening it, leaves the window
// as it was: the archive shown stays open and usable, with its title, rows,
// buttons, edits and previews, and Save As writes that archive.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <system_error>
#include <tuple>

#include "open_archive.h"
#include "shrinking_file.h"
#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;
using asrkit::testing::ResourceChunk;
using asrkit::testing::TempDir;
using asrkit::testing::ToBytes;
using asrkit::testing::WriteFile;

// How a file comes to be opened.
enum class Way { kOpenButton, kDrop, kCommandLine };

struct WayCase {
  const char* name;
  Way way;
};

// A file that does not open; empty when this machine cannot make one.
struct FailureCase {
  const char* name;
  std::function<std::string(const TempDir& dir)> make;
};

void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

std::string WriteBytes(const TempDir& dir, const char* name, const Bytes& bytes) {
  const std::string path = dir / name;
  WriteFile(path, bytes);
  return path;
}

const WayCase kWays[] = {
    {"OpenButton", Way::kOpenButton},
    {"Drop", Way::kDrop},
    {"CommandLine", Way::kCommandLine},
};

const FailureCase kFailures[] = {
    {"Missing", [](const TempDir& dir) { return dir / "gone.asr"; }},
    {"Folder",
     [](const TempDir& dir) {
       const std::string path = dir / "folder.asr";
       std::filesystem::create_directory(asrkit::testing::PathOf(path));
       return path;
     }},
    {"Empty", [](const TempDir& dir) { return WriteBytes(dir, "empty.asr", {}); }},
    {"UnrecognisedHeader",
     [](const TempDir& dir) {
       return WriteBytes(dir, "other.asr", ToBytes("Not an Asura archive"));
     }},
    {"Compressed",
     [](const TempDir& dir) { return WriteBytes(dir, "packed.asr", ToBytes("AsuraCmpZZZZZZZZ")); }},
    {"ChunkLengthBelowEight",
     [](const TempDir& dir) {
       Bytes bytes = Archive({PlainChunk("ABCD", 16), PlainChunk("EFGH", 16)});
       bytes[24 + 4] = 4;  // the second chunk, at offset 24, claims a length of 4
       return WriteBytes(dir, "short-chunk.asr", bytes);
     }},
    {"ChunkPastTheEnd",
     [](const TempDir& dir) {
       Bytes bytes = Archive({PlainChunk("ABCD", 16)});
       bytes[8 + 5] = 1;  // a length of 272 in a file of 28 bytes
       return WriteBytes(dir, "cut.asr", bytes);
     }},
    {"ShortRead", [](const TempDir&) { return asrkit::testing::ShrinkingFile(); }},
    {"TwoGibibytes",
     [](const TempDir& dir) -> std::string {
       // Sparse: it costs no disk. 2^31 bytes is the first size out of range.
       const std::string path = WriteBytes(dir, "huge.asr", {});
       std::error_code error;
       std::filesystem::resize_file(asrkit::testing::PathOf(path), std::uintmax_t{1} << 31, error);
       return error ? std::string() : path;
     }},
};

class FailedOpenTest : public WindowTest,
                       public ::testing::WithParamInterface<std::tuple<WayCase, FailureCase>> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    chunks = {ResourceChunk("tex\\rock.tga", Payload("DDS ", 40)), PlainChunk("WXYZ", 20),
              ResourceChunk("snd\\boom.wav", Payload("RIFF", 16))};
    archive = Write("good.asr", Archive(chunks));
  }

  void OpenBy(Way way, const std::string& path) {
    switch (way) {
      case Way::kOpenButton:
        Open(path);
        return;
      case Way::kDrop:
        // On the window, away from the rows, which take a file as a chunk.
        ASSERT_TRUE(ui::DropFiles(*form, {path}, form->GroupAsr->BoundsRect().CenterPoint()));
        return;
      case Way::kCommandLine:
        form->OpenFile(path);
        return;
    }
  }

  // The row a chunk of the good archive is listed in.
  Lines ListedRow(int row, const char* kind, const char* name) const {
    const Bytes& chunk = chunks[static_cast<std::size_t>(row - 1)];
    return {std::to_string(row),
            std::string(chunk.begin(), chunk.begin() + 4),
            kind,
            name,
            std::to_string(chunk.size()),
            ""};
  }

  std::vector<const std::uint8_t*> Blocks() const {
    std::vector<const std::uint8_t*> blocks;
    for (int i = 0; i < form->State.ChunkCount; ++i) {
      blocks.push_back(asrkit::ChunkBytes(form->State, i).data());
    }
    return blocks;
  }

  std::vector<Bytes> chunks;
  std::string archive;
};

TEST_P(FailedOpenTest, LeavesTheArchiveShownOpenAndSavable) {
  const auto& [way, failure] = GetParam();
  const std::string path = failure.make(dir);
  if (path.empty()) GTEST_SKIP() << "no such file can be made here";
  asrkit::ArchiveState model;
  const asrkit::Status refusal = asrkit::OpenArchive(model, path);
  ASSERT_FALSE(refusal.ok()) << path;

  Open(archive);
  SelectRow(2);
  const std::string title = form->Caption();
  const std::vector<const std::uint8_t*> blocks = Blocks();
  const std::uint64_t table = form->TableId();
  const int before = LogCount();
  // Rows 1 and 3 are not read before the failed open: a row the list has not
  // yet filled is filled from the table it was listed from.
  OpenBy(way.way, path);

  EXPECT_EQ(LogFrom(before), Then({"Opening file..."}, ModelOpenLines(path)));
  EXPECT_EQ(Log().back(), Shown(refusal.message())) << "the reason comes last";
  EXPECT_EQ(form->Caption(), title);
  ASSERT_EQ(form->Tabela->RowCount(), 4);
  EXPECT_EQ(Row(1), ListedRow(1, "DDS File", "tex\\rock.tga"));
  EXPECT_EQ(Row(2), ListedRow(2, "", ""));
  EXPECT_EQ(Row(3), ListedRow(3, "WAV File", "snd\\boom.wav"));
  EXPECT_EQ(form->Tabela->Row(), 2);
  EXPECT_EQ(form->ProgressBar1->Max(), 3);
  EXPECT_EQ(form->ProgressBar1->Position(), 2);
  for (TButton* button : CommandButtons()) EXPECT_TRUE(button->Enabled()) << button->Name();
  EXPECT_TRUE(form->State.TableBuilt);
  EXPECT_FALSE(form->State.ImageLoaded) << "nothing of the refused file is held";
  EXPECT_EQ(form->State.ChunkCount, 3);
  EXPECT_EQ(Blocks(), blocks) << "the very blocks of the open";
  EXPECT_EQ(form->TableId(), table) << "previews of the archive still act on it";

  // The commands work on it: the export folder is still the archive's.
  Click("BlockToFile");
  EXPECT_EQ(ReadFile(dir / "good/BLOCK.2.bin"), chunks[1]);
  // Save As offers the archive shown and writes it.
  const std::string copy = dir / "copy.asr";
  dialogs.AnswerBox(true);
  dialogs.AcceptFile("SaveFileDialog", copy);
  Click("SaveButton");
  EXPECT_EQ(dialogs.Asked().back().fileName, archive);
  EXPECT_EQ(Log().back(), "Saved.");
  EXPECT_EQ(ReadFile(copy), ReadFile(archive));
}

INSTANTIATE_TEST_SUITE_P(WaysAndFailures, FailedOpenTest,
                         ::testing::Combine(::testing::ValuesIn(kWays),
                                            ::testing::ValuesIn(kFailures)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

using FailedFirstOpenTest = WindowTest;

// Nothing shown yet, as at start with a file named on the command line.
TEST_F(FailedFirstOpenTest, LeavesTheWindowAsItStarted) {
  const std::string title = form->Caption();
  const std::string path = Write("packed.asr", ToBytes("AsuraCmpZZZZZZZZ"));
  form->OpenFile(path);
  EXPECT_EQ(Log(), Then({"Opening file..."}, ModelOpenLines(path)));
  EXPECT_EQ(form->Caption(), title);
  EXPECT_EQ(form->Tabela->RowCount(), 2);
  for (TButton* button : CommandButtons()) EXPECT_FALSE(button->Enabled()) << button->Name();
  EXPECT_FALSE(form->State.TableBuilt);
  EXPECT_FALSE(form->State.ImageLoaded);
  EXPECT_EQ(form->OpenFileDialog->FileName, "");
}

}  // namespace
}  // namespace guitest
