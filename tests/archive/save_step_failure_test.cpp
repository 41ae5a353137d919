// A save whose step fails after the backup says where the old and the new
// content are, and keeps the archive's name holding one of them whole; and
// the temporary files a killed save or export leaves are cleared by the next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>

#include "archive_builder.h"
#include "archive_writer.h"
#include "chunk_file.h"
#include "file_io.h"
#include "path_parts.h"
#include "scoped_file_step_hook.h"
#include "state_helpers.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using testing::PrintTo;

const Bytes kEarlier = Archive({PlainChunk("1ST!", 16)});
const Bytes kOld = Archive({PlainChunk("OLD!", 24)});
const Bytes kNew = Archive({PlainChunk("NEW!", 40)});

enum class Before { kNoFile, kNoBackup, kBackup };

struct StepCase {
  std::string name;
  FileStep step;
  Before before;
  bool archive_is_new;            // what the archive's name holds afterwards
  std::vector<std::string> said;  // parts of the message; "{A}" the archive, "{B}" its backup
};

class FailedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FailedStepTest, SaysWhereTheContentIsAndKeepsTheNameWhole) {
  const StepCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "level1.asr";
  const std::string backup = BackupName(path);
  if (c.before != Before::kNoFile) WriteFile(path, kOld);
  if (c.before == Before::kBackup) WriteFile(backup, kEarlier);
  ScopedHook hook([&](FileStep step, const std::string&) {
    return step == c.step ? StepOutcome::kFail : StepOutcome::kProceed;
  });
  ArchiveState state;
  BuildTable(state, {PlainChunk("NEW!", 40)});
  const Status status = SaveArchive(state, path);

  EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
  for (std::string part : c.said) {
    if (const auto at = part.find("{A}"); at != std::string::npos) part.replace(at, 3, path);
    if (const auto at = part.find("{B}"); at != std::string::npos) part.replace(at, 3, backup);
    EXPECT_THAT(status.message(), HasSubstr(part));
  }
  std::set<std::string> names;
  if (c.archive_is_new || c.before != Before::kNoFile) {
    EXPECT_EQ(ReadFile(path), c.archive_is_new ? kNew : kOld);
    names.insert("level1.asr");
  }
  if (c.before == Before::kBackup) {
    EXPECT_EQ(ReadFile(backup), kEarlier) << "an earlier backup is never touched";
    names.insert("level1.asr.backup");
  } else if (c.archive_is_new && c.before == Before::kNoBackup) {
    EXPECT_EQ(ReadFile(backup), kOld);
    names.insert("level1.asr.backup");
  }
  EXPECT_EQ(Listing(dir.path()), names) << "no temporary file; a backup only with the new file";
}

const StepCase kSteps[] = {
    {"CreateTemporary", FileStep::kCreateTemporary, Before::kNoBackup, false, {"Cannot write {A}"}},
    {"Replace",
     FileStep::kReplace,
     Before::kNoBackup,
     false,
     {"{A} still holds the old content", "the new content was not saved"}},
    {"ReplaceOverEarlierBackup",
     FileStep::kReplace,
     Before::kBackup,
     false,
     {"{A} still holds the old content"}},
    {"ReplaceNewName", FileStep::kReplace, Before::kNoFile, false, {"Cannot write {A}"}},
// Windows keeps a folder's entries on disk by itself: there is no folder to sync.
#ifndef _WIN32
    {"SyncFolder",
     FileStep::kSyncFolder,
     Before::kNoBackup,
     true,
     {"could not sync", "{A} holds the new content and {B} the old"}},
    {"SyncFolderWithEarlierBackup",
     FileStep::kSyncFolder,
     Before::kBackup,
     true,
     {"{A} holds the new content and {B} the content from before an earlier save"}},
    {"SyncFolderNewName",
     FileStep::kSyncFolder,
     Before::kNoFile,
     true,
     {"{A} holds the new content"}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Steps, FailedStepTest, ::testing::ValuesIn(kSteps), CaseName<StepCase>);

// Temporary files carry the archive's name, so a person can tell whose they
// are, and a writer that is gone leaves them to the next save of that name.
TEST(LeftoverTemporaryTest, ASaveRemovesTheLeftoversOfItsNameButNotALiveWritersFile) {
  TempDir dir;
  const std::string path = dir / "level1.asr";
  WriteFile(path, kOld);
  WriteFile(dir / ".level1.asr.asrkit-dead01", Bytes(100, 1));
  WriteFile(dir / ".other.asr.asrkit-dead02", Bytes(100, 2));
  WriteFile(dir / ".level1.asr.asrkit-notours", Bytes(100, 3));
  // A live writer that had to name its file.
  ScopedHook hook([](FileStep step, const std::string&) {
    return step == FileStep::kCreateTemporary ? StepOutcome::kUnsupported : StepOutcome::kProceed;
  });
  AtomicFileWriter live;
  ASSERT_TRUE(live.Begin(dir / "other.asr").ok());
  const std::set<std::string> before = Listing(dir.path());

  ArchiveState state;
  BuildTable(state, {PlainChunk("NEW!", 40)});
  ASSERT_TRUE(SaveArchive(state, path).ok());
  std::set<std::string> expected = before;
  expected.erase(".level1.asr.asrkit-dead01");
  expected.insert("level1.asr.backup");
  EXPECT_EQ(Listing(dir.path()), expected)
      << "only this archive's leftovers go; another's and a name that is not ours stay";

  ASSERT_TRUE(SaveArchive(state, dir / "other.asr").ok());
  expected = Listing(dir.path());
  EXPECT_FALSE(expected.contains(".other.asr.asrkit-dead02"));
  EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                          [](const std::string& name) { return name.starts_with(".other.asr"); }),
            1)
      << "the live writer's file stays";
}

