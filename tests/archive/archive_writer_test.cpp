// Save As: the layout written, the backup rule, and failures that must leave
// the chosen file as it was with no temporary file behind.
#include "archive_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "archive_builder.h"
#include "archive_format.h"
#include "archive_state.h"
#include "path_parts.h"
#include "state_helpers.h"

namespace asrkit {
namespace {

using testing::PrintTo;

using testing::Archive;
using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::PlainChunk;
using testing::ToBytes;

// Bytes from index from up to, but not including, to.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST(SaveArchiveTest, HeaderBlocksByTableLengthAndTerminator) {
  testing::TempDir dir;
  // An 8-byte header, then 100 + 40 + 8 bytes of blocks, then a 4-byte terminator: 160 bytes in
  // all.
  const Bytes a = PlainChunk("AAAA", 100), b = PlainChunk("BBBB", 40), c = PlainChunk("CCCC", 8);
  ArchiveState state;
  testing::BuildTable(state, {a, b, c});
  testing::RecordingProgress progress;
  const std::string path = dir / "out.asr";
  ASSERT_TRUE(SaveArchive(state, path, progress).ok());

  const Bytes file = testing::ReadFile(path);
  ASSERT_EQ(file.size(), 160u);
  EXPECT_EQ(Slice(file, 0, 8), ToBytes("Asura   "));
  EXPECT_EQ(Slice(file, 8, 108), a);
  EXPECT_EQ(Slice(file, 108, 148), b);
  EXPECT_EQ(Slice(file, 148, 156), c);
  EXPECT_EQ(Slice(file, 156, 160), Bytes(4, 0));
  // The progress maximum is set once, to the chunk count.
  EXPECT_THAT(progress.maxima, ElementsAre(3));
  EXPECT_THAT(progress.positions, ElementsAre(0, 1, 2)) << "0-based: the bar ends at 2 of 3";
  EXPECT_EQ(testing::Listing(dir.path()), std::set<std::string>{"out.asr"})
      << "no backup for a new name, no temporary file";
}

TEST(SaveArchiveTest, EmptyTableGivesHeaderAndTerminator) {
  testing::TempDir dir;
  ArchiveState state;
  testing::RecordingProgress progress;
  ASSERT_TRUE(SaveArchive(state, dir / "empty.asr", progress).ok());
  // With no chunks, only the 8-byte header and the 4-byte terminator are left.
  EXPECT_EQ(testing::ReadFile(dir / "empty.asr"), Archive({}));
  EXPECT_EQ(testing::ReadFile(dir / "empty.asr").size(), 12u);
  // The maximum is 0 and no position is ever reported, since there is no chunk to step through.
  EXPECT_THAT(progress.maxima, ElementsAre(0));
  EXPECT_TRUE(progress.positions.empty());
}

// An opened archive's blocks lie back to back in the file's image and go out
// in long runs; replaced blocks, and a block put back as it was, break and
// rejoin those runs. More chunks than one gathered write takes.
TEST(SaveArchiveTest, OpenedArchiveWithBlocksReplacedHereAndThere) {
  testing::TempDir dir;
  std::vector<Bytes> chunks;
  // Lengths run from 8 to 44 as i%37 cycles, so runs of blocks in the image have varied sizes.
  for (std::int32_t i = 0; i < 3000; ++i) chunks.push_back(PlainChunk("PLAN", 8 + i % 37));
  ArchiveState state;
  testing::OpenBytes(state, dir, Archive(chunks));
  // 700 is a multiple of 7, so the loop below replaces this block, and then the kept view is put
  // back in its place.
  ByteBuffer kept = ShareBlock(state, 700);
  for (std::int32_t i = 0; i < 3000; i += 7) {
    chunks[static_cast<std::size_t>(i)] = PlainChunk("NEW!", 8 + i % 50);
    ReplaceBlock(state, i, ByteBuffer::CopyOf(chunks[static_cast<std::size_t>(i)]));
  }
  ReplaceBlock(state, 700, std::move(kept));
  // The expected list is restored to match, because the block put back is the opened original.
  chunks[700] = PlainChunk("PLAN", 8 + 700 % 37);
  ASSERT_TRUE(SaveArchive(state, dir / "out.asr").ok());
  EXPECT_EQ(testing::ReadFile(dir / "out.asr"), Archive(chunks));
}

// The table length decides what is written, not the length field inside.
TEST(SaveArchiveTest, WritesTableLengthEvenWhenLengthFieldDisagrees) {
  testing::TempDir dir;
  Bytes odd = PlainChunk("ODDS", 24);
  // Byte 4 is changed, so the length field no longer says 24; the file must still carry all 24
  // bytes of the block.
  odd[4] = 16;
  ArchiveState state;
  testing::BuildTable(state, {odd});
  ASSERT_TRUE(SaveArchive(state, dir / "out.asr").ok());
  EXPECT_EQ(testing::ReadFile(dir / "out.asr"), Archive({odd}));
}

TEST(SaveArchiveTest, BackupKeepsFirstContentOverTwoSaves) {
  testing::TempDir dir;
  const Bytes original = Archive({PlainChunk("ABCD", 40), PlainChunk("EFGH", 16)});
  ArchiveState state;
  // testing::OpenBytes is expected to have written and opened dir/level1.asr, the path saved over
  // below.
  testing::OpenBytes(state, dir, original);
  const std::string path = dir / "level1.asr";

  ReplaceBlock(state, 0, ByteBuffer::CopyOf(PlainChunk("SAV1", 12)));
  ASSERT_TRUE(SaveArchive(state, path).ok());
  const Bytes first_save = Archive({PlainChunk("SAV1", 12), PlainChunk("EFGH", 16)});
  EXPECT_EQ(testing::ReadFile(path), first_save);
  // The first save over the opened file copies the file's previous content to a .backup beside it.
  EXPECT_EQ(testing::ReadFile(path + ".backup"), original);

  ReplaceBlock(state, 1, ByteBuffer::CopyOf(PlainChunk("SAV2", 20)));
  ASSERT_TRUE(SaveArchive(state, path).ok());
  EXPECT_EQ(testing::ReadFile(path), Archive({PlainChunk("SAV1", 12), PlainChunk("SAV2", 20)}));
  EXPECT_EQ(testing::ReadFile(path + ".backup"), original)
      << "an existing backup is never replaced; the first save's content is gone";
  EXPECT_EQ(testing::Listing(dir.path()),
            (std::set<std::string>{"level1.asr", "level1.asr.backup"}));
}

TEST(SaveArchiveTest, NewNameMakesNoBackupAndLeavesOpenedFile) {
  testing::TempDir dir;
  const Bytes original = Archive({PlainChunk("ABCD", 40)});
  ArchiveState state;
  testing::OpenBytes(state, dir, original);
  ReplaceBlock(state, 0, ByteBuffer::CopyOf(PlainChunk("NEWS", 12)));
  ASSERT_TRUE(SaveArchive(state, dir / "other.asr").ok());
  EXPECT_EQ(testing::ReadFile(dir / "level1.asr"), original);
  EXPECT_EQ(testing::ReadFile(dir / "other.asr"), Archive({PlainChunk("NEWS", 12)}));
  EXPECT_EQ(testing::Listing(dir.path()), (std::set<std::string>{"level1.asr", "other.asr"}));
  // ExportFolder is still the opened file's folder plus its base name and a trailing slash, not
  // based on other.asr.
  EXPECT_EQ(ExportFolder(state), dir / "level1/") << "exports still follow the opened file";
}

// The content that stands in the target beforehand in the tests that check the target is left
// unchanged.
const Bytes kExisting = Archive({PlainChunk("OLD!", 24)});

// Forty blocks of 1000 bytes, 40012 bytes once saved: large enough for every failure test below.
void BuildLargeTable(ArchiveState& state) {
  std::vector<Bytes> chunks;
  for (int i = 0; i < 40; ++i) chunks.push_back(PlainChunk("DATA", 1000));
  testing::BuildTable(state, chunks);
}

TEST(SaveArchiveFailureTest, MissingFolder) {
  testing::TempDir dir;
  ArchiveState state;
  BuildLargeTable(state);
  // The folder missing does not exist, so the save cannot create anything inside it.
  const std::string path = dir / "missing/out.asr";
  const Status status = SaveArchive(state, path);
  EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
  EXPECT_THAT(status.message(), HasSubstr(path));
  // Nothing at all may be left in dir, no folder and no temporary file.
  EXPECT_TRUE(testing::Listing(dir.path()).empty());
}

TEST(SaveArchiveFailureTest, FolderWhereTheFileShouldBe) {
  testing::TempDir dir;
  ArchiveState state;
  BuildLargeTable(state);
  const std::string path = dir / "out.asr";
  // A folder already takes the target's name, so the file cannot go there.
  ASSERT_TRUE(std::filesystem::create_directory(path));
  const Status status = SaveArchive(state, path);
  EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
  EXPECT_THAT(status.message(), HasSubstr(path));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // The folder that is in the way must still be empty, without a temporary file placed inside it.
  EXPECT_TRUE(testing::Listing(path).empty());
  EXPECT_EQ(testing::Listing(dir.path()), std::set<std::string>{"out.asr"})
      << "no backup and no temporary file";
}

// Permission bits, a file size limit and fork are POSIX's.
#ifndef _WIN32
TEST(SaveArchiveFailureTest, FolderWithoutWriteAccess) {
  // Root ignores the 0555 mode, so the refusal this test needs would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  testing::TempDir dir;
  const std::string folder = dir / "locked";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  testing::WriteFile(folder + "/out.asr", kExisting);
  // The folder becomes read-only after the existing file is put in it, so no temporary file can be
  // made beside it.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  ArchiveState state;
  BuildLargeTable(state);
  EXPECT_EQ(SaveArchive(state, folder + "/out.asr").kind(), ErrorKind::kWriteFailed);
  EXPECT_EQ(testing::ReadFile(folder + "/out.asr"), kExisting);
  EXPECT_EQ(testing::Listing(folder), std::set<std::string>{"out.asr"});
}

// The disk fills up part-way: a child process whose file size limit is below
// the archive's size gets a real short write.
struct DiskFullCase {
  std::string name;
  // Number of identical blocks in the table.
  int chunks;
  std::int32_t chunk_length;
  // The file size limit for the child, in bytes.
  rlim_t limit;
};

class DiskFullTest : public ::testing::TestWithParam<DiskFullCase> {};

TEST_P(DiskFullTest, LeavesTargetAndNoTemporaryFile) {
  const DiskFullCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir / "level1.asr";
  testing::WriteFile(path, kExisting);
  ArchiveState state;
  testing::BuildTable(state, std::vector<Bytes>(static_cast<std::size_t>(c.chunks),
                                                PlainChunk("DATA", c.chunk_length)));

  // The save runs in a child under the limit, and 1 is what WithFileSizeLimit is expected to
  // return when the save reports a failure.
  EXPECT_EQ(testing::WithFileSizeLimit(c.limit, [&] { return SaveArchive(state, path); }), 1)
      << "a short write must be reported as a write failure";
  EXPECT_EQ(testing::ReadFile(path), kExisting) << "the chosen file is as it was";
  EXPECT_EQ(testing::Listing(dir.path()), std::set<std::string>{"level1.asr"})
      << "no temporary file and no backup left behind";
}

// Sizes once saved: 40012 bytes against a 4096-byte limit; 300012 against 65536; and 1048588
// against 307200, where the first 262152 bytes fit and the limit falls inside the second block. A
// limit of 0 stops the very first byte.
INSTANTIATE_TEST_SUITE_P(
    Limits, DiskFullTest,
    ::testing::Values(
        // Few enough blocks to be gathered whole: the write fails when they go out at the end.
        DiskFullCase{"FailsInLastFlush", 40, 1000, 4096},
        // More blocks than are gathered at once: the write fails while blocks are still coming.
        DiskFullCase{"FailsBetweenBlocks", 3000, 100, 64 * 1024},
        // Large blocks: the limit falls inside one block.
        DiskFullCase{"FailsInsideABlock", 4, 256 * 1024, 300 * 1024},
        DiskFullCase{"NotOneByteFits", 2, 100, 0}),
    testing::CaseName<DiskFullCase>);
#endif

}  // namespace
}  // namespace asrkit
