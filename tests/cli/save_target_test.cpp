// The import commands' save: through a link to its file, never onto a FIFO,
// device or folder, and never without the backup that is due.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>

#include "archive_builder.h"
#include "asrkit_runner.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;

// One -o target for import-chunk: setup makes the target inside the test's temporary folder and
// returns the path to pass.
struct OutCase {
  std::string name;
  std::function<std::string(const TempDir&)> setup;  // returns the -o argument
  std::string written;  // the file that gets the archive, relative; "" when refused
  std::string said;     // a part of the error when refused
};

void PrintTo(const OutCase& c, std::ostream* os) { *os << c.name; }

// import-chunk replaces chunk 2 of this two-chunk archive with kReplacement, so a successful save
// holds kChunks[0] followed by kReplacement.
const std::vector<Bytes> kChunks{PlainChunk("TXST", 40), PlainChunk("SDEV", 16)};
const Bytes kReplacement = PlainChunk("NEWC", 24);

// The cases depend on the platform: Windows tries its NUL device, other systems a link to a
// regular file, a FIFO and a link to /dev/null.
std::vector<OutCase> Cases() {
  std::vector<OutCase> cases{
      {"Folder",
       [](const TempDir& dir) {
         fs::create_directory(dir.path() / "out.asr");
         return dir / "out.asr";
       },
       "", "Is a directory"},
#ifdef _WIN32
      {"Device", [](const TempDir&) { return std::string("NUL"); }, "", "not a regular file"},
#else
      {"Link",
       [](const TempDir& dir) {
         // The link target already exists with other content, so saving through the link must also
         // back it up, as real.asr.backup beside it.
         WriteFile(dir / "real.asr", ToBytes("old"));
         // The relative target is resolved against the link's own folder, so the link points at
         // real.asr in the same temporary folder.
         fs::create_symlink("real.asr", dir.path() / "out.asr");
         return dir / "out.asr";
       },
       "real.asr", ""},
      {"Fifo",
       [](const TempDir& dir) {
         ::mkfifo((dir / "out.asr").c_str(), 0644);
         return dir / "out.asr";
       },
       "", "not a regular file but a FIFO"},
      {"LinkToDevice",
       [](const TempDir& dir) {
         // A link to a device is refused as a device, so the check follows the link before
         // deciding whether the target is a regular file.
         fs::create_symlink("/dev/null", dir.path() / "out.asr");
         return dir / "out.asr";
       },
       "", "not a regular file but a device"},
#endif
  };
  return cases;
}

class SaveTargetTest : public ::testing::TestWithParam<OutCase> {};

TEST_P(SaveTargetTest, ImportSavesThroughLinksAndRefusesSpecialFiles) {
  const OutCase& c = GetParam();
  TempDir dir;
  const std::string archive = dir / "level.asr";
  const Bytes original = Archive(kChunks);
  WriteFile(archive, original);
  WriteFile(dir / "new.bin", kReplacement);
  const std::string out = c.setup(dir);

  // The archive is checked afterwards in every case: -o must never write to the input archive,
  // whether the save succeeds or is refused.
  const CliResult result = RunAsrkit({"import-chunk", archive, "2", dir / "new.bin", "-o", out});
  EXPECT_EQ(ReadFile(archive), original);
  if (!c.written.empty()) {
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(ReadFile(dir / c.written), Archive({kChunks[0], kReplacement}));
    // The file is written through the link, which must stay a link rather than be replaced by a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(out)) << "the link stays a link";
    EXPECT_TRUE(fs::exists(dir / (c.written + ".backup")));
    return;
  }
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("asrkit: Cannot write " + out), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
  // A refused save still prints the line for the loaded chunk, which is the last line on stdout.
  EXPECT_EQ(Lines(result.out).back(), "Chunk loaded: 2   chunks " + (dir / "new.bin"));
}

INSTANTIATE_TEST_SUITE_P(Outputs, SaveTargetTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Windows limits the whole path to 260 characters, so only here is the name
// the limit.
#ifndef _WIN32
TEST(SaveBackupTest, ImportInPlaceRefusesWhenTheBackupNameIsTooLong) {
  TempDir dir;
  // The name is 246 + 4 = 250 characters and fits, but adding ".backup" makes 257, over the
  // 255-byte name limit of common file systems, so only the backup cannot be created.
  const std::string archive = dir / (std::string(246, 'n') + ".asr");
  const Bytes original = Archive(kChunks);
  WriteFile(archive, original);
  WriteFile(dir / "new.bin", kReplacement);

  const CliResult result = RunAsrkit({"import-chunk", archive, "2", dir / "new.bin"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("its backup " + archive + ".backup cannot be made"), std::string::npos)
      << result.err;
  EXPECT_EQ(ReadFile(archive), original);
  // Afterwards the folder still holds just two entries: no partial backup and no other file was
  // left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
      << "the archive and new.bin only";
}
#endif

}  // namespace
}  // namespace asrkit::testing