#ifndef _WIN32
// Runs `work` in a child that stops dead afterwards, as a killed process
// would: no destructor runs.
void InAChildThatDies(const std::function<void()>& work) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

class AbandonedTemporaryTest : public ::testing::TestWithParam<bool> {};

TEST_P(AbandonedTemporaryTest, TheNextSaveRemovesWhatADeadWriterLeft) {
  const bool named = GetParam();
  TempDir dir;
  const std::string path = dir / "level1.asr";
  WriteFile(path, kOld);
  ScopedHook hook([&](FileStep step, const std::string&) {
    return step == FileStep::kCreateTemporary && named ? StepOutcome::kUnsupported
                                                       : StepOutcome::kProceed;
  });
  const Bytes half = Bytes(1000, 7);
  InAChildThatDies([&] {
    static AtomicFileWriter writer;  // never destroyed, as in a killed process
    if (writer.Begin(path, ".backup").ok()) writer.Write(half);
  });
  std::set<std::string> left = Listing(dir.path());
  left.erase("level1.asr");
  if (!named) {
    EXPECT_TRUE(left.empty()) << "a file without a name leaves nothing";
  } else {
    ASSERT_EQ(left.size(), 1U);
    EXPECT_THAT(*left.begin(), ::testing::StartsWith(".level1.asr.asrkit-"));
  }

  // A live writer's file stays while another save runs beside it.
  AtomicFileWriter live;
  ASSERT_TRUE(live.Begin(dir / "level1.asr").ok());
  ASSERT_TRUE(live.Write(kNew).ok());
  ArchiveState state;
  BuildTable(state, {PlainChunk("NEW!", 40)});
  ASSERT_TRUE(SaveArchive(state, path).ok());
  const std::size_t live_files = named ? 1 : 0;
  EXPECT_EQ(Listing(dir.path()).size(), 2 + live_files) << "the archive, its backup, the live one";
  ASSERT_TRUE(live.Commit().ok());
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"level1.asr", "level1.asr.backup"}));
  EXPECT_EQ(ReadFile(path), kNew);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, AbandonedTemporaryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

TEST(AbandonedExportTest, TheNextExportAllRemovesAHiddenFolderADeadWriterLeft) {
  TempDir dir;
  ArchiveState state;
  BuildTable(state, {PlainChunk("ONE!", 100), PlainChunk("TWO!", 60)}, dir.AsFolder());
  InAChildThatDies([&] {
    static FolderWriter writer;  // never destroyed, as in a killed process
    writer.Begin(ExportFolder(state));
    writer.Write(ChunkFileName(0), ChunkBytes(state, 0));
  });
  const std::set<std::string> left = Listing(dir.path());
  ASSERT_EQ(left.size(), 1U) << "no export folder under its own name";
  EXPECT_THAT(*left.begin(), ::testing::StartsWith(".level1.asrkit-"));

  const ExportAllResult result = ExportAllChunks(state, NoProgress(), [](const Status&) {});
  EXPECT_EQ(result.written, 2);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"level1"});
  EXPECT_EQ(Listing(dir / "level1"), (std::set<std::string>{"BLOCK.1.bin", "BLOCK.2.bin"}));
}
#endif

}  // namespace
}  // namespace asrkit::testing
