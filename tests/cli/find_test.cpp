// asrkit find: a folder tree made here (nested folders, wrapped archives
// under names that do not say so, a file that is no archive, names in code
// page 1252, links) searched by a table of queries; then the troubles a game
// folder holds, each named while the search goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "byte_edits.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;

struct FindCase {
  std::string label;
  std::vector<std::string> args;      // after "find"; "GAME" stands for the tree's root
  std::vector<std::string> expected;  // lines, "GAME/" replaced by the root's path
  int exit_code = 0;
};

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("game/a.asr",
          Archive({ResourceChunk("tex\\rock.tga", Payload("DDS ", 40)),
                   ResourceChunk("snd\\Rain.wav", Payload("RIFF", 20)), PlainChunk("TXST", 100),
                   ResourceChunk("data\\\xC3\x89vent.bin", Payload("ABCD", 8))}));
    // "café" written on Windows in code page 1252: shown, and found, as "café".
    Write("game/latin1.asr", Archive({ResourceChunk("tex\\caf\xE9.tga", Payload("DDS ", 16))}));
    Write("game/notes.txt", ToBytes("rock rock rock, not an archive"));
    Write("game/sub/deeper/b.asr", Archive({ResourceChunk("tex\\rock2.tga", Payload("DDS ", 24))}));
    // Wrapped archives are recognised by their first bytes, not their names.
    Write("game/sub/c_zlb.bin",
          ZlbWrapped(Archive({ResourceChunk("tex\\ROCK_wrapped.tga", Payload("DDS ", 32))})));
    Write("game/sub/z.zbb",
          ZbbWrapped(Archive(
              {PlainChunk("TXST", 12), ResourceChunk("snd\\rock.wav", Payload("RIFF", 8))})));
  }

  void Write(const std::string& relative, const Bytes& bytes) {
    fs::create_directories(PathOf(dir_ / relative).parent_path());
    WriteFile(dir_ / relative, bytes);
  }

  // "GAME/x" as the command prints it: the root as given, then names with
  // the platform's separator.
  std::string Game(const std::string& line) const {
    if (line.rfind("GAME/", 0) != 0) return line;
    const auto colon = line.find(':');
    return dir_ / ("game/" + line.substr(5, colon - 5)) + line.substr(colon);
  }

  std::vector<std::string> Args(const std::vector<std::string>& args) const {
    std::vector<std::string> all{"find"};
    for (const std::string& arg : args) all.push_back(arg == "GAME" ? dir_ / "game" : arg);
    return all;
  }

  TempDir dir_;
};

