// Opening an archive: what each outcome leaves in the state and in the log.
#include "open_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

#include "archive_builder.h"
#include "archive_format.h"
#include "archive_state.h"
#include "chunk_walk.h"
#include "messages.h"
#include "state_helpers.h"

namespace asrkit {
namespace {

using testing::PrintTo;

using testing::Archive;
using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using testing::PlainChunk;
using testing::ToBytes;

// Records every callback an open makes: each log line in order, each table count allocated, and
// the last path whose image was read. The tests then check what was reported and in what order.
struct RecordingListener : OpenListener {
  std::vector<std::string> lines;
  std::vector<std::int32_t> allocated;
  std::string read_path;
  void Log(std::string_view line) override { lines.emplace_back(line); }
  void ImageRead(const std::string& path) override { read_path = path; }
  void TableAllocated(std::int32_t count) override { allocated.push_back(count); }
};

// The first chunk is the 40-byte plain chunk ABCD and the last is the 16-byte plain chunk EFGH.
// The middle one is a resource chunk, whose size the tests work out from the archive's total.
const Bytes kThreeChunks = Archive({PlainChunk("ABCD", 40),
                                    testing::ResourceChunk("a\\b.tga", testing::Payload("DDS ", 8)),
                                    PlainChunk("EFGH", 16)});

void ExpectEmptyTable(const ArchiveState& state) {
  EXPECT_FALSE(state.TableBuilt);
  EXPECT_EQ(state.ChunkCount, 0);
  EXPECT_TRUE(state.ChunkBlocks.empty());
}

TEST(OpenArchiveTest, GoodArchiveBuildsTableAndReleasesImage) {
  testing::TempDir dir;
  const std::string path = dir / "level1.asr";
  testing::WriteFile(path, kThreeChunks);
  ArchiveState state;
  RecordingListener listener;
  const Status status = OpenArchive(state, path, listener);
  ASSERT_TRUE(status.ok()) << status.message();

  EXPECT_EQ(state.ChunkCount, 3);
  EXPECT_TRUE(state.TableBuilt);
  EXPECT_FALSE(state.ImageLoaded) << "the image goes once the table is built";
  EXPECT_EQ(state.ArchiveImageSize, static_cast<std::int32_t>(kThreeChunks.size()));
  // ChunkSizes holds one entry more than ChunkCount, and that last entry is 0. The resource
  // chunk's size is the file size less the 8 bytes ahead of the first chunk, the two plain chunks
  // (40 and 16 bytes) and 4 bytes after the last chunk.
  EXPECT_THAT(state.ChunkSizes, ElementsAre(40, kThreeChunks.size() - 8 - 40 - 16 - 4, 16, 0));
  EXPECT_EQ(state.ChunkTags[1], TagRSCF);
  EXPECT_EQ(state.ArchiveDrive + state.ArchiveDir, dir.AsFolder());
  EXPECT_EQ(state.ArchiveName, "level1");
  EXPECT_EQ(state.ArchiveExt, ".asr");
  // The blocks view the file as it was read, back to back: no chunk was copied.
  for (std::int32_t i = 1; i < state.ChunkCount; ++i) {
    // Pointer arithmetic: chunk i must start exactly where chunk i-1 ends, at its start plus its
    // entry in ChunkSizes.
    EXPECT_EQ(ChunkBytes(state, i).data(),
              ChunkBytes(state, i - 1).data() + state.ChunkSizes[static_cast<std::size_t>(i - 1)]);
  }
  EXPECT_EQ(listener.read_path, path);
  EXPECT_THAT(listener.allocated, ElementsAre(3));
  // The whole log is compared in order, including the padding spaces inside the "Done" lines, so
  // any change in wording or spacing fails here.
  EXPECT_THAT(
      listener.lines,
      ElementsAre("Done   " + path, "File size " + std::to_string(kThreeChunks.size()) + " bytes",
                  "Decompressing Asura file.....", "Done   ", "Exploring files...", "Done       ",
                  "Found 3 Chunks of data"));
}

// The file field holds the whole second file. The open must fail with the given kind, and its last
// log line must contain the given text.
struct FailedOpenCase {
  std::string name;
  Bytes file;
  ErrorKind kind;
  std::string said;  // part of the logged line
};

class FailedOpenTest : public ::testing::TestWithParam<FailedOpenCase> {};

// A good archive first, so that the test sees the previous table released.
TEST_P(FailedOpenTest, ReleasesPreviousTableAndKeepsImage) {
  const FailedOpenCase& c = GetParam();
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, kThreeChunks);
  const std::string path = dir / "second.asr";
  testing::WriteFile(path, c.file);
  RecordingListener listener;
  const Status status = OpenArchive(state, path, listener);

