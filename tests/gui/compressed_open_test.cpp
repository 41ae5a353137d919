// The window on archives in the zlib wrappers: opened as the plain archive
// they hold with one more log line, saved back in the same wrapper, or in the
// form Save As's file type chooses, which the archive keeps from then on.
#include <algorithm>

#include "archive_wrapper.h"
#include "open_archive.h"
#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;

const Bytes kPlain = Archive({PlainChunk("AAAA", 150000), PlainChunk("BBBB", 40)});

struct Wrapped {
  std::string name;
  Bytes file;
};

class CompressedOpenTest : public WindowTest, public ::testing::WithParamInterface<Wrapped> {};

TEST_P(CompressedOpenTest, OpensWithTheWrapperSaidAndSaveAsKeepsIt) {
  const Bytes& file = GetParam().file;
  const std::string path = Write("level1.asr", file);
  const int start = LogCount();
  Open(path);
  const Lines lines = LogFrom(start);
  const std::string said =
      "Compressed (" + GetParam().name +
      "): " + asrkit::GroupedDigits(static_cast<std::int64_t>(file.size())) + " bytes, " +
      asrkit::GroupedDigits(static_cast<std::int64_t>(kPlain.size())) + " inflated";
  EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << said;
  EXPECT_EQ(lines.back(), "Found 2 Chunks of data");
  EXPECT_EQ(form->State.ChunkCount, 2);

  dialogs.AnswerBox(true);
  dialogs.AcceptFile("SaveFileDialog", path);
  Click("SaveButton");
  EXPECT_EQ(LogFrom(LogCount() - 1), (Lines{"Saved."}));
  const Bytes saved = ReadFile(path);
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 8), GetParam().name);
  EXPECT_EQ(asrkit::testing::Unwrapped(saved), kPlain);
  EXPECT_EQ(ReadFile(path + ".backup"), file);
}

INSTANTIATE_TEST_SUITE_P(Wrappers, CompressedOpenTest,
                         ::testing::Values(Wrapped{"AsuraZlb", asrkit::testing::ZlbWrapped(kPlain)},
                                           Wrapped{"AsuraZbb",
                                                   asrkit::testing::ZbbWrapped(kPlain, 64 * 1024)}),
                         [](const auto& info) { return info.param.name; });

// ---- Save As in another form ----------------------------------------------------

// The save dialog's file types, by their place in its filter.
constexpr int kAsOpened = 1;
constexpr int kUncompressed = 2;
constexpr int kZlb = 3;
constexpr int kZbb = 4;
constexpr int kAllFiles = 5;

// The first eight bytes of a file, which name its form.
std::string HeaderOf(const Bytes& file) {
  return std::string(file.begin(), file.begin() + std::min<std::size_t>(file.size(), 8));
}

Bytes InForm(const std::string& header, const Bytes& plain) {
  if (header == "AsuraZlb") return asrkit::testing::ZlbWrapped(plain);
  if (header == "AsuraZbb") return asrkit::testing::ZbbWrapped(plain, 64 * 1024);
  return plain;
}

struct FormCase {
  std::string opened;   // the header of the file opened
  int filterIndex;      // the file type chosen in the save dialog
  std::string written;  // the header of the file Save As writes
};

std::string CaseName(const FormCase& c) {
  const auto word = [](const std::string& header) {
    return header == "Asura   " ? std::string("Plain") : header.substr(5);
  };
  static const char* const kTypes[] = {"", "AsOpened", "Uncompressed", "Zlb", "Zbb", "AllFiles"};
  return word(c.opened) + "SavedAs" + kTypes[c.filterIndex];
}

class SaveAsFormTest : public WindowTest, public ::testing::WithParamInterface<FormCase> {
 protected:
  // Save As to `name` with the file type `filterIndex`; the lines it logged.
  Lines SaveAs(const std::string& path, int filterIndex) {
    const int start = LogCount();
    dialogs.AnswerBox(true);
    dialogs.AcceptFile("SaveFileDialog", path, filterIndex);
    Click("SaveButton");
    return LogFrom(start);
  }
};

