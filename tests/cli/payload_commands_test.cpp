// export-payload, export-payloads and import-payload: file names by resource
// name and kind, the zero padding, and refusals of chunks and files.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "byte_edits.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;

// One export-payload case: the resource name stored in the chunk, the payload bytes, and the file
// name expected inside the export folder; test_name becomes the gtest name suffix.
struct NameCase {
  std::string test_name;
  std::string resource_name;
  Bytes payload;
  std::string file_name;
};

// gtest prints a parameter with PrintTo when it finds one, so a failing case shows its test_name
// rather than a dump of the payload bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.test_name; }

class PayloadNameTest : public ::testing::TestWithParam<NameCase> {};

// The plain chunk comes first, so the resource chunk is number 2, which is what the command is
// given.
TEST_P(PayloadNameTest, ExportWritesThePayloadUnderTheResourceBaseName) {
  const NameCase& c = GetParam();
  TempDir dir;
  const std::string archive = dir / "level.asr";
  // The third ResourceChunk argument puts extra bytes in the chunk, so export must take the
  // payload by its size and not simply the rest of the chunk.
  WriteFile(archive, Archive({PlainChunk("TXST", 16),
                              ResourceChunk(c.resource_name, c.payload, ToBytes("gap"))}));
  const CliResult result = RunAsrkit({"export-payload", archive, "2"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The export folder sits beside the archive and takes its name without ".asr": level.asr gives
  // level/.
  const std::string path = dir / ("level/" + c.file_name);
  EXPECT_EQ(result.out, "Saved to: " + path + "\n");
  EXPECT_EQ(ReadFile(path), c.payload);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PayloadNameTest,
    ::testing::Values(NameCase{"Dds", "tex\\wall.tga", Payload("DDS ", 64), "wall.dds"},
                      NameCase{"Riff", "snd/boom.wav", Payload("RIFF", 30), "boom.wav"},
                      NameCase{"Other", "c:data.xyz", Payload("ABCD", 9), "data.bin"},
                      NameCase{"NoExtension", "dir\\plain", Payload("DDS ", 8), "plain.dds"},
                      NameCase{"LastDotOnly", "a.b.c", Payload("RIFF", 4), "a.b.wav"},
                      NameCase{"EndsInSeparator", "dir\\", Payload("DDS ", 8), ".dds"},
                      NameCase{"EmptyPayload", "empty.tga", Bytes{}, "empty.bin"}),
    [](const auto& info) { return info.param.test_name; });

// Each test starts from the same five-chunk archive: chunks 1 and 3 share the base name same.tga,
// 2 is plain, 4 claims a payload of 1000 bytes its chunk cannot hold, and 5 carries extra bytes
// after its payload.
class PayloadCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(archive_, original_); }

  // Members are initialised in declaration order, so chunks_ must stay above original_, and dir_
  // above archive_, which are built from them.
  std::vector<Bytes> chunks_{
      ResourceChunk("a\\same.tga", Payload("DDS ", 20)),
      PlainChunk("TXST", 16),
      ResourceChunk("b/same.tga", Payload("DDS ", 12)),
      WithPayloadSize(ResourceChunk("bad.tga", Payload("RIFF", 8)), 1000),
      ResourceChunk("snd.wav", Payload("RIFF", 16), ToBytes("xyz")),
  };
  Bytes original_ = Archive(chunks_);
  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
};

// One bad chunk does not stop export-payloads: every other resource chunk is still written, the
// failure goes to stderr, and it alone turns the exit code to 1, while the plain chunk 2 is passed
// over in silence.
TEST_F(PayloadCommandsTest, ExportPayloadsWritesEveryWellFormedResourceAndReportsTheRest) {
  const CliResult result = RunAsrkit({"export-payloads", archive_});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "Saved to: " + (dir_ / "level/same.dds") +
                            "\nSaved to: " + (dir_ / "level/same~2.dds") +
                            "\nSaved to: " + (dir_ / "level/snd.wav") + "\n");
  EXPECT_EQ(result.err,
            "asrkit: Resource chunk 4 is malformed: payload size 1000 does not fit a chunk of 44 "
            "bytes\n");
  // The later chunk with the same file name gets a file of its own.
  EXPECT_EQ(ReadFile(dir_ / "level/same.dds"), Payload("DDS ", 20));
  EXPECT_EQ(ReadFile(dir_ / "level/same~2.dds"), Payload("DDS ", 12));
  EXPECT_EQ(ReadFile(dir_ / "level/snd.wav"), Payload("RIFF", 16));
  // Exactly three files: nothing for the plain chunk, and nothing, not even a partial file, for
  // the malformed one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "level"), fs::directory_iterator()), 3);
}

