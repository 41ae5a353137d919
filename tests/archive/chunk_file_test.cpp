// Chunk files: their names, export and import of one chunk, and Export All.
#include "chunk_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "archive_builder.h"
#include "archive_format.h"
#include "archive_state.h"
#include "archive_writer.h"
#include "path_parts.h"
#include "state_helpers.h"

namespace asrkit {
namespace {

using testing::PrintTo;

using testing::Archive;
using testing::Bytes;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::PlainChunk;
using testing::ToBytes;

// The file number is the index plus one in plain decimal with no padding, so index 9 gives
// "BLOCK.10.bin" and index 65535 gives 65536 rather than wrapping at 16 bits.
TEST(ChunkFileNameTest, NumberIsIndexPlusOne) {
  EXPECT_EQ(ChunkFileName(0), "BLOCK.1.bin");
  EXPECT_EQ(ChunkFileName(9), "BLOCK.10.bin");
  EXPECT_EQ(ChunkFileName(65535), "BLOCK.65536.bin");
}

// A snapshot of one chunk's three table entries.
struct ChunkEntry {
  // The chunk's bytes as ChunkBytes returns them, held in a Bytes of the snapshot's own so they
  // can be compared after an import has replaced the chunk.
  Bytes bytes;
  // The ChunkSizes entry, kept apart from the bytes because an import can make it differ from the
  // chunk's own length field.
  std::int32_t size;
  std::int32_t tag;
  // The defaulted comparison lets one EXPECT_EQ catch a change to any of bytes, size or tag.
  bool operator==(const ChunkEntry&) const = default;
};

// The index is cast to size_t to index the table vectors; nothing is range-checked, so callers
// pass an index below ChunkCount.
ChunkEntry Entry(const ArchiveState& state, std::int32_t index) {
  const auto i = static_cast<std::size_t>(index);
  return {testing::ToVector(ChunkBytes(state, index)), state.ChunkSizes[i], state.ChunkTags[i]};
}

// Three chunks: index 0 plain "ABCD" of 40 bytes, index 1 a resource chunk naming a\rock.tga,
// index 2 plain "EFGH" of 16 bytes. OpenBytes names the archive level1 here, which is why the
// export folder is dir_/level1.
class ChunkFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OpenBytes(state_, dir_,
                       Archive({PlainChunk("ABCD", 40),
                                testing::ResourceChunk("a\\rock.tga", testing::Payload("DDS ", 16)),
                                PlainChunk("EFGH", 16)}));
  }
  // Returned without a trailing separator, so the tests add kNativeSeparator before a file name
  // themselves.
  std::string Folder() const { return dir_ / "level1"; }

  testing::TempDir dir_;
  ArchiveState state_;
};

// Index 2 exports as BLOCK.3.bin and holds exactly the chunk's bytes; reading that file back into
// the same slot restores bytes, size and tag and adds no chunk, so the count stays 3.
TEST_F(ChunkFileTest, ExportThenImportLeavesTableUnchanged) {
  const ChunkEntry before = Entry(state_, 2);
  const PathResult exported = ExportChunk(state_, 2);
  ASSERT_TRUE(exported.status.ok()) << exported.status.message();
  EXPECT_EQ(exported.path, Folder() + kNativeSeparator + "BLOCK.3.bin");
  EXPECT_EQ(testing::ReadFile(exported.path), before.bytes);

  ASSERT_TRUE(ReadChunkFile(state_, 2, exported.path).ok());
  EXPECT_EQ(Entry(state_, 2), before);
  EXPECT_EQ(state_.ChunkCount, 3);
}

// The tag comes from the file's first four bytes, not from the slot it lands in. The exported
// resource chunk makes slot 0 an RSCF copy of slot 1; the 20-byte WXYZ file makes slot 1 plain
// with size 20 and TagCode of its bytes, and slot 2 is untouched.
TEST_F(ChunkFileTest, ImportOverAnotherChunkTakesItsTag) {
  const PathResult exported = ExportChunk(state_, 1);  // the RSCF chunk
  ASSERT_TRUE(exported.status.ok());
  const ChunkEntry first = Entry(state_, 0);
  const ChunkEntry last = Entry(state_, 2);

  ASSERT_TRUE(ReadChunkFile(state_, 0, exported.path).ok());
  EXPECT_EQ(state_.ChunkTags[0], TagRSCF) << "the file's RSCF tag makes it a resource chunk";
  EXPECT_EQ(Entry(state_, 0), Entry(state_, 1));

  const std::string other = dir_ / "other.bin";
  const Bytes plain = PlainChunk("WXYZ", 20);
  testing::WriteFile(other, plain);
  ASSERT_TRUE(ReadChunkFile(state_, 1, other).ok());
  EXPECT_EQ(state_.ChunkTags[1], TagCode(ToBytes("WXYZ")));
  EXPECT_NE(state_.ChunkTags[1], TagRSCF) << "another tag makes it an ordinary chunk";
  EXPECT_EQ(Entry(state_, 1), (ChunkEntry{plain, 20, TagCode(plain)}));
  EXPECT_EQ(Entry(state_, 2), last) << "other chunks stay as they were";
  EXPECT_NE(Entry(state_, 0), first);
}

