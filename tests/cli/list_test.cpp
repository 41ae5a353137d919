// asrkit list: the grid's texts as a table and as JSON, with the file offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "byte_edits.h"

namespace asrkit::testing {
namespace {

// A chunk's bytes together with the tag, kind and name the list must show for it.
struct ListedChunk {
  Bytes bytes;
  std::string tag;
  std::string kind;
  std::string name;
};

// Overwrites the chunk's leading tag bytes and leaves its length and body as they were.
Bytes WithTag(Bytes chunk, std::string_view tag) {
  std::copy(tag.begin(), tag.end(), chunk.begin());
  return chunk;
}

// One chunk of each kind the list tells apart.
std::vector<ListedChunk> Chunks() {
  // The kind comes from the payload's first four bytes: "DDS " and "RIFF" are named, anything else
  // shows as "File " with its trailing space.
  return {
      {ResourceChunk("tex\\a.tga", Payload("DDS ", 40)), "RSCF", "DDS File", "tex\\a.tga"},
      {ResourceChunk("snd/b.wav", Payload("RIFF", 21)), "RSCF", "WAV File", "snd/b.wav"},
      {ResourceChunk("c:\\data.xyz", Payload("ABCD", 8)), "RSCF", "File ", "c:\\data.xyz"},
      {PlainChunk("TXST", 100), "TXST", "", ""},
      // Same letters in lower case: not a resource chunk.
      {WithTag(ResourceChunk("low.tga", Payload("DDS ", 8)), "rscf"), "rscf", "", ""},
      // A payload size larger than the chunk: listed, but never read past its end.
      {WithPayloadSize(ResourceChunk("bad.tga", Payload("DDS ", 8)), 1000), "RSCF", "File ",
       "bad.tga"},
  };
}

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Bytes> bytes;
    // Chunks are written in the same order chunks_ lists them, so row i describes chunks_[i].
    for (const auto& chunk : chunks_) bytes.push_back(chunk.bytes);
    WriteFile(archive_, Archive(bytes));
  }

  std::vector<ListedChunk> chunks_ = Chunks();
  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
};

TEST_F(ListTest, JsonHasEveryChunkWithItsOffset) {
  const CliResult result = RunAsrkit({"list", "--json", archive_});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto json = nlohmann::json::parse(result.out);
  ASSERT_EQ(json.size(), chunks_.size());
  // The first chunk starts after the 8-byte header, and each row's offset is the previous one plus
  // that chunk's size.
  std::int64_t offset = 8;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& row = json[i];
    EXPECT_EQ(row["number"], i + 1);
    EXPECT_EQ(row["offset"], offset);
    EXPECT_EQ(row["tag"], chunks_[i].tag);
    EXPECT_EQ(row["kind"], chunks_[i].kind);
    EXPECT_EQ(row["name"], chunks_[i].name);
    EXPECT_EQ(row["size"], chunks_[i].bytes.size());
    offset += static_cast<std::int64_t>(chunks_[i].bytes.size());
  }
}

TEST_F(ListTest, JsonKeepsTheFieldOrder) {
  const CliResult result = RunAsrkit({"list", "--json", archive_});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string first = Lines(result.out).at(1);
  // Everything before "size" is compared as text, which pins the key order and the escaped
  // backslash in the name.
  EXPECT_EQ(first.substr(0, first.find(",\"size\"")),
            R"({"number":1,"offset":8,"tag":"RSCF","kind":"DDS File","name":"tex\\a.tga")");
}

TEST_F(ListTest, TableHasAlignedColumns) {
  const CliResult result = RunAsrkit({"list", archive_});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto lines = Lines(result.out);
  // One header line plus one line per chunk.
  ASSERT_EQ(lines.size(), chunks_.size() + 1);
  const std::string& header = lines[0];
  const auto tag_at = header.find("Tag");
  const auto kind_at = header.find("Kind");
  const auto name_at = header.find("Name");
  ASSERT_NE(name_at, std::string::npos) << header;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    SCOPED_TRACE(lines[i + 1]);
    const std::string& line = lines[i + 1];
    // Numbers and sizes are right-aligned, so every line is as long as the header.
    EXPECT_EQ(line.size(), header.size());
    // The number ends two columns before Tag: with Tag at column 8, "1" must sit at column 5.
    EXPECT_EQ(line.substr(0, tag_at).find(std::to_string(i + 1)),
              tag_at - 2 - std::to_string(i + 1).size());
    EXPECT_EQ(line.substr(tag_at, chunks_[i].tag.size()), chunks_[i].tag);
    EXPECT_EQ(line.substr(kind_at, chunks_[i].kind.size()), chunks_[i].kind);
    EXPECT_EQ(line.substr(name_at, chunks_[i].name.size()), chunks_[i].name);
    const std::string size = std::to_string(chunks_[i].bytes.size());
    // The size is right-aligned at the end of the line.
    EXPECT_EQ(line.substr(line.size() - size.size()), size);
    // A chunk with no name also has no kind, so the whole span from Kind to Name must be blank.
    if (chunks_[i].name.empty()) {
      EXPECT_EQ(line.substr(kind_at, name_at - kind_at).find_first_not_of(' '), std::string::npos);
    }
  }
}