  EXPECT_EQ(status.kind(), c.kind) << status.message();
  ExpectEmptyTable(state);
  EXPECT_TRUE(state.ImageLoaded) << "the image stays held until the next open";
  // This is the size of the failed file, not of the good archive opened first; for the Empty case
  // it is 0.
  EXPECT_EQ(state.ArchiveImageSize, static_cast<std::int32_t>(c.file.size()));
  EXPECT_EQ(state.ArchiveName, "second") << "path parts name the new file";
  ASSERT_FALSE(listener.lines.empty());
  EXPECT_EQ(listener.lines.back(), status.message()) << "the failure is the last line logged";
  EXPECT_THAT(listener.lines.back(), HasSubstr(c.said));
  EXPECT_EQ(listener.read_path, path) << "a whole read names the file in the title";

  // The caller can still release what a failed open kept: after both frees the image is gone.
  FreeChunkTable(state);
  FreeImage(state);
  EXPECT_FALSE(state.ImageLoaded);

  // What `asrkit check` and `asrkit list` use refuses the same file in the same words.
  ArchiveState explored;
  // ExploreArchive is run on a fresh state. It must give the same kind and the same message as the
  // open, count no chunks and build no table.
  const WalkResult walk = ExploreArchive(explored, path);
  EXPECT_EQ(walk.status.kind(), status.kind());
  EXPECT_EQ(walk.status.message(), status.message());
  EXPECT_EQ(walk.count, 0);
  ExpectEmptyTable(explored);
}

// Compressed and Unrecognised are told apart by their leading bytes alone. An empty file counts as
// a bad header, and Malformed keeps a valid header but gives the second chunk a length it cannot
// have.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FailedOpenTest,
    ::testing::Values(FailedOpenCase{"Compressed", ToBytes("AsuraCmp-whatever-follows"),
                                     ErrorKind::kCompressed, "compressed"},
                      FailedOpenCase{"Unrecognised", ToBytes("asura   \x08\0\0\0"),
                                     ErrorKind::kUnrecognised, "header"},
                      FailedOpenCase{"Empty", {}, ErrorKind::kUnrecognised, "header"},
                      FailedOpenCase{
                          "Malformed",
                          [] {
                            Bytes bytes = Archive({PlainChunk("ABCD", 40), PlainChunk("EFGH", 16)});
                            // The second chunk starts at offset 48, after the 8 header bytes and
                            // the 40-byte first chunk. Its length field follows the 4-byte tag and
                            // is read little-endian, so writing 3 to its low byte turns the length
                            // 16 into 3.
                            bytes[48 + 4] = 3;  // second chunk's length: 3
                            return bytes;
                          }(),
                          ErrorKind::kMalformed, "chunk 2 at offset 48"}),
    testing::CaseName<FailedOpenCase>);