TEST_F(ChunkFileTest, LengthFieldKeptAsTheFileHoldsIt) {
  Bytes file = PlainChunk("LIES", 24);
  // Byte 4 is the low byte of the little-endian length field read at offset 4, so the field now
  // says 16 while the file holds 24 bytes.
  file[4] = 16;  // says 16, holds 24
  const std::string path = dir_ / "lies.bin";
  testing::WriteFile(path, file);
  ASSERT_TRUE(ReadChunkFile(state_, 0, path).ok());
  // The size comes from the file's length, and the bytes are stored verbatim with the field left
  // as it was.
  EXPECT_EQ(state_.ChunkSizes[0], 24) << "the table takes the file's size";
  EXPECT_EQ(ReadLE32(ChunkBytes(state_, 0).data() + 4), 16) << "the field is not rewritten";
  EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 0)), file);
}

// What Save As writes follows the table; what a later open reads follows the
// length fields. Here the field hides an 8-byte chunk inside the imported file.
TEST_F(ChunkFileTest, SavedLengthMismatchIsReadBackByLengthField) {
  // Traced: 16 bytes of LIES plus 8 of XTRA make a 24-byte file whose first field says 16. The
  // table saves all 24 bytes, but the reopen walks by fields: 16 bytes for LIES, then XTRA as a
  // chunk of its own. The count goes from 3 to 4, and the old slot 1 becomes slot 2.
  Bytes file = PlainChunk("LIES", 16);
  const Bytes hidden = PlainChunk("XTRA", 8);
  file.insert(file.end(), hidden.begin(), hidden.end());  // 24 bytes, field says 16
  const std::string path = dir_ / "lies.bin";
  testing::WriteFile(path, file);
  ASSERT_TRUE(ReadChunkFile(state_, 0, path).ok());
  ASSERT_TRUE(SaveArchive(state_, dir_ / "saved.asr").ok());

  ArchiveState reread;
  ASSERT_TRUE(OpenArchive(reread, dir_ / "saved.asr").ok());
  ASSERT_EQ(reread.ChunkCount, 4);
  EXPECT_EQ(testing::ToVector(ChunkBytes(reread, 0)), PlainChunk("LIES", 16));
  EXPECT_EQ(testing::ToVector(ChunkBytes(reread, 1)), hidden);
  EXPECT_EQ(Entry(reread, 2), Entry(state_, 1));
}

// Opened from a file without extension, the export folder is the archive
// itself: the export must fail and leave the archive whole.
TEST(ChunkFileNoExtensionTest, ExportFailsAndArchiveSurvives) {
  testing::TempDir dir;
  const Bytes archive = Archive({PlainChunk("ABCD", 40)});
  ArchiveState state;
  // The archive file is named "level1" with no extension, so the export folder path is the
  // archive's own path plus a separator.
  testing::OpenBytes(state, dir, archive, "level1");
  ASSERT_EQ(ExportFolder(state), dir / "level1/");
  const PathResult result = ExportChunk(state, 0);
  EXPECT_EQ(result.status.kind(), ErrorKind::kWriteFailed);
  EXPECT_EQ(testing::ReadFile(dir / "level1"), archive);
  // Export All counts the folder failure against every chunk, here the single one, just as the
  // blocked-folder test below counts 12 for 12.
  const ExportAllResult all = ExportAllChunks(state, NoProgress(), [](const Status&) {});
  EXPECT_EQ(all.failed, 1);
  EXPECT_EQ(testing::ReadFile(dir / "level1"), archive);
  // Only the archive is in the directory: no folder, chunk file or temporary file was made.
  EXPECT_EQ(testing::Listing(dir.path()), std::set<std::string>{"level1"});
}

struct RefusedCase {
  std::string name;
  // An empty name makes the path dir_ itself, which is the folder case.
  std::string file;  // under the temporary folder
  Bytes content;     // written unless `file` is left out
  // When false nothing is written, so a non-empty name gives a missing file.
  bool create;
  ErrorKind kind;
};

class ChunkFileRefusedTest : public ChunkFileTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