TEST_F(FindTest, QueriesOverAFolderTree) {
  const std::vector<FindCase> cases = {
      {"text anywhere in the name, every wrapper, walk order",
       {"rock", "GAME"},
       {"GAME/a.asr:1  RSCF  DDS File  tex\\rock.tga  81",
        "GAME/sub/c_zlb.bin:1  RSCF  DDS File  tex\\ROCK_wrapped.tga  81",
        "GAME/sub/deeper/b.asr:1  RSCF  DDS File  tex\\rock2.tga  66",
        "GAME/sub/z.zbb:2  RSCF  WAV File  snd\\rock.wav  49"}},
      {"kind narrows",
       {"rock", "GAME", "--kind", "wav"},
       {"GAME/sub/z.zbb:2  RSCF  WAV File  snd\\rock.wav  49"}},
      {"empty text is every resource of the kind",
       {"", "GAME", "--kind", "wav"},
       {"GAME/a.asr:2  RSCF  WAV File  snd\\Rain.wav  61",
        "GAME/sub/z.zbb:2  RSCF  WAV File  snd\\rock.wav  49"}},
      {"a tag alone finds chunks that are no resources",
       {"", "GAME", "--tag", "TXST"},
       {"GAME/a.asr:3  TXST  100", "GAME/sub/z.zbb:1  TXST  12"}},
      {"tags compare case-blind",
       {"rock2", "GAME", "--tag", "rscf"},
       {"GAME/sub/deeper/b.asr:1  RSCF  DDS File  tex\\rock2.tga  66"}},
      {"a text with a tag that has no names", {"rock", "GAME", "--tag", "TXST"}, {}, 1},
      {"case folding beyond ASCII",
       {"ÉVENT", "GAME"},
       {"GAME/a.asr:4  RSCF  File   data\\Évent.bin  52"}},
      {"a name in code page 1252 matched as shown",
       {"CAFÉ", "GAME"},
       {"GAME/latin1.asr:1  RSCF  DDS File  tex\\café.tga  57"}},
      {"nothing matches", {"granite", "GAME"}, {}, 1},
      {"a named archive and a named folder, in the order given",
       {"rock", "GAME/sub/deeper/b.asr", "GAME/latin1.asr", "GAME/sub/deeper"},
       {"GAME/sub/deeper/b.asr:1  RSCF  DDS File  tex\\rock2.tga  66",
        "GAME/sub/deeper/b.asr:1  RSCF  DDS File  tex\\rock2.tga  66"}},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = Args(c.args);
    for (std::string& arg : args) {
      if (arg.rfind("GAME/", 0) == 0) arg = dir_ / ("game/" + arg.substr(5));
    }
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    std::vector<std::string> expected;
    for (const std::string& line : c.expected) expected.push_back(Game(line));
    EXPECT_EQ(Lines(result.out), expected);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(FindTest, JsonLinesCarryTheOffsetInTheArchiveContent) {
  const CliResult result = RunAsrkit({"find", "rock", dir_ / "game/sub", "--json"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3U) << result.out;
  const auto wrapped = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(wrapped["archive"], dir_ / "game/sub/z.zbb");
  EXPECT_EQ(wrapped["number"], 2);
  EXPECT_EQ(wrapped["offset"], 8 + 12) << "after the header and the TXST chunk, inflated";
  EXPECT_EQ(wrapped["tag"], "RSCF");
  EXPECT_EQ(wrapped["kind"], "WAV File");
  EXPECT_EQ(wrapped["name"], "snd\\rock.wav");
  EXPECT_EQ(wrapped["size"], 49);
  EXPECT_EQ(lines[0].substr(0, lines[0].find(':')), "{\"archive\"")
      << "keys in the documented order";
}

// Damaged archives, an AsuraCmp, a named path that is missing: each named on
// stderr in one line, the rest still searched, exit 2 even though some matched.
TEST_F(FindTest, TroubleIsNamedAndTheSearchGoesOn) {
  Write("game/broken.asr",
        Cut(Archive({ResourceChunk("tex\\rock_lost.tga", Payload("DDS ", 40))}), 50));
  Write("game/old.asr", ToBytes("AsuraCmp and what follows"));
  const std::string missing = dir_ / "nowhere.asr";
  const CliResult result = RunAsrkit({"find", "rock", dir_ / "game", missing});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(Lines(result.out).size(), 4U) << result.out;
  const std::vector<std::string> errors = Lines(result.err);
  ASSERT_EQ(errors.size(), 3U) << result.err;
  EXPECT_EQ(errors[0], "asrkit: " + dir_ / "game/broken.asr" +
                           ": Malformed archive: chunk 1 at offset 8 has length 86 and runs past "
                           "the end of the file (50 bytes)");
  EXPECT_EQ(errors[1], "asrkit: " + dir_ / "game/old.asr" +
                           ": The archive is compressed (AsuraCmp) and cannot be read");
  EXPECT_NE(errors[2].find(missing), std::string::npos) << errors[2];
}

#ifndef _WIN32
// Links below a named folder are not followed: no archive is found twice and a
// loop ends. A link named on the command line is the user's choice and is.
TEST_F(FindTest, LinksInsideTheTreeAreNotFollowed) {
  fs::create_symlink("a.asr", PathOf(dir_ / "game/link.asr"));
  fs::create_directory_symlink("..", PathOf(dir_ / "game/sub/loop"));
  fs::create_directory_symlink("game", PathOf(dir_ / "named"));
  const CliResult result = RunAsrkit({"find", "rain", dir_ / "game", dir_ / "named"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(
      Lines(result.out),
      (std::vector<std::string>{dir_ / "game/a.asr" + ":2  RSCF  WAV File  snd\\Rain.wav  61",
                                dir_ / "named/a.asr" + ":2  RSCF  WAV File  snd\\Rain.wav  61"}));
  EXPECT_EQ(result.err, "");
}

TEST_F(FindTest, AFolderThatCannotBeReadIsOneLine) {
  Write("game/locked/d.asr", Archive({ResourceChunk("tex\\rock3.tga", Payload("DDS ", 8))}));
  fs::permissions(PathOf(dir_ / "game/locked"), fs::perms::none);
  std::error_code refused;
  const fs::directory_iterator probe(PathOf(dir_ / "game/locked"), refused);
  if (!refused) GTEST_SKIP() << "this user reads every folder";
  const CliResult result = RunAsrkit({"find", "rock", dir_ / "game"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(Lines(result.out).size(), 4U) << result.out;
  EXPECT_EQ(Lines(result.err),
            std::vector<std::string>{"asrkit: Cannot read folder " + dir_ / "game/locked" +
                                     ": Permission denied"});
}
#endif

}  // namespace
}  // namespace asrkit::testing
