// The export folder: always a folder of its own beside the archive, a folder
// that cannot be used said once, and long paths taken as they are.
#include "export_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "archive_builder.h"
#include "archive_state.h"
#include "chunk_file.h"
#include "payload_file.h"
#include "state_helpers.h"

namespace asrkit {
namespace {

namespace fs = std::filesystem;
using testing::PrintTo;

struct NameCase {
  std::string name;
  // The archive's base name; the test combines it with "/data/" and ".asr" to build the path the
  // message must name.
  std::string archive_name;  // the base name, without extension
  PathStyle style;
  // Whether CheckExportFolderName is expected to refuse this name.
  bool refused;
};

class ExportFolderNameTest : public ::testing::TestWithParam<NameCase> {};

// The state is filled in by hand and no file exists, so the check works on the name parts alone.
TEST_P(ExportFolderNameTest, RefusesANameThatIsNoFolderOfItsOwn) {
  const NameCase& c = GetParam();
  ArchiveState state;
  state.ArchiveDir = "/data/";
  state.ArchiveName = c.archive_name;
  state.ArchiveExt = ".asr";
  const Status status = CheckExportFolderName(state, c.style);
  EXPECT_EQ(!status.ok(), c.refused) << status.message();
  if (c.refused) {
    EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
    // The refusal message must hold the full archive path: directory, base name and extension.
    EXPECT_NE(status.message().find("/data/" + c.archive_name + ".asr"), std::string::npos)
        << "names the archive: " << status.message();
  }
}

constexpr auto kPosix = PathStyle::kPosix;
constexpr auto kWin = PathStyle::kWindows;

// POSIX refuses only "", "." and "..", which name the archive's own folder or its parent. Under
// Windows, any name made only of dots and blanks trims to empty and is refused too, while
// "level1." trims to level1 and passes.
INSTANTIATE_TEST_SUITE_P(Names, ExportFolderNameTest,
                         ::testing::Values(NameCase{"PosixEmpty", "", kPosix, true},
                                           NameCase{"PosixDot", ".", kPosix, true},
                                           NameCase{"PosixDotDot", "..", kPosix, true},
                                           NameCase{"PosixThreeDots", "...", kPosix, false},
                                           NameCase{"PosixBlank", " ", kPosix, false},
                                           NameCase{"PosixHidden", ".level1", kPosix, false},
                                           NameCase{"PosixPlain", "level1", kPosix, false},
                                           NameCase{"WindowsEmpty", "", kWin, true},
                                           NameCase{"WindowsDotDot", "..", kWin, true},
                                           // Windows trims trailing dots and blanks.
                                           NameCase{"WindowsThreeDots", "...", kWin, true},
                                           NameCase{"WindowsDotsAndBlanks", ". .", kWin, true},
                                           NameCase{"WindowsBlank", " ", kWin, true},
                                           NameCase{"WindowsTrailingDot", "level1.", kWin, false},
                                           NameCase{"WindowsPlain", "level1", kWin, false}),
                         testing::CaseName<NameCase>);

struct Exporter {
  std::string name;
  // Runs one export on the state and returns the Status to check.
  std::function<Status(const ArchiveState&)> run;
};

const Exporter kExporters[] = {
    {"ExportChunk", [](const ArchiveState& state) { return ExportChunk(state, 0).status; }},
    {"ExportAll",
     [](const ArchiveState& state) {
       // Here the failure must come from the folder: any per-file report fails the test, nothing
       // may count as written, and result.folder is the status returned.
       const ExportAllResult result = ExportAllChunks(
           state, NoProgress(),
           [](const Status& status) { ADD_FAILURE() << "reported a file: " << status.message(); });
       EXPECT_EQ(result.written, 0);
       return result.folder;
     }},
    {"SaveToFile", [](const ArchiveState& state) { return ExportPayload(state, 1).status; }},
};

struct ArchiveCase {
  std::string name;
  std::string file;  // the archive's file name
};

// With the extension taken off, these leave "", "." and "..": the archive's
// own folder and the one above it.
const ArchiveCase kArchives[] = {
    {"NoName", ".asr"},
    {"Dot", "..asr"},
    {"DotDot", "...asr"},
};

// Every exporter is run against every name, with the archive placed in sub/. A ".." export folder
// would then be dir itself, and the listings of both directories show that nothing was written in
// either.
class UnsafeNameTest : public ::testing::TestWithParam<std::tuple<Exporter, ArchiveCase>> {};

TEST_P(UnsafeNameTest, RefusesAndWritesNothingAnywhere) {
  const auto& [exporter, archive] = GetParam();
  testing::TempDir dir;
  fs::create_directory(dir.path() / "sub");
  ArchiveState state;
  testing::OpenBytes(
      state, dir,
      testing::Archive({testing::PlainChunk("ABCD", 16),
                        testing::ResourceChunk("rock.tga", testing::Payload("DDS ", 8))}),
      "sub/" + archive.file);
  const Status status = exporter.run(state);
  EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed) << status.message();
  EXPECT_NE(status.message().find(archive.file), std::string::npos) << status.message();
  EXPECT_EQ(testing::Listing(dir.path()), std::set<std::string>{"sub"});
  EXPECT_EQ(testing::Listing(dir.path() / "sub"), std::set<std::string>{archive.file});
}

INSTANTIATE_TEST_SUITE_P(Exports, UnsafeNameTest,
                         ::testing::Combine(::testing::ValuesIn(kExporters),
                                            ::testing::ValuesIn(kArchives)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

TEST(PrepareExportFolderTest, CreatesTheFolderBesideTheArchive) {
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, testing::Archive({testing::PlainChunk("ABCD", 16)}));
  const PathResult folder = PrepareExportFolder(state);
  ASSERT_TRUE(folder.status.ok()) << folder.status.message();
  // The folder is dir/level1/ with a trailing separator, and it is created on disk.
  EXPECT_EQ(folder.path, dir / "level1/");
  EXPECT_TRUE(fs::is_directory(dir.path() / "level1"));
  EXPECT_TRUE(PrepareExportFolder(state).status.ok()) << "an existing folder is fine";
}

// A path past Windows' old limit of 260: the export goes to the folder beside
// the archive, not to one named by a cut path. Windows takes such a path in
// the long form only.
TEST(LongPathTest, ExportsBesideTheArchive) {
  testing::TempDir dir;
#ifdef _WIN32
  const std::string root = "\\\\?\\" + testing::Utf8(fs::absolute(dir.path()));
#else
  const std::string root = testing::Utf8(dir.path());
#endif
  std::string deep = root;
  for (const char letter : {'a', 'b', 'c'}) {
    deep += kNativeSeparator + std::string(100, letter);
  }
  // Three components of 100 letters each push the path past 300 characters.
  ASSERT_GT(deep.size(), 300U);
  fs::create_directories(testing::PathOf(deep));
  const std::string archive = deep + kNativeSeparator + "level1.asr";
  const testing::Bytes chunk = testing::ResourceChunk("rock.tga", testing::Payload("DDS ", 8));
  testing::WriteFile(archive, testing::Archive({chunk}));

  ArchiveState state;
  ASSERT_TRUE(OpenArchive(state, archive).ok());
  const std::string folder = deep + kNativeSeparator + "level1" + kNativeSeparator;
  // The folder sits beside the archive in the deep directory, named by the archive's base name.
  EXPECT_EQ(ExportFolder(state), folder);
  const PathResult exported = ExportChunk(state, 0);
  ASSERT_TRUE(exported.status.ok()) << exported.status.message();
  EXPECT_EQ(exported.path, folder + "BLOCK.1.bin");
  EXPECT_EQ(testing::ReadFile(exported.path), chunk);
  const PathResult payload = ExportPayload(state, 0);
  ASSERT_TRUE(payload.status.ok()) << payload.status.message();
  // The expected payload file name is rock.dds for the rock.tga entry with a "DDS " payload.
  EXPECT_EQ(payload.path, folder + "rock.dds");
  // One by one: a recursive removal does not take the long form on Windows.
  std::error_code ignored;
  // Removal goes files first, then the emptied folder, then the archive. Errors are ignored, so
  // cleanup never fails the test.
  for (const std::string& made : {folder + "BLOCK.1.bin", folder + "rock.dds", folder, archive}) {
    fs::remove(testing::PathOf(made), ignored);
  }
  // Each pass removes the innermost directory and then cuts the last component off at its
  // separator, stopping at root.
  for (; deep.size() > root.size(); deep.resize(deep.rfind(kNativeSeparator))) {
    fs::remove(testing::PathOf(deep), ignored);
  }
}

}  // namespace
}  // namespace asrkit