// Names are 8-bit text: UTF-8, or code page 1252 from Windows. Both outputs
// show them as the window does, and no byte of a 1252 name is lost.
struct NameCase {
  std::string name;
  std::string bytes;
  std::string shown;  // UTF-8
};

// In MixedInvalidUtf8 the name is not valid UTF-8 as a whole, so every byte is read as code page
// 1252: C3 shows as U+00C3, A9 as U+00A9 and E9 as U+00E9.
const NameCase kNames[] = {
    {"Ascii", "tex\\wall.tga", "tex\\wall.tga"},
    {"Utf8", "caf\xC3\xA9.tga", "caf\xC3\xA9.tga"},
    {"Cp1252", "caf\xE9.tga", "caf\xC3\xA9.tga"},
    {"Cp1252EuroSCaronQuote", "\x80\x8A\x93.tga", "\xE2\x82\xAC\xC5\xA0\xE2\x80\x9C.tga"},
    {"Cp1252Undefined", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
    {"MixedInvalidUtf8", "\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
    // One byte away from Cp1252: with each stray byte as U+FFFD both would read the same.
    {"Cp1252Twin", "caf\xE8.tga", "caf\xC3\xA8.tga"},
};

class ListNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Bytes> chunks;
    for (const NameCase& c : kNames) chunks.push_back(ResourceChunk(c.bytes, Payload("DDS ", 8)));
    WriteFile(archive_, Archive(chunks));
  }
  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
};

TEST_F(ListNamesTest, JsonShowsEachNameAsWindowsWould) {
  const CliResult result = RunAsrkit({"list", "--json", archive_});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  ASSERT_EQ(json.size(), std::size(kNames));
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    EXPECT_EQ(json[i]["name"].get<std::string>(), kNames[i].shown) << kNames[i].name;
  }
}

TEST_F(ListNamesTest, TableShowsTheSameTextAndAlignsByCharacters) {
  const CliResult result = RunAsrkit({"list", archive_});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), std::size(kNames) + 1);
  // Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx), so é
  // counts once.
  const auto characters = [](const std::string& line) {
    return std::count_if(line.begin(), line.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    SCOPED_TRACE(kNames[i].name);
    EXPECT_NE(lines[i + 1].find(kNames[i].shown), std::string::npos) << lines[i + 1];
    // Every row must take as many characters as the header, whatever bytes its name needs.
    EXPECT_EQ(characters(lines[i + 1]), characters(lines[0])) << "columns out of line";
  }
}

// The JSON is written by hand: every string in it must read byte for byte as
// a JSON library writes the same text, escapes included.
TEST(ListJsonText, StringsAreEscapedAsAJsonLibraryWritesThem) {
  std::string every_byte;  // 0x01..0xFF: not UTF-8, so shown as code page 1252
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string controls = "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f caf\xC3\xA9";  // valid UTF-8
  Bytes odd_tag = ResourceChunk("t.tga", Payload("DDS ", 8));
  // A control byte, a quote, a backslash and a byte above 0x7F put in place of the tag, to test
  // escaping outside the name too.
  const char tag[] = {'\x01', '"', '\\', '\xE9'};
  std::copy(std::begin(tag), std::end(tag), odd_tag.begin());
  TempDir dir;
  WriteFile(dir / "level.asr", Archive({ResourceChunk(every_byte, Payload("DDS ", 8)),
                                        ResourceChunk(controls, Payload("RIFF", 8)), odd_tag}));
  const CliResult result = RunAsrkit({"list", "--json", dir / "level.asr"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // ordered_json keeps the keys in the order they were read, so dump() writes them back in the
  // tool's order.
  const auto json = nlohmann::ordered_json::parse(result.out);
  const auto lines = Lines(result.out);
  ASSERT_EQ(json.size(), 3U);
  ASSERT_EQ(lines.size(), 5U) << "[, a line per chunk, ]";
  EXPECT_EQ(json[1]["name"], controls);
  for (std::size_t i = 0; i < json.size(); ++i) {
    SCOPED_TRACE(i);
    // Each row must match the library's compact dump, followed by a comma on every row but the
    // last.
    std::string expected = json[i].dump();
    if (i + 1 < json.size()) expected += ',';
    EXPECT_EQ(lines[i + 1], expected);
  }
}

TEST(ListFailure, ArchiveThatDoesNotOpenGivesOneLineAndStatusOne) {
  TempDir dir;
  WriteFile(dir / "bad.asr", ToBytes("AsuraCmp1234"));
  // The table and the JSON forms must fail alike: status 1, nothing on stdout, one line on stderr.
  for (const bool json : {false, true}) {
    std::vector<std::string> args{"list"};
    if (json) args.push_back("--json");
    args.push_back(dir / "bad.asr");
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).size(), 1U) << result.err;
  }
}

}  // namespace
}  // namespace asrkit::testing
