// Bad usage ends with status 2 before any file is touched; help and version with 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "archive_builder.h"
#include "asrkit_runner.h"

namespace asrkit::testing {
namespace {

// Each case must be rejected while the arguments are read, before the tool touches any file.
struct UsageCase {
  std::string name;
  std::vector<std::string> args;  // "ARCHIVE" stands for a good archive
};

// A chunk number must be a plain non-negative decimal: "two", "0x1", "1.5" and "-1" are all
// refused. An "-o" with nothing after it is refused as well.
std::vector<UsageCase> Cases() {
  return {
      {"NoCommand", {}},
      {"UnknownCommand", {"frobnicate", "ARCHIVE"}},
      {"ListWithoutArchive", {"list"}},
      {"ListUnknownOption", {"list", "--yaml", "ARCHIVE"}},
      {"CheckTwoArchives", {"check", "ARCHIVE", "ARCHIVE"}},
      {"ExportChunkWithoutNumber", {"export-chunk", "ARCHIVE"}},
      {"ExportChunkWord", {"export-chunk", "ARCHIVE", "two"}},
      {"ExportChunkHex", {"export-chunk", "ARCHIVE", "0x1"}},
      {"ExportChunkFraction", {"export-chunk", "ARCHIVE", "1.5"}},
      {"ExportChunkNegative", {"export-chunk", "ARCHIVE", "-1"}},
      {"ExportAllExtra", {"export-all", "ARCHIVE", "1"}},
      {"ImportChunkWithoutFile", {"import-chunk", "ARCHIVE", "1"}},
      {"ImportChunkOutputWithoutValue", {"import-chunk", "ARCHIVE", "1", "ARCHIVE", "-o"}},
      {"ImportPayloadWord", {"import-payload", "ARCHIVE", "one", "ARCHIVE"}},
      {"ExportPayloadWithoutNumber", {"export-payload", "ARCHIVE"}},
      {"FindWithoutPath", {"find", "rock"}},
      {"FindUnknownKind", {"find", "rock", "ARCHIVE", "--kind", "png"}},
      {"DiffOneArchive", {"diff", "ARCHIVE"}},
      {"DiffThreeArchives", {"diff", "ARCHIVE", "ARCHIVE", "ARCHIVE"}},
  };
}

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

// A real archive stands behind every ARCHIVE, so a refusal cannot come from a missing file.
TEST_P(UsageTest, EndsWithStatusTwoAndWritesNothing) {
  TempDir dir;
  const std::string archive = dir / "level.asr";
  const Bytes bytes = Archive({PlainChunk("TXST", 16)});
  WriteFile(archive, bytes);
  std::vector<std::string> args = GetParam().args;
  // Only whole arguments equal to "ARCHIVE" are replaced.
  for (auto& arg : args) {
    if (arg == "ARCHIVE") arg = archive;
  }
  const CliResult result = RunAsrkit(args);
  EXPECT_EQ(result.exit_code, 2) << result.out << result.err;
  EXPECT_EQ(result.out, "");
  // rfind with position 0 tests that stderr starts with "asrkit: ".
  EXPECT_EQ(result.err.rfind("asrkit: ", 0), 0U) << result.err;
  // The archive must be unchanged, and no folder named after it may appear.
  EXPECT_EQ(ReadFile(archive), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "level"));
}

INSTANTIATE_TEST_SUITE_P(Arguments, UsageTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A mistyped command is named, with the command nearest to it when one is
// near enough to be what was meant.
struct MistypedCase {
  // said is the whole expected stderr line without the "asrkit: " prefix and the newline.
  std::string name;
  std::string word;
  std::string said;
};

void PrintTo(const MistypedCase& c, std::ostream* os) { *os << c.name; }

class MistypedCommandTest : public ::testing::TestWithParam<MistypedCase> {};

TEST_P(MistypedCommandTest, NamesTheWordAndTheNearestCommand) {
  const MistypedCase& c = GetParam();
  TempDir dir;
  const std::string archive = dir / "level.asr";
  const Bytes bytes = Archive({PlainChunk("TXST", 16)});
  WriteFile(archive, bytes);
  // The mistyped word takes the command's place, followed by a real archive and a chunk number.
  const CliResult result = RunAsrkit({c.word, archive, "1"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "asrkit: " + c.said + "\n");
  EXPECT_EQ(ReadFile(archive), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "level"));
}

// Appended in place of a suggestion when no command is near enough.
const std::string kNoNearCommand = "\nRun with --help for the list of commands.";

// "export-payloadz" is one edit from both "export-payload" (drop z) and "export-payloads" (z for
// s), so the earlier-listed one wins. "ls" is two insertions from "list" and too short to get a
// guess. "exprot_all" is two edits from "export-all" only if a swap of neighbours counts as one.
INSTANTIATE_TEST_SUITE_P(
    Words, MistypedCommandTest,
    ::testing::Values(
        MistypedCase{"LetterMissing", "lst", "unknown command 'lst'; did you mean 'list'?"},
        MistypedCase{"LettersSwapped", "pakc", "unknown command 'pakc'; did you mean 'pack'?"},
        MistypedCase{"Capitals", "EXPORT-ALL",
                     "unknown command 'EXPORT-ALL'; did you mean 'export-all'?"},
        MistypedCase{"TwoEdits", "exprot_all",
                     "unknown command 'exprot_all'; did you mean 'export-all'?"},
        MistypedCase{"TieGoesToTheFirstListed", "export-payloadz",
                     "unknown command 'export-payloadz'; did you mean 'export-payload'?"},
        MistypedCase{"TooShortToGuess", "ls", "unknown command 'ls'" + kNoNearCommand},
        MistypedCase{"NothingNear", "frobnicate", "unknown command 'frobnicate'" + kNoNearCommand},
        MistypedCase{"AnArchiveInsteadOfACommand", "level.asr",
                     "unknown command 'level.asr'" + kNoNearCommand}),
    [](const auto& info) { return info.param.name; });

// A folder of its own under the current one, so that a path from the root of
// the current drive names it on Windows too.
class LocalDir {
 public:
  LocalDir() {
    // The random suffix, below 10^9, keeps runs from sharing a folder.
    path_ = std::filesystem::current_path() /
            ("asrkit-rooted-" + std::to_string(std::random_device{}() % 1000000000));
    std::filesystem::create_directory(path_);
  }
  ~LocalDir() {
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Not copyable, so exactly one object removes the folder.
  LocalDir(const LocalDir&) = delete;
  LocalDir& operator=(const LocalDir&) = delete;
  // "/work/build/asrkit-rooted-1/name", without a drive, with '/' only.
  std::string Rooted(const std::string& name) const {
    // relative_path drops both the drive and the root, so on Windows "C:\work\build" also gives
    // "/work/build/asrkit-rooted-1/name".
    return "/" + (path_.relative_path() / name).generic_string();
  }

 private:
  std::filesystem::path path_;
};

// Options are "--long" and "-s" on every platform: a path that starts with
// '/' is a path, never a Windows-style option.
TEST(Usage, APathFromTheRootIsAPath) {
  LocalDir dir;
  const std::string archive = dir.Rooted("level.asr");
  const std::string chunk = dir.Rooted("new.bin");
  const std::string out = dir.Rooted("out.asr");
  // The test writes through native paths; the tool is given the rooted ones.
  WriteFile(NativePath(archive), Archive({PlainChunk("TXST", 16)}));
  WriteFile(NativePath(chunk), PlainChunk("NEWC", 24));

  const CliResult listed = RunAsrkit({"list", archive});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_NE(listed.out.find("TXST"), std::string::npos) << listed.out;
  // Chunk 1, the archive's only chunk, is replaced by the file, so the result is a one-chunk
  // archive of NEWC.
  const CliResult imported = RunAsrkit({"import-chunk", archive, "1", chunk, "-o", out});
  EXPECT_EQ(imported.exit_code, 0) << imported.err;
  EXPECT_EQ(ReadFile(NativePath(out)), Archive({PlainChunk("NEWC", 24)}));
  // Status 1, a missing file, rather than 2, an unknown option, shows that the rooted path was
  // read as a path.
  const CliResult missing = RunAsrkit({"check", "/nonexistent/level1.asr"});
  EXPECT_EQ(missing.exit_code, 1) << missing.err;
  EXPECT_NE(missing.err.find("level1.asr"), std::string::npos) << missing.err;
}

TEST(Usage, HelpNamesEveryCommand) {
  const CliResult result = RunAsrkit({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  for (const char* command :
       {"list", "check", "export-chunk", "export-all", "import-chunk", "export-payload",
        "export-payloads", "import-payload", "find", "diff"}) {
    // A substring search: "export-payload" is also found inside "export-payloads".
    EXPECT_NE(result.out.find(command), std::string::npos) << command;
  }
}

TEST(Usage, VersionIsOneLine) {
  const CliResult result = RunAsrkit({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  // rfind at position 0 tests that the output starts with "asrkit ".
  EXPECT_EQ(result.out.rfind("asrkit ", 0), 0U) << result.out;
  EXPECT_EQ(Lines(result.out).size(), 1U);
}

}  // namespace
}  // namespace asrkit::testing
