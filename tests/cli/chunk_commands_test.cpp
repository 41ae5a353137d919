// export-chunk, export-all and import-chunk: the window's file names and
// lines, the bytes written, and the archive saved with its backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "archive_builder.h"
#include "asrkit_runner.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;

// Every test gets its own temporary folder, where SetUp writes level.asr from original_. A test
// can then compare the file, or its backup, against those bytes to prove what a command did or
// left alone.
class ChunkCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(archive_, original_); }

  // Exports go to a folder beside the archive, named after it without .asr, with one file per
  // chunk under its 1-based number: ExportPath(3) is dir_/level/BLOCK.3.bin.
  std::string ExportPath(int number) const {
    return dir_ / ("level/BLOCK." + std::to_string(number) + ".bin");
  }

  // Members are initialised in declaration order, so chunks_ has to stay above original_, and dir_
  // above archive_, because each later one is built from the earlier.
  std::vector<Bytes> chunks_{PlainChunk("TXST", 40), ResourceChunk("a.tga", Payload("DDS ", 12)),
                             PlainChunk("SDEV", 16)};
  Bytes original_ = Archive(chunks_);
  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
};

TEST_F(ChunkCommandsTest, ExportChunkWritesEachNamedChunk) {
  // "03" is three: numbers are decimal whatever their leading zeros.
  const CliResult result = RunAsrkit({"export-chunk", archive_, "1", "03"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "Chunk saved to: " + ExportPath(1) + "\nChunk saved to: " + ExportPath(3) + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(ExportPath(1)), chunks_[0]);
  EXPECT_EQ(ReadFile(ExportPath(3)), chunks_[2]);
  // Chunk 2 was not asked for, so it must not be written.
  EXPECT_FALSE(fs::exists(ExportPath(2)));
}

class OutOfRangeTest : public ChunkCommandsTest,
                       public ::testing::WithParamInterface<std::string> {};

TEST_P(OutOfRangeTest, NothingIsWrittenAndStatusIsOne) {
  const std::string number = GetParam();
  // Every command that takes a chunk number must refuse the same number with the same line, exit
  // status 1 and no effect on disk.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export-chunk", archive_, "1", number},
        {"export-payload", archive_, number},
        {"import-chunk", archive_, number, ExportPath(1)},
        {"import-payload", archive_, number, archive_}}) {
    SCOPED_TRACE(args[0]);
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    // import-chunk names ExportPath(1), which does not exist here, yet the expected error is the
    // range one, so the number is checked before the chunk file is opened.
    EXPECT_EQ(result.err,
              "asrkit: Chunk " + number + " is out of range: the archive has 3 chunks\n");
    // export-chunk gets a valid 1 before the bad number; the missing level folder shows that every
    // number is checked before anything is written.
    EXPECT_FALSE(fs::exists(dir_ / "level"));
    EXPECT_EQ(ReadFile(archive_), original_);
    EXPECT_FALSE(fs::exists(archive_ + ".backup"));
  }
}

// 0 lies below the 1-based range and 4 just past the three chunks. 4294967297 is 2^32 + 1, which
// would become 1 if cut to 32 bits, and the last has more digits than 64 bits can hold. Each must
// still be echoed as typed in the range error.
INSTANTIATE_TEST_SUITE_P(Numbers, OutOfRangeTest,
                         ::testing::Values("0", "4", "4294967297", "99999999999999999999999"));

TEST_F(ChunkCommandsTest, ExportAllWritesEveryChunkQuietlyWhenNotOnATerminal) {
  const CliResult result = RunAsrkit({"export-all", archive_});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "Saving chunks...                \nSaved.     \n");
  EXPECT_EQ(result.err, "");  // no progress bar into a file
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    EXPECT_EQ(ReadFile(ExportPath(static_cast<int>(i) + 1)), chunks_[i]) << i;
  }
  // Three entries, one per chunk: nothing else may be left in the export folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "level"), fs::directory_iterator()), 3);
}