// An explore gives the same count as an open but leaves no table, only the loaded image. A
// ChunkCursor walked over that image must yield, chunk by chunk, the same bytes and tags as the
// table of a normal open.
TEST(OpenArchiveTest, ExploringWalksTheImageAsAnOpenWouldWithoutATable) {
  testing::TempDir dir;
  const std::string path = dir / "level1.asr";
  testing::WriteFile(path, kThreeChunks);
  ArchiveState opened;
  ASSERT_TRUE(OpenArchive(opened, path).ok());

  ArchiveState explored;
  const WalkResult walk = ExploreArchive(explored, path);
  ASSERT_TRUE(walk.status.ok()) << walk.status.message();
  EXPECT_EQ(walk.count, opened.ChunkCount);
  ExpectEmptyTable(explored);
  ASSERT_TRUE(explored.ImageLoaded) << "the walk's caller reads the image";
  ChunkCursor cursor(std::as_const(explored.ArchiveImage).bytes());
  for (std::int32_t i = 0; i < walk.count; ++i) {
    SCOPED_TRACE(i);
    const auto chunk = cursor.Next();
    EXPECT_EQ(testing::ToVector(chunk), testing::ToVector(ChunkBytes(opened, i)));
    EXPECT_EQ(TagCode(chunk), opened.ChunkTags[static_cast<std::size_t>(i)]);
  }
}

// A file that never gets read leaves everything as it was, path parts included.
void ExpectPreviousArchiveKept(const ArchiveState& state) {
  EXPECT_TRUE(state.TableBuilt);
  EXPECT_EQ(state.ChunkCount, 3);
  // ImageLoaded is false because OpenBytes ended with a full open, which releases the image once
  // the table is built.
  EXPECT_FALSE(state.ImageLoaded);
  EXPECT_EQ(state.ArchiveName, "level1");
}

// The open fails before any read: the previous table, the path parts and the image state are all
// kept, and a single log line is written, ending with the missing path.
TEST(OpenArchiveTest, MissingFileChangesNothing) {
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, kThreeChunks);
  const std::string path = dir / "missing.asr";
  RecordingListener listener;
  EXPECT_EQ(OpenArchive(state, path, listener).kind(), ErrorKind::kCannotOpen);
  ExpectPreviousArchiveKept(state);
  ASSERT_EQ(listener.lines.size(), 1u);
  EXPECT_THAT(listener.lines[0], EndsWith(path));
}

// A directory is refused with the same kind as a missing file, and it also leaves the previous
// archive as it was.
TEST(OpenArchiveTest, FolderIsNotOpened) {
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, kThreeChunks);
  EXPECT_EQ(OpenArchive(state, dir.path().string()).kind(), ErrorKind::kCannotOpen);
  ExpectPreviousArchiveKept(state);
}

TEST(OpenArchiveTest, FileOfTwoGibibytesRefusedBeforeAllocating) {
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, kThreeChunks);
  const std::string path = dir / "huge.asr";
  // Sparse: it costs no disk. 2^31 bytes is the first size out of range.
  testing::WriteFile(path, {});
  std::error_code error;
  // The error_code overload reports failure instead of throwing, which lets a file system without
  // sparse files skip the test rather than fail it.
  std::filesystem::resize_file(path, std::uintmax_t{1} << 31, error);
  const bool sized = !error;
  if (!sized) GTEST_SKIP() << "this file system refuses a 2 GiB sparse file";

  RecordingListener listener;
  const Status status = OpenArchive(state, path, listener);
  EXPECT_EQ(status.kind(), ErrorKind::kTooLarge) << status.message();
  ExpectPreviousArchiveKept(state);
  EXPECT_THAT(listener.lines, ElementsAre(status.message()));
  EXPECT_THAT(status.message(), HasSubstr(path));
}

// ReplaceBlock changes chunk 0 only in memory, to the 12-byte chunk ZZZZ. Opening the unchanged
// file again brings back size 40 and tag ABCD.
TEST(OpenArchiveTest, ReopeningDropsChangesInMemory) {
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, kThreeChunks);
  ReplaceBlock(state, 0, ByteBuffer::CopyOf(PlainChunk("ZZZZ", 12)));
  testing::OpenBytes(state, dir, kThreeChunks);
  EXPECT_EQ(state.ChunkSizes[0], 40);
  EXPECT_EQ(state.ChunkTags[0], TagCode(ToBytes("ABCD")));
}

}  // namespace
}  // namespace asrkit