// Each refused import must name the path in its message and leave slot 1 exactly as it was.
TEST_P(ChunkFileRefusedTest, ChunkUnchanged) {
  const RefusedCase& c = GetParam();
  const std::string path = dir_ / c.file;
  if (c.create) testing::WriteFile(path, c.content);
  const ChunkEntry before = Entry(state_, 1);
  const Status status = ReadChunkFile(state_, 1, path);
  EXPECT_EQ(status.kind(), c.kind) << status.message();
  EXPECT_THAT(status.message(), HasSubstr(path));
  EXPECT_EQ(Entry(state_, 1), before);
}

// Missing paths and folders fail to open; files of 0 or 3 bytes are too short. The next test shows
// 4 bytes, a bare tag, are enough.
INSTANTIATE_TEST_SUITE_P(
    Files, ChunkFileRefusedTest,
    ::testing::Values(RefusedCase{"Missing", "missing.bin", {}, false, ErrorKind::kCannotOpen},
                      RefusedCase{"Folder", "", {}, false, ErrorKind::kCannotOpen},
                      RefusedCase{"Empty", "empty.bin", {}, true, ErrorKind::kTooShort},
                      RefusedCase{"ThreeBytes", "three.bin", ToBytes("RSC"), true,
                                  ErrorKind::kTooShort}),
    testing::CaseName<RefusedCase>);

// Four bytes hold only the tag and no length field, yet the file is taken with size 4 and tag
// RSCF.
TEST_F(ChunkFileTest, FourByteFileIsTaken) {
  const std::string path = dir_ / "four.bin";
  testing::WriteFile(path, ToBytes("RSCF"));
  ASSERT_TRUE(ReadChunkFile(state_, 2, path).ok());
  EXPECT_EQ(Entry(state_, 2), (ChunkEntry{ToBytes("RSCF"), 4, TagRSCF}));
}

// A plain file stands at the folder's path. The result still gives the intended target path, while
// the message names the blocking folder.
TEST_F(ChunkFileTest, ExportIntoBlockedFolderFails) {
  testing::WriteFile(Folder(), ToBytes("a plain file named like the export folder"));
  const PathResult result = ExportChunk(state_, 0);
  EXPECT_EQ(result.status.kind(), ErrorKind::kWriteFailed);
  EXPECT_EQ(result.path, Folder() + kNativeSeparator + "BLOCK.1.bin");
  EXPECT_THAT(result.status.message(), HasSubstr(Folder()));
}

// A 500-byte file of 0xEE is replaced by the 40-byte chunk with no 0xEE bytes left after it. The
// listing then holds only that name, so no backup or temporary file is kept.
TEST_F(ChunkFileTest, ExportReplacesAnEarlierFile) {
  ASSERT_TRUE(std::filesystem::create_directory(Folder()));
  testing::WriteFile(Folder() + kNativeSeparator + "BLOCK.1.bin", Bytes(500, 0xEE));
  ASSERT_TRUE(ExportChunk(state_, 0).status.ok());
  EXPECT_EQ(testing::ReadFile(Folder() + kNativeSeparator + "BLOCK.1.bin"), Entry(state_, 0).bytes);
  EXPECT_EQ(testing::Listing(Folder()), std::set<std::string>{"BLOCK.1.bin"});
}

// A file size limit and fork are POSIX's.
#ifndef _WIN32
// The disk fills up while a chunk file is written: the failure is reported,
// and neither a partial file nor a temporary one is left; an earlier export
// under that name stays as it was.
class ChunkFileDiskFullTest : public ChunkFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChunkFileDiskFullTest, NoPartialFileLeft) {
  const bool earlier = GetParam();
  // At 64 KiB, the chunk imported into slot 0 is larger than the 16 KiB limit, so the write stops
  // part-way.
  const Bytes big = PlainChunk("BIGG", 64 * 1024);
  const std::string path = dir_ / "big.bin";
  testing::WriteFile(path, big);
  ASSERT_TRUE(ReadChunkFile(state_, 0, path).ok());
  // Making the folder beforehand leaves the file write itself as the step that fails.
  ASSERT_EQ(::mkdir(Folder().c_str(), 0755), 0);
  const std::string target = Folder() + kNativeSeparator + "BLOCK.1.bin";
  const Bytes old = ToBytes("an earlier export");
  if (earlier) testing::WriteFile(target, old);