// A plain file where the export folder should be: nothing can be written,
// and that is said once with the folder's path, not once a chunk.
TEST_F(ChunkCommandsTest, BlockedExportFolderIsReportedOnceNotClaimedAsSaved) {
  // A regular file takes the export folder's path, so the folder cannot be created.
  WriteFile(dir_ / "level", ToBytes("not a folder"));

  const CliResult some = RunAsrkit({"export-chunk", archive_, "2", "3"});
  EXPECT_EQ(some.exit_code, 1);
  // No "Chunk saved to" line appears for either of the two chunks asked for.
  EXPECT_EQ(some.out, "");
  ASSERT_EQ(Lines(some.err).size(), 1U) << some.err;
  EXPECT_EQ(some.err.rfind("asrkit: ", 0), 0U);
  EXPECT_NE(some.err.find(dir_ / "level"), std::string::npos) << some.err;

  const CliResult all = RunAsrkit({"export-all", archive_});
  EXPECT_EQ(all.exit_code, 1);
  // export-all prints its opening line before it fails, but never "Saved.".
  EXPECT_EQ(all.out, "Saving chunks...                \n");
  ASSERT_EQ(Lines(all.err).size(), 1U) << all.err;
  EXPECT_NE(all.err.find(dir_ / "level"), std::string::npos) << all.err;
  // The blocking file must survive unchanged rather than be replaced by a folder.
  EXPECT_EQ(ReadFile(dir_ / "level"), ToBytes("not a folder"));
}

TEST_F(ChunkCommandsTest, ImportChunkToOutputLeavesTheArchiveAlone) {
  const Bytes replacement = PlainChunk("NEWC", 24);
  const std::string file = dir_ / "new.bin";
  const std::string out = dir_ / "out.asr";
  WriteFile(file, replacement);

  const CliResult result = RunAsrkit({"import-chunk", archive_, "2", file, "-o", out});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "Chunk loaded: 2   chunks " + file + "\nSaved.\n");
  // The output holds the original chunks with only chunk 2 swapped for the replacement.
  EXPECT_EQ(ReadFile(out), Archive({chunks_[0], replacement, chunks_[2]}));
  EXPECT_EQ(ReadFile(archive_), original_);
  // With -o, neither the source nor the output gets a backup.
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
  EXPECT_FALSE(fs::exists(out + ".backup"));

  // Offset 48 is the 8-byte archive header (chunk 1 starts at offset 8, as diff's error reports)
  // plus chunk 1's 40 bytes. A plain chunk lists an empty kind and name.
  const CliResult listed = RunAsrkit({"list", "--json", out});
  EXPECT_NE(
      listed.out.find(R"({"number":2,"offset":48,"tag":"NEWC","kind":"","name":"","size":24})"),
      std::string::npos)
      << listed.out;
}

// Two in-place imports in a row: the backup holds the file as it was before the first save, and
// the second save must not overwrite it with the file as it stood after the first.
TEST_F(ChunkCommandsTest, ImportChunkInPlaceKeepsTheFirstBackup) {
  const std::string first = dir_ / "first.bin";
  const std::string second = dir_ / "second.bin";
  WriteFile(first, PlainChunk("ONE!", 12));
  WriteFile(second, PlainChunk("TWO!", 20));

  ASSERT_EQ(RunAsrkit({"import-chunk", archive_, "1", first}).exit_code, 0);
  EXPECT_EQ(ReadFile(archive_ + ".backup"), original_);
  EXPECT_EQ(ReadFile(archive_), Archive({PlainChunk("ONE!", 12), chunks_[1], chunks_[2]}));

  ASSERT_EQ(RunAsrkit({"import-chunk", archive_, "3", second}).exit_code, 0);
  EXPECT_EQ(ReadFile(archive_ + ".backup"), original_);
  EXPECT_EQ(ReadFile(archive_),
            Archive({PlainChunk("ONE!", 12), chunks_[1], PlainChunk("TWO!", 20)}));
}

// One refused chunk file: name labels the test case, and says is a fragment the single error line
// must contain.
struct RefusedFile {
  std::string name;
  std::optional<Bytes> content;  // none: the file does not exist
  std::string says;
};

// gtest prints a parameter through this overload, found by argument-dependent lookup, so failure
// messages show the case name rather than its bytes.
void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

class RefusedChunkFileTest : public ChunkCommandsTest,
                             public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedChunkFileTest, ArchiveIsUnchanged) {
  const std::string file = dir_ / "chunk.bin";
  // The Missing case writes nothing, so the path does not exist when the command runs.
  if (GetParam().content) WriteFile(file, *GetParam().content);
  const CliResult result = RunAsrkit({"import-chunk", archive_, "2", file});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  ASSERT_EQ(Lines(result.err).size(), 1U) << result.err;
  EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(archive_), original_);
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
}