// Several numbers in one call are one export: no payload replaces another's
// file. Exporting again replaces the files of the first export, as ever.
TEST_F(PayloadCommandsTest, ExportPayloadOfSeveralGivesEachPayloadItsFile) {
  // Chunk 3 is named first on the command line, so it takes same.dds and chunk 1 gets same~2.dds:
  // the suffix follows the order the numbers are given in, not chunk order.
  const std::string same = dir_ / "level/same.dds";
  const std::string second = dir_ / "level/same~2.dds";
  // On the second run the same two names are reused rather than same~3 and same~4, so the folder
  // still holds two files.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const CliResult result = RunAsrkit({"export-payload", archive_, "3", "1"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Saved to: " + same + "\nSaved to: " + second + "\n");
    EXPECT_EQ(ReadFile(same), Payload("DDS ", 12));
    EXPECT_EQ(ReadFile(second), Payload("DDS ", 20));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "level"), fs::directory_iterator()), 2);
  }
}

// With chunk 4 gone the same export exits 0, so the earlier exit code of 1 came from the malformed
// chunk and not from the plain one.
TEST_F(PayloadCommandsTest, ExportPayloadsOfWellFormedArchiveSucceeds) {
  WriteFile(archive_, Archive({chunks_[1], chunks_[4]}));
  const CliResult result = RunAsrkit({"export-payloads", archive_});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "Saved to: " + (dir_ / "level/snd.wav") + "\n");
}

// number is the chunk number as passed on the command line; says is the expected message without
// the "asrkit: " prefix and trailing newline.
struct RefusedChunk {
  std::string name;
  std::string number;
  std::string says;
};

void PrintTo(const RefusedChunk& c, std::ostream* os) { *os << c.name; }

// Builds on PayloadCommandsTest, so the five-chunk archive is written before every case.
class RefusedChunkTest : public PayloadCommandsTest,
                         public ::testing::WithParamInterface<RefusedChunk> {};

// Both commands are run against the same archive; each must refuse before touching the disk,
// leaving no export folder, no changed archive and no backup.
TEST_P(RefusedChunkTest, BothPayloadCommandsRefuse) {
  // A real import file exists, so import-payload can only fail because of the chunk, not because
  // its file is missing.
  const std::string file = dir_ / "new.dds";
  WriteFile(file, Payload("DDS ", 8));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export-payload", archive_, GetParam().number},
        {"import-payload", archive_, GetParam().number, file}}) {
    SCOPED_TRACE(args[0]);
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "asrkit: " + GetParam().says + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "level"));
    EXPECT_EQ(ReadFile(archive_), original_);
    EXPECT_FALSE(fs::exists(archive_ + ".backup"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, RefusedChunkTest,
    ::testing::Values(RefusedChunk{"Plain", "2", "Chunk 2 is not a resource chunk"},
                      RefusedChunk{"Malformed", "4",
                                   "Resource chunk 4 is malformed: payload size 1000 does not "
                                   "fit a chunk of 44 bytes"}),
    [](const auto& info) { return info.param.name; });

// Chunk 2 fails, yet chunk 5 named after it is still exported; the exit code of 1 reports the
// failure.
TEST_F(PayloadCommandsTest, ExportPayloadGoesOnAfterAFailure) {
  const CliResult result = RunAsrkit({"export-payload", archive_, "2", "5"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "Saved to: " + (dir_ / "level/snd.wav") + "\n");
  EXPECT_EQ(result.err, "asrkit: Chunk 2 is not a resource chunk\n");
}

// A regular file named level blocks the folder every export needs; three requested chunks, or a
// whole archive, must still give only one error line, and that line names the blocked path.
TEST_F(PayloadCommandsTest, BlockedExportFolderIsReportedOnce) {
  WriteFile(dir_ / "level", ToBytes("not a folder"));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"export-payload", archive_, "1", "3", "5"}, {"export-payloads", archive_}}) {
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, 1) << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    ASSERT_EQ(Lines(result.err).size(), 1U) << result.err;
    EXPECT_NE(result.err.find(dir_ / "level"), std::string::npos) << result.err;
  }
}