TEST_P(SaveAsFormTest, WritesTheChosenFormWhichLaterSavesKeep) {
  const FormCase& c = GetParam();
  Open(Write("level1.asr", InForm(c.opened, kPlain)));
  ASSERT_EQ(form->State.ChunkCount, 2);

  const std::string first = dir / "first.asr";
  const Lines lines = SaveAs(first, c.filterIndex);
  EXPECT_EQ(dialogs.Asked().back().filterIndex, kAsOpened) << "the dialog offers as opened";
  const Bytes written = ReadFile(first);
  EXPECT_EQ(HeaderOf(written), c.written);
  EXPECT_EQ(asrkit::testing::Unwrapped(written), kPlain);
  asrkit::ArchiveState reopened;
  ASSERT_TRUE(asrkit::OpenArchive(reopened, first).ok());
  EXPECT_EQ(reopened.ChunkCount, 2);
  if (c.written == c.opened) {
    EXPECT_EQ(lines, (Lines{"Saving the file...", "Saved."}));
  } else {
    const std::string named = c.written == "Asura   " ? "uncompressed" : c.written;
    EXPECT_EQ(lines,
              (Lines{"Saving the file...", "Saved.", "The archive is " + named + " from now on"}));
  }

  // The window's archive is now in the form written: as opened writes it again.
  const std::string second = dir / "second.asr";
  EXPECT_EQ(SaveAs(second, kAsOpened), (Lines{"Saving the file...", "Saved."}));
  EXPECT_EQ(dialogs.Asked().back().filterIndex, kAsOpened);
  EXPECT_EQ(HeaderOf(ReadFile(second)), c.written);
  EXPECT_EQ(asrkit::testing::Unwrapped(ReadFile(second)), kPlain);
}

std::vector<FormCase> FormCases() {
  std::vector<FormCase> cases;
  for (const std::string opened : {"Asura   ", "AsuraZlb", "AsuraZbb"}) {
    cases.push_back({opened, kAsOpened, opened});
    cases.push_back({opened, kUncompressed, "Asura   "});
    cases.push_back({opened, kZlb, "AsuraZlb"});
    cases.push_back({opened, kZbb, "AsuraZbb"});
    cases.push_back({opened, kAllFiles, opened});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveAsFormTest, ::testing::ValuesIn(FormCases()),
                         [](const auto& info) { return CaseName(info.param); });

TEST_F(SaveAsFormTest, UndoneImportsAndAnotherFormSaveTogether) {
  Activate();
  const std::string path = Write("level1.asr", asrkit::testing::ZlbWrapped(kPlain));
  Open(path);
  SelectRow(2);
  dialogs.AcceptFile("BlockFromFileDialog", Write("new.bin", PlainChunk("NEWC", 16)));
  Click("BlockFromFile");
  const Bytes imported = Archive({PlainChunk("AAAA", 150000), PlainChunk("NEWC", 16)});

  const std::string zbb = dir / "zbb.asr";
  SaveAs(zbb, kZbb);
  EXPECT_EQ(HeaderOf(ReadFile(zbb)), "AsuraZbb");
  EXPECT_EQ(asrkit::testing::Unwrapped(ReadFile(zbb)), imported);

  // Undo goes back to the chunks as opened, not to the form: that stays.
  Key('Z', toolkit::ssCtrl);
  EXPECT_EQ(Row(2)[1], "BBBB");
  EXPECT_EQ(form->Caption(), "*" + Shown(path));
  SaveAs(path, kAsOpened);
  EXPECT_EQ(HeaderOf(ReadFile(path)), "AsuraZbb");
  EXPECT_EQ(asrkit::testing::Unwrapped(ReadFile(path)), kPlain);
  EXPECT_EQ(form->Caption(), Shown(path));
}

TEST_F(SaveAsFormTest, AFailedSaveLeavesTheFormAsItWas) {
  Open(Write("level1.asr", asrkit::testing::ZlbWrapped(kPlain)));
  const Lines lines = SaveAs(dir / "no-such-folder/out.asr", kUncompressed);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_NE(lines[1], "Saved.");
  EXPECT_TRUE(Contains(lines[1], "no-such-folder")) << lines[1];

  const std::string out = dir / "out.asr";
  EXPECT_EQ(SaveAs(out, kAsOpened), (Lines{"Saving the file...", "Saved."}));
  EXPECT_EQ(HeaderOf(ReadFile(out)), "AsuraZlb");
}

}  // namespace
}  // namespace guitest