// Three bytes and zero bytes both fall short of a 4-byte tag; a path that does not exist fails on
// opening instead.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedChunkFileTest,
    ::testing::Values(RefusedFile{"ThreeBytes", ToBytes("RSC"), "shorter than its 4-byte tag"},
                      RefusedFile{"Empty", Bytes{}, "shorter than its 4-byte tag"},
                      RefusedFile{"Missing", std::nullopt, "Cannot open"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ChunkCommandsTest, ImportChunkSaveFailureLeavesTheArchive) {
  const std::string file = dir_ / "new.bin";
  WriteFile(file, PlainChunk("NEWC", 24));
  // The output folder does not exist, so loading succeeds but saving fails.
  const CliResult result =
      RunAsrkit({"import-chunk", archive_, "2", file, "-o", dir_ / "missing/out.asr"});
  EXPECT_EQ(result.exit_code, 1);
  // The loaded line is printed before the save fails, and no "Saved." follows it.
  EXPECT_EQ(result.out, "Chunk loaded: 2   chunks " + file + "\n");
  EXPECT_EQ(Lines(result.err).size(), 1U) << result.err;
  EXPECT_EQ(ReadFile(archive_), original_);
}

// Named ".asr", "..asr" or "...asr", the archive leaves no name for a folder
// of its own: every export command refuses once and writes nothing anywhere.
class UnsafeArchiveNameTest : public ::testing::TestWithParam<std::string> {};

// The archive sits in sub, so an export folder named ".." would land in dir and one named "." in
// sub itself; either would push the entry counts checked below above one.
TEST_P(UnsafeArchiveNameTest, EveryExportRefusesOnceWithStatusOne) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  const std::string archive = dir / ("sub/" + GetParam());
  WriteFile(archive, Archive({PlainChunk("TXST", 16), ResourceChunk("a.tga", Payload("DDS ", 8))}));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export-chunk", archive, "1"},
        {"export-all", archive},
        {"export-payload", archive, "2"},
        {"export-payloads", archive}}) {
    SCOPED_TRACE(args[0]);
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, 1);
    ASSERT_EQ(Lines(result.err).size(), 1U) << result.err;
    EXPECT_NE(result.err.find(archive), std::string::npos) << result.err;
    // After each command, dir holds only sub, and sub holds only the archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "sub"), fs::directory_iterator()),
              1);
  }
}

// Named by what the extension leaves of them: "", "." and "..".
std::string UnsafeCaseName(const ::testing::TestParamInfo<std::string>& info) {
  // The three names are four, five and six characters long, so size() - 4 picks 0, 1 or 2: "..asr"
  // has size 5 and gets "Dot". This lookup holds only for names of 4 to 6 characters.
  const char* names[] = {"Empty", "Dot", "DotDot"};
  return names[info.param.size() - 4];
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeArchiveNameTest, ::testing::Values(".asr", "..asr", "...asr"),
                         UnsafeCaseName);

// A name outside any one ANSI code page: on Windows it must come through the
// command line, the export folder, the import and the save with its backup.
TEST_F(ChunkCommandsTest, NonAsciiArchiveNameRoundTrip) {
  const std::string archive = dir_ / "архив-ü.asr";
  // The export folder takes the archive's non-ASCII stem as it is.
  const std::string exported = dir_ / "архив-ü/BLOCK.2.bin";
  WriteFile(archive, original_);

  const CliResult result = RunAsrkit({"export-chunk", archive, "2"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "Chunk saved to: " + exported + "\n");
  EXPECT_EQ(ReadFile(exported), chunks_[1]);

  // Importing the exported chunk 2 as chunk 1 leaves chunk 2's bytes in both places.
  const CliResult imported = RunAsrkit({"import-chunk", archive, "1", exported});
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  EXPECT_EQ(ReadFile(archive), Archive({chunks_[1], chunks_[1], chunks_[2]}));
  EXPECT_EQ(ReadFile(archive + ".backup"), original_);
}

}  // namespace
}  // namespace asrkit::testing