// The parameter is the size in bytes of the file imported into chunk 5.
class PaddingTest : public PayloadCommandsTest, public ::testing::WithParamInterface<int> {};

TEST_P(PaddingTest, ImportPadsToFourAndExportGivesTheFileBack) {
  const auto size = static_cast<std::size_t>(GetParam());
  const Bytes file_bytes = Payload("RIFF", size);
  Bytes padded = file_bytes;
  // (size + 3) / 4 * 4 rounds up to a multiple of four with zero bytes: 5, 6 and 7 all give 8,
  // while 0, 4 and 64 stay as they are.
  padded.resize((size + 3) / 4 * 4, 0);
  const std::string file = dir_ / "in.wav";
  const std::string out = dir_ / "out.asr";
  WriteFile(file, file_bytes);

  // With -o the result goes to out.asr and the archive itself must stay as it was.
  const CliResult result = RunAsrkit({"import-payload", archive_, "5", file, "-o", out});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "File loaded: 5: " + file + "\nSaved.\n");
  std::vector<Bytes> expected = chunks_;
  // Same kept header, new length and payload size, padded payload.
  expected[4] = ResourceChunk("snd.wav", padded, ToBytes("xyz"));
  EXPECT_EQ(ReadFile(out), Archive(expected));
  EXPECT_EQ(ReadFile(archive_), original_);

  const CliResult exported = RunAsrkit({"export-payload", out, "5"});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  // Only size 0 among the parameters leaves no leading bytes to recognise, so that export falls
  // back to .bin.
  const std::string kind = size >= 4 ? "wav" : "bin";
  // The export folder is named after out.asr, and export gives back the padded payload with its
  // zero bytes, not the file as it was imported.
  EXPECT_EQ(ReadFile(dir_ / ("out/snd." + kind)), padded);
}

INSTANTIATE_TEST_SUITE_P(FileSizes, PaddingTest, ::testing::Values(0, 4, 5, 6, 7, 64));

// Two imports in place: the backup made by the first is not replaced by the second, so it still
// holds the original archive.
TEST_F(PayloadCommandsTest, ImportPayloadInPlaceKeepsTheBackup) {
  const std::string file = dir_ / "tex.dds";
  WriteFile(file, Payload("DDS ", 32));
  ASSERT_EQ(RunAsrkit({"import-payload", archive_, "1", file}).exit_code, 0);
  ASSERT_EQ(RunAsrkit({"import-payload", archive_, "1", file}).exit_code, 0);
  EXPECT_EQ(ReadFile(archive_ + ".backup"), original_);
  std::vector<Bytes> expected = chunks_;
  expected[0] = ResourceChunk("a\\same.tga", Payload("DDS ", 32));
  EXPECT_EQ(ReadFile(archive_), Archive(expected));
  // list --json reports as size the length of the whole rebuilt chunk, not of the payload.
  const CliResult listed = RunAsrkit({"list", "--json", archive_});
  EXPECT_NE(listed.out.find(R"("kind":"DDS File","name":"a\\same.tga","size":)" +
                            std::to_string(expected[0].size()) + "}"),
            std::string::npos)
      << listed.out;
}

// An import file that cannot be opened is refused with one "Cannot open" line, before the archive
// or its backup is touched.
TEST_F(PayloadCommandsTest, ImportPayloadOfAFileThatCannotBeOpenedIsAnError) {
  const CliResult result = RunAsrkit({"import-payload", archive_, "1", dir_ / "none.dds"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  ASSERT_EQ(Lines(result.err).size(), 1U) << result.err;
  EXPECT_NE(result.err.find("Cannot open"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(archive_), original_);
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
}

}  // namespace
}  // namespace asrkit::testing