  // In the child process, a result of 1 is what these tests take as a reported write failure.
  EXPECT_EQ(testing::WithFileSizeLimit(16 * 1024, [&] { return ExportChunk(state_, 0).status; }), 1)
      << "a short write must be reported as a write failure";
  if (earlier) {
    EXPECT_EQ(testing::ReadFile(target), old);
    EXPECT_EQ(testing::Listing(Folder()), std::set<std::string>{"BLOCK.1.bin"});
  } else {
    EXPECT_TRUE(testing::Listing(Folder()).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, ChunkFileDiskFullTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ReplacingEarlierFile" : "NewFile";
                         });
#endif

// Holds the result, every progress call and the message of each per-file failure passed to the
// callback.
struct ExportAllRun {
  ExportAllResult result;
  testing::RecordingProgress progress;
  std::vector<std::string> reported;
};

ExportAllRun RunExportAll(const ArchiveState& state) {
  ExportAllRun run;
  // The callback records into run by reference and is only called during ExportAllChunks.
  run.result = ExportAllChunks(
      state, run.progress, [&](const Status& status) { run.reported.push_back(status.message()); });
  return run;
}

class ExportAllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The twelve chunks are tagged C100 to C111 with sizes 8 to 19, so a file written under the
    // wrong number would not match.
    for (int i = 0; i < 12; ++i)
      chunks_.push_back(PlainChunk("C" + std::to_string(100 + i), 8 + i));
    testing::OpenBytes(state_, dir_, Archive(chunks_));
  }
  std::string Folder() const { return dir_ / "level1"; }

  testing::TempDir dir_;
  std::vector<Bytes> chunks_;
  ArchiveState state_;
};

TEST_F(ExportAllTest, WritesEveryChunkFile) {
  const ExportAllRun run = RunExportAll(state_);
  EXPECT_EQ(run.result.written, 12);
  EXPECT_EQ(run.result.failed, 0);
  EXPECT_TRUE(run.reported.empty());
  std::set<std::string> expected_names;
  for (std::int32_t i = 0; i < 12; ++i) {
    const std::string name = ChunkFileName(i);
    expected_names.insert(name);
    EXPECT_EQ(testing::ReadFile(Folder() + kNativeSeparator + name),
              chunks_[static_cast<std::size_t>(i)])
        << name;
  }
  EXPECT_EQ(testing::Listing(Folder()), expected_names) << "no temporary file left";
  // Progress gets a single maximum of 12.
  EXPECT_THAT(run.progress.maxima, ElementsAreArray({12}));
  ASSERT_FALSE(run.progress.positions.empty());
  EXPECT_EQ(run.progress.positions.front(), 0);
  EXPECT_EQ(run.progress.positions.back(), 11) << "0-based: the bar ends at 11 of 12";
  // The last 12 positions must be 0 to 11, one per chunk; any calls before them are not checked
  // beyond the first being 0.
  const std::vector<std::int32_t> per_chunk(run.progress.positions.end() - 12,
                                            run.progress.positions.end());
  EXPECT_THAT(per_chunk, ElementsAreArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(ExportAllTest, EmptyTableCreatesNoFolder) {
  // A failed re-open: the path parts name the new file, the table is empty.
  const std::string path = dir_ / "packed.asr";
  // Opening the file is refused as compressed, which leaves a table of 0 chunks while the path
  // parts name packed.asr.
  testing::WriteFile(path, ToBytes("AsuraCmp and then compressed data"));
  ASSERT_EQ(OpenArchive(state_, path).kind(), ErrorKind::kCompressed);
  ASSERT_EQ(state_.ChunkCount, 0);
  const auto before = testing::Listing(dir_.path());

  const ExportAllRun run = RunExportAll(state_);
  EXPECT_EQ(run.result.written, 0);
  EXPECT_EQ(run.result.failed, 0);
  // Even an empty run reports a maximum of 0 and one position of 0.
  EXPECT_THAT(run.progress.maxima, ElementsAreArray({0}));
  EXPECT_THAT(run.progress.positions, ElementsAreArray({0}));
  EXPECT_EQ(testing::Listing(dir_.path()), before) << "no folder and no file";
}

// Every file would fail alike: the folder is one failure, not one a chunk.
TEST_F(ExportAllTest, BlockedFolderIsOneFailureNamingIt) {
  const Bytes blocking = ToBytes("a plain file named like the export folder");
  testing::WriteFile(Folder(), blocking);
  const ExportAllRun run = RunExportAll(state_);
  EXPECT_EQ(run.result.written, 0);
  // Written stays 0, and failed equals the chunk count of 12.
  EXPECT_EQ(run.result.failed, 12) << "nothing may count as written";
  EXPECT_EQ(run.result.folder.kind(), ErrorKind::kWriteFailed);
  EXPECT_THAT(run.result.folder.message(), HasSubstr(Folder()));
  // The single failure is in result.folder; no chunk is reported through the callback.
  EXPECT_THAT(run.reported, ::testing::IsEmpty());
  EXPECT_THAT(run.progress.positions, ElementsAreArray({0}));
  EXPECT_EQ(testing::ReadFile(Folder()), blocking);
  // The directory still holds only the blocking file and the archive.
  EXPECT_EQ(testing::Listing(dir_.path()), (std::set<std::string>{"level1", "level1.asr"}));
}

}  // namespace
}  // namespace asrkit
