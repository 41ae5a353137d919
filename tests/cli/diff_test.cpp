// asrkit diff: a table of archive pairs made here, each with the lines, the
// summary and the exit status it must give; then the JSON document, and the
// trouble of an archive that cannot be read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "byte_edits.h"

namespace asrkit::testing {
namespace {

// fill overwrites every payload byte after the 4-byte magic, and size sets the payload's length.
// Rock() makes an 81-byte chunk and Rock('s', 72) a 113-byte one; the 32 extra bytes are the
// longer payload.
Bytes Rock(char fill = 'r', std::size_t size = 40) {
  Bytes payload = Payload("DDS ", size);
  for (std::size_t i = 4; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(fill);
  return ResourceChunk("tex\\rock.tga", payload);
}
Bytes Rain() { return ResourceChunk("snd\\rain.wav", Payload("RIFF", 20)); }
Bytes Dup(char fill) {
  Bytes payload = Payload("DDS ", 8);
  // Only the last payload byte tells Dup chunks apart; all of them share the name tex\dup.tga.
  payload.back() = static_cast<std::uint8_t>(fill);
  return ResourceChunk("tex\\dup.tga", payload);
}
// A header field that is neither size: one of the bytes 8..23.
Bytes Retouched(Bytes chunk) {
  // XOR with 0xFF flips every bit, so the byte differs whatever it held, while the chunk keeps its
  // 81 bytes.
  chunk[10] ^= 0xFF;
  return chunk;
}

// One diff run: a is built into an archive, and b is given whole so it can be a wrapped file.
// exit_code is 1 unless a case sets it, and only the cases with no difference set 0.
struct DiffCase {
  std::string label;
  std::vector<Bytes> a;
  Bytes b;  // the second archive's whole file
  std::vector<std::string> options;
  std::vector<std::string> expected;  // the lines, the summary last
  int exit_code = 1;
};

TEST(DiffTest, PairsOfArchives) {
  const std::vector<Bytes> base = {Rock(), Rain(), PlainChunk("TXST", 100)};
  // Duplicate names pair in order, and a chunk counted as moved is also counted among the same:
  // swapping rock and rain gives 1 moved and 3 the same. An inserted TXST pairs with A's TXST,
  // which shows as changed 100 -> 8, and B's fourth chunk is the one added.
  const std::vector<DiffCase> cases = {
      {"the same chunks",
       base,
       Archive(base),
       {},
       {"0 changed, 0 added, 0 removed, 0 moved, 3 the same"},
       0},
      {"a changed payload says so, with both chunk sizes",
       base,
       Archive({Rock('s', 72), Rain(), PlainChunk("TXST", 100)}),
       {},
       {"~ 1 -> 1  RSCF  DDS File  tex\\rock.tga  payload 81 -> 113 bytes",
        "1 changed, 0 added, 0 removed, 0 moved, 2 the same"}},
      {"a changed header field",
       base,
       Archive({Retouched(Rock()), Rain(), PlainChunk("TXST", 100)}),
       {},
       {"~ 1 -> 1  RSCF  DDS File  tex\\rock.tga  header 81 -> 81 bytes",
        "1 changed, 0 added, 0 removed, 0 moved, 2 the same"}},
      {"header and payload",
       base,
       Archive({Retouched(Rock('s')), Rain(), PlainChunk("TXST", 100)}),
       {},
       {"~ 1 -> 1  RSCF  DDS File  tex\\rock.tga  header and payload 81 -> 81 bytes",
        "1 changed, 0 added, 0 removed, 0 moved, 2 the same"}},
      {"a chunk that is no resource has no parts",
       base,
       Archive({Rock(), Rain(), PlainChunk("TXST", 104)}),
       {},
       {"~ 3 -> 3  TXST  100 -> 104 bytes", "1 changed, 0 added, 0 removed, 0 moved, 2 the same"}},
      {"added, in B's numbers",
       base,
       Archive({Rock(), ResourceChunk("snd\\new.wav", Payload("RIFF", 16)), Rain(),
                PlainChunk("TXST", 100)}),
       {},
       {"+ 2  RSCF  WAV File  snd\\new.wav  56 bytes",
        "0 changed, 1 added, 0 removed, 0 moved, 3 the same"}},
      {"removed, where it stood",
       base,
       Archive({Rock(), PlainChunk("TXST", 100)}),
       {},
       {"- 2  RSCF  WAV File  snd\\rain.wav  61 bytes",
        "0 changed, 0 added, 1 removed, 0 moved, 2 the same"}},
      {"a removed chunk that is no resource",
       base,
       Archive({Rock(), Rain()}),
       {},
       {"- 3  TXST  100 bytes", "0 changed, 0 added, 1 removed, 0 moved, 2 the same"}},
      {"duplicate names pair in order",
       {Dup('1'), Dup('2'), Dup('3')},
       Archive({Dup('1'), Dup('X'), Dup('3'), Dup('4')}),
       {},
       {"~ 2 -> 2  RSCF  DDS File  tex\\dup.tga  payload 48 -> 48 bytes",
        "+ 4  RSCF  DDS File  tex\\dup.tga  48 bytes",
        "1 changed, 1 added, 0 removed, 0 moved, 2 the same"}},
      {"a chunk that only moved is counted",
       base,
       Archive({Rain(), Rock(), PlainChunk("TXST", 100)}),
       {},
       {"0 changed, 0 added, 0 removed, 1 moved, 3 the same"}},
      {"and listed with --moves",
       base,
       Archive({Rain(), Rock(), PlainChunk("TXST", 100)}),
       {"--moves"},
       {"> 2 -> 1  RSCF  WAV File  snd\\rain.wav  61 bytes",
        "0 changed, 0 added, 0 removed, 1 moved, 3 the same"}},
      {"an inserted chunk moves nothing",
       base,
       Archive({PlainChunk("TXST", 8), Rock(), Rain(), PlainChunk("TXST", 100)}),
       {"--moves"},
       {"~ 3 -> 1  TXST  100 -> 8 bytes", "+ 4  TXST  100 bytes",
        "1 changed, 1 added, 0 removed, 0 moved, 2 the same"}},
      {"the AsuraZlb twin is the same",
       base,
       ZlbWrapped(Archive(base)),
       {},
       {"0 changed, 0 added, 0 removed, 0 moved, 3 the same"},
       0},
      {"and so is the AsuraZbb twin",
       base,
       ZbbWrapped(Archive(base), 64),
       {},
       {"0 changed, 0 added, 0 removed, 0 moved, 3 the same"},
       0},
  };
  TempDir dir;
  const std::string a = dir / "a.asr";
  const std::string b = dir / "b.asr";
  // The same two files are rewritten for every case.
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(a, Archive(c.a));
    WriteFile(b, c.b);
    std::vector<std::string> args{"diff", a, b};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_EQ(Lines(result.out), c.expected);
    // Differences go to standard output; standard error stays empty even with status 1.
    EXPECT_EQ(result.err, "");
  }
}

TEST(DiffTest, AnArchiveIsTheSameAsItself) {
  TempDir dir;
  const std::string a = dir / "a.asr";
  WriteFile(a, Archive({Dup('1'), Dup('1'), Rain()}));
  // One path given twice: even the two identical duplicate-named chunks pair as the same.
  const CliResult result = RunAsrkit({"diff", a, a});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(Lines(result.out),
            std::vector<std::string>{"0 changed, 0 added, 0 removed, 0 moved, 3 the same"});
}

TEST(DiffTest, JsonHoldsTheDifferencesAndTheSummary) {
  TempDir dir;
  const std::string a = dir / "a.asr";
  const std::string b = dir / "b.asr";
  WriteFile(a, Archive({Rock(), Rain(), PlainChunk("TXST", 100)}));
  WriteFile(b, Archive({Rain(), Rock('s'), ResourceChunk("snd\\new.wav", Payload("RIFF", 16))}));
  // Exit status 1 means differences were found, as in the table.
  const CliResult result = RunAsrkit({"diff", a, b, "--json", "--moves"});
  ASSERT_EQ(result.exit_code, 1) << result.err;
  // JSON values compare by content, so key order in the output does not matter.
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["a"], a);
  EXPECT_EQ(json["b"], b);
  const auto& differences = json["differences"];
  ASSERT_EQ(differences.size(), 4U) << result.out;
  // The rain kept its bytes and the rock changed; one of the two moved, and
  // the longest run in order keeps the later one where it is.
  EXPECT_EQ(differences[0], nlohmann::json::parse(
                                R"({"change":"moved","a_number":2,"b_number":1,"tag":"RSCF",
                                    "kind":"WAV File","name":"snd\\rain.wav","a_size":61,
                                    "b_size":61})"));
  EXPECT_EQ(differences[1], nlohmann::json::parse(
                                R"({"change":"changed","a_number":1,"b_number":2,"tag":"RSCF",
                                    "kind":"DDS File","name":"tex\\rock.tga","a_size":81,
                                    "b_size":81,"part":"payload"})"));
  // An added entry has only b_ fields and a removed one only a_ fields; a plain chunk reports an
  // empty kind and name.
  EXPECT_EQ(differences[2], nlohmann::json::parse(
                                R"({"change":"added","b_number":3,"tag":"RSCF","kind":"WAV File",
                                    "name":"snd\\new.wav","b_size":56})"));
  EXPECT_EQ(differences[3], nlohmann::json::parse(
                                R"({"change":"removed","a_number":3,"tag":"TXST","kind":"",
                                    "name":"","a_size":100})"));
  // rain counts as the same as well as moved, while rock, the new wav and TXST make up the
  // changed, added and removed counts.
  EXPECT_EQ(json["summary"],
            nlohmann::json::parse(R"({"changed":1,"added":1,"removed":1,"moved":1,"same":1})"));
}

TEST(DiffTest, AnArchiveThatCannotBeReadIsTrouble) {
  TempDir dir;
  const std::string a = dir / "a.asr";
  const std::string broken = dir / "broken.asr";
  WriteFile(a, Archive({Rain()}));
  // The file is 40 bytes, per the expected error, fewer than chunk 1's 61, so the chunk runs past
  // the end.
  WriteFile(broken, Cut(Archive({Rain()}), 40));
  // Whichever side is broken, the status is 2 and the message is the same: this is trouble, not a
  // difference.
  for (const auto& [first, second] : {std::pair{a, broken}, std::pair{broken, a}}) {
    const CliResult result = RunAsrkit({"diff", first, second});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err),
              std::vector<std::string>{"asrkit: " + broken +
                                       ": Malformed archive: chunk 1 at offset 8 has length 61 "
                                       "and runs past the end of the file (40 bytes)"});
  }
}

}  // namespace
}  // namespace asrkit::testing
