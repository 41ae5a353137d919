// unpack and pack: the round trip gives the same bytes, edits come back as
// the import commands would make them, hostile names stay inside the folder,
// and every refusal writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "byte_edits.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every file and folder under `root`, relative, '/' between parts.
std::set<std::string> Tree(const fs::path& root) {
  // Paths are made relative by cutting the root plus one separator; backslashes become '/' so
  // results match on every platform, and folders end in '/' to tell them from files.
  std::set<std::string> entries;
  const std::size_t prefix = Utf8(root).size() + 1;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = Utf8(entry.path()).substr(prefix);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    entries.insert(relative + (entry.is_directory() ? "/" : ""));
  }
  return entries;
}

// A name Windows takes as it is, for one file of its own.
bool IsPortableName(const std::string& name) {
  // A name is refused when it is empty, longer than 255 characters, ends in '.' or a space, or
  // holds a control character or one of <>:"|?*\.
  if (name.empty() || name.size() > 255 || name.back() == '.' || name.back() == ' ') return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("<>:\"|?*\\").find(c) != std::string_view::npos) {
      return false;
    }
  }
  // Only the part before the first dot is compared with the device names, case blind: "nul.tga"
  // and "COM1.a.b" are both refused.
  std::string stem = name.substr(0, name.find('.'));
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM1", "LPT1"}) {
    if (stem == device) return false;
  }
  return true;
}

// Used to find names that differ only in case, which clash on a case-blind file system.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct RoundTripCase {
  std::string name;
  std::vector<Bytes> chunks;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// Covers each payload kind, an empty payload, a tag with non-letter bytes including '/' and a
// space, a resource chunk whose payload size is too large, and an RSCF chunk built raw from 12
// bytes; unpack and pack must bring all of them back byte for byte.
std::vector<Bytes> EveryKind() {
  return {ResourceChunk("tex\\rock.tga", Payload("DDS ", 64)),
          ResourceChunk("snd/step.wav", Payload("RIFF", 30), ToBytes("gap")),
          ResourceChunk("misc\\data.xyz", Payload("ABCD", 5)),
          ResourceChunk("misc\\empty.tga", Bytes{}),
          PlainChunk("TXST", 16),
          PlainChunk("\x01\xFF/ ", 9),
          WithPayloadSize(ResourceChunk("bad.tga", Payload("RIFF", 8)), 1000),
          Chunk("RSCF", Bytes(12, 7))};
}

// Names that climb out, are absolute or start with a drive or server, are empty or dots only, end
// in a separator, reach 255 characters, hold bytes above 0x7F, control or reserved characters, end
// in dots or spaces, name a device, or match the unpack folder's own chunks folder and manifest.
std::vector<Bytes> HostileNames() {
  std::vector<Bytes> chunks;
  for (const std::string& name : std::vector<std::string>{"..\\..\\x",
                                                          "/tmp/x",
                                                          "C:\\x",
                                                          "\\\\server\\x",
                                                          "",
                                                          ".",
                                                          "..",
                                                          "dir\\",
                                                          std::string(255, 'L'),
                                                          "caf\xE9\\\x81\x8D\x8F\x90\x9D",
                                                          "a\x01\x1f\x7f",
                                                          "<>:\"|?*",
                                                          "dots...",
                                                          "blank \\x",
                                                          "CON",
                                                          "nul.tga",
                                                          "COM1.a.b",
                                                          "lpt1\\x",
                                                          "chunks\\x",
                                                          "asrkit-manifest.json\\x"}) {
    // The payload size grows with each chunk, so no two payloads are the same and a file written
    // to the wrong chunk would change the packed bytes.
    chunks.push_back(ResourceChunk(name, Payload("DDS ", 8 + chunks.size())));
  }
  return chunks;
}

// Names that collide once unpacked: exact repeats, differences in case only, another extension, no
// extension, one already shaped like a ~2 suffix, one that uses same.tga as a folder, and two
// whose ':' and '|' are not allowed on Windows.
std::vector<Bytes> Duplicates() {
  std::vector<Bytes> chunks;
  for (const std::string& name :
       std::vector<std::string>{"a\\same.tga", "a\\same.tga", "A\\SAME.tga", "a\\Same.dds",
                                "a\\same", "a\\same~2.tga", "a\\same.tga\\inner", "a:b", "a|b"}) {
    chunks.push_back(ResourceChunk(name, Payload("DDS ", 8 + chunks.size())));
  }
  return chunks;
}

std::vector<Bytes> Many(int count) {
  std::vector<Bytes> chunks;
  chunks.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Resource names are spread over 50 folders, so the 66,666 resource chunks among 100,000 give
    // about 1,333 files per folder.
    const std::string name = "set" + std::to_string(i % 50) + "\\item" + std::to_string(i) + ".tga";
    // Every third chunk is plain; payload sizes run 0 to 6, so many are too short to be recognised
    // by their leading bytes, and the two kinds alternate.
    chunks.push_back(i % 3 == 0 ? PlainChunk("DATA", 8 + i % 13)
                                : ResourceChunk(name, Payload(i % 2 ? "DDS " : "RIFF", i % 7)));
  }
  return chunks;
}

class UnpackPackRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(UnpackPackRoundTrip, GivesTheSameBytesAndOnlyPortableNamesInsideTheFolder) {
#ifdef _WIN32
  // Wine compares each new name with every name in its folder, case blind,
  // so 100,000 files take it the better part of an hour; Linux runs this.
  if (GetParam().chunks.size() > 10000) GTEST_SKIP() << "too slow under Wine";
#endif
  TempDir dir;
  const std::string archive = dir / "level.asr";
  const Bytes original = Archive(GetParam().chunks);
  WriteFile(archive, original);

  // Any message on stderr fails the test, even when unpack succeeds.
  const CliResult unpacked = RunAsrkit({"unpack", archive, dir / "out"});
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  EXPECT_EQ(unpacked.err, "");
  // Nothing beside the folder, and in it one file per chunk plus the manifest.
  std::set<std::string> beside;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    beside.insert(Utf8(entry.path().filename()));
  EXPECT_EQ(beside, (std::set<std::string>{"level.asr", "out"}));
  std::set<std::string> lower_case;
  std::size_t files = 0;
  // Every entry must stay unique when lower-cased, and each part of its path must pass
  // IsPortableName.
  for (const std::string& entry : Tree(dir.path() / "out")) {
    if (entry.back() != '/') ++files;
    EXPECT_TRUE(lower_case.insert(Lower(entry)).second) << "case-blind clash: " << entry;
    std::string_view rest = entry;
    if (rest.back() == '/') rest.remove_suffix(1);
    // The loop takes one path part per step; slash is set in the body, and after the last part
    // rest is set to empty, which ends the loop.
    for (std::size_t slash; !rest.empty();
         rest = slash == rest.npos ? "" : rest.substr(slash + 1)) {
      slash = rest.find('/');
      EXPECT_TRUE(IsPortableName(std::string(rest.substr(0, slash)))) << entry;
    }
  }
  // One file per chunk, plain or resource, plus the manifest.
  EXPECT_EQ(files, GetParam().chunks.size() + 1);

  const std::string packed = dir / "packed.asr";
  const CliResult result = RunAsrkit({"pack", dir / "out", "-o", packed});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Nothing was edited, so pack must report all chunks and none changed.
  EXPECT_EQ(result.out, "Packed " + std::to_string(GetParam().chunks.size()) +
                            " chunks (0 changed) into " + packed + "\n");
  // EXPECT_TRUE on == keeps a failure from printing both archives, which for 100,000 chunks would
  // be enormous.
  EXPECT_TRUE(ReadFile(packed) == original);
}

INSTANTIATE_TEST_SUITE_P(Archives, UnpackPackRoundTrip,
                         ::testing::Values(RoundTripCase{"EveryKind", EveryKind()},
                                           RoundTripCase{"HostileNames", HostileNames()},
                                           RoundTripCase{"Duplicates", Duplicates()},
                                           RoundTripCase{"HundredThousandChunks", Many(100000)}),
                         [](const auto& info) { return info.param.name; });

// An unpacked archive of a few chunks, for the edit and error tests.
class UnpackedTest : public ::testing::Test {
 protected:
  // Unpacks the three-chunk archive into out/; a fatal failure here stops the test before its body
  // runs.
  void SetUp() override {
    WriteFile(archive_, Archive(chunks_));
    const CliResult result = RunAsrkit({"unpack", archive_, folder_});
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }

  CliResult Pack() { return RunAsrkit({"pack", folder_, "-o", packed_}); }

  Json ReadManifest() const {
    const Bytes text = ReadFile(manifest_);
    return Json::parse(text.begin(), text.end());
  }
  // Written with an indent of 1 as new JSON text; the tests read and rewrite it only through these
  // two helpers.
  void WriteManifest(const Json& json) { WriteFile(manifest_, ToBytes(json.dump(1))); }

  // The first chunk carries an extra byte after its payload, and the third has a 6-byte payload,
  // which is not a multiple of four.
  std::vector<Bytes> chunks_{ResourceChunk("tex\\rock.tga", Payload("DDS ", 40), ToBytes("g")),
                             PlainChunk("TXST", 16),
                             ResourceChunk("snd\\odd.wav", Payload("RIFF", 6))};
  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
  std::string folder_ = dir_ / "out";
  std::string manifest_ = dir_ / "out/asrkit-manifest.json";
  // "tex\\rock.tga" with a DDS payload unpacks to tex/rock.dds: the backslash becomes a folder and
  // the extension follows the kind.
  std::string payload_ = dir_ / "out/tex/rock.dds";
  std::string packed_ = dir_ / "packed.asr";
};

class PayloadEditTest : public UnpackedTest, public ::testing::WithParamInterface<int> {};

TEST_P(PayloadEditTest, PackLoadsTheFileAsImportPayloadDoes) {
  Bytes edited = Payload("RIFF", static_cast<std::size_t>(GetParam()));
  if (!edited.empty()) edited.back() ^= 0x5A;  // differs from the original at equal size
  WriteFile(payload_, edited);
  const CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  // The change is reported by the file's path relative to the folder, with '/' between parts.
  EXPECT_EQ(Lines(packed.out).front(), "Changed: tex/rock.dds");

  const std::string imported = dir_ / "imported.asr";
  // The same file is imported into the original archive; pack must give exactly the same bytes,
  // padding and kept header included.
  const CliResult import = RunAsrkit({"import-payload", archive_, "1", payload_, "-o", imported});
  ASSERT_EQ(import.exit_code, 0) << import.err;
  EXPECT_TRUE(ReadFile(packed_) == ReadFile(imported));
}

// Sizes mod 4 from 0 to 3, empty, smaller, the same size, larger.
INSTANTIATE_TEST_SUITE_P(Sizes, PayloadEditTest,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 40, 41, 300));

// An untouched 6-byte payload is packed back unpadded, so the first pack equals the archive; once
// its file is edited to 7 bytes, it is padded with one zero byte to 8.
TEST_F(UnpackedTest, UnchangedOddPayloadKeepsItsLengthAndAnEditedOneIsPadded) {
  const std::string odd = dir_ / "out/snd/odd.wav";
  ASSERT_EQ(Pack().exit_code, 0);
  EXPECT_TRUE(ReadFile(packed_) == ReadFile(archive_));
  WriteFile(odd, Payload("RIFF", 7));
  const CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_EQ(packed.out, "Changed: snd/odd.wav\nPacked 3 chunks (1 changed) into " + packed_ + "\n");
  std::vector<Bytes> expected = chunks_;
  Bytes padded = Payload("RIFF", 7);
  padded.push_back(0);
  expected[2] = ResourceChunk("snd\\odd.wav", padded);
  EXPECT_TRUE(ReadFile(packed_) == Archive(expected));
  // The first Pack left packed_ holding the original bytes; the second Pack backs that file up
  // before writing over it.
  EXPECT_TRUE(ReadFile(packed_ + ".backup") == ReadFile(archive_)) << "saved as Save As saves";
}

TEST_F(UnpackedTest, ChangedChunkFileReplacesTheChunkAsImportChunkDoes) {
  // Plain chunks unpack to chunks/ under their 1-based number in six digits and their tag: chunk 2
  // with tag TXST gives 000002.TXST.bin.
  const std::string chunk_file = dir_ / "out/chunks/000002.TXST.bin";
  Bytes replacement = PlainChunk("NEWT", 24);
  replacement[4] = 99;  // a length field that disagrees is taken as it is
  WriteFile(chunk_file, replacement);
  const CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  // pack must take the changed chunk file as import-chunk would, so the two archives are compared
  // whole.
  EXPECT_EQ(Lines(packed.out).front(), "Changed: chunks/000002.TXST.bin");
  const std::string imported = dir_ / "imported.asr";
  ASSERT_EQ(RunAsrkit({"import-chunk", archive_, "2", chunk_file, "-o", imported}).exit_code, 0);
  EXPECT_TRUE(ReadFile(packed_) == ReadFile(imported));
}

// A file listed in the manifest but missing is named in the error, and no output archive is
// created.
TEST_F(UnpackedTest, MissingFileIsNamedAndNothingIsWritten) {
  fs::remove(PathOf(payload_));
  const CliResult result = Pack();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(payload_), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}

TEST_F(UnpackedTest, MissingManifestIsNamed) {
  fs::remove(PathOf(manifest_));
  const CliResult result = Pack();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(manifest_), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}

// The file is made 2^31 bytes long, 2 GiB; pack must refuse it by its size, naming the file,
// without reading its contents.
TEST_F(UnpackedTest, ResultOf2GiBIsRefusedBeforeReading) {
  fs::resize_file(PathOf(payload_), std::uintmax_t{1} << 31);
  const CliResult result = Pack();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("2 GiB"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(payload_), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}

// The folder now holds a user edit and lacks a file; without --force, unpack must leave every
// entry and the edit as they were.
TEST_F(UnpackedTest, NonEmptyFolderIsRefusedWithoutForceAndLeftAsItWas) {
  WriteFile(payload_, ToBytes("my edit"));
  fs::remove(PathOf(dir_ / "out/snd/odd.wav"));
  const std::set<std::string> before = Tree(dir_.path() / "out");
  const CliResult result = RunAsrkit({"unpack", archive_, folder_});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("--force"), std::string::npos) << result.err;
  EXPECT_EQ(Tree(dir_.path() / "out"), before);
  EXPECT_EQ(ReadFile(payload_), ToBytes("my edit"));
}

// --force rewrites every file, so the edit is undone and the removed file comes back, and packing
// again gives the original archive.
TEST_F(UnpackedTest, ForceWritesEveryFileAgain) {
  WriteFile(payload_, ToBytes("my edit"));
  fs::remove(PathOf(dir_ / "out/snd/odd.wav"));
  const CliResult result = RunAsrkit({"unpack", archive_, folder_, "--force"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ASSERT_EQ(Pack().exit_code, 0);
  EXPECT_TRUE(ReadFile(packed_) == ReadFile(archive_));
}

// --force allows only an existing folder; a regular file at that path is refused and keeps its
// content.
TEST_F(UnpackedTest, FolderThatIsAFileIsRefusedEvenWithForce) {
  const std::string file = dir_ / "file";
  WriteFile(file, ToBytes("x"));
  const CliResult result = RunAsrkit({"unpack", archive_, file, "--force"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(file), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(file), ToBytes("x"));
}

// Missing operands are bad usage, exit code 2, rather than the 1 of a refused operation.
TEST(UnpackPackUsage, MissingOperandsAreBadUsage) {
  EXPECT_EQ(RunAsrkit({"pack", "dir"}).exit_code, 2);
  EXPECT_EQ(RunAsrkit({"unpack", "a.asr"}).exit_code, 2);
}

// corrupt changes the parsed manifest in place; says is a part of the expected error.
struct ManifestFault {
  std::string name;
  std::function<void(Json&)> corrupt;
  std::string says;
  std::string raw = {};  // written in place of the manifest when not empty
};

void PrintTo(const ManifestFault& c, std::ostream* os) { *os << c.name; }

class BadManifestTest : public UnpackedTest, public ::testing::WithParamInterface<ManifestFault> {};

// The manifest is parsed, damaged, and written back; the error must start with "asrkit: " and the
// manifest's path.
TEST_P(BadManifestTest, IsRefusedNamingTheFileAndNothingIsWritten) {
  Json json = ReadManifest();
  GetParam().corrupt(json);
  WriteManifest(json);
  // raw is written after WriteManifest, so it replaces the JSON completely; NotJson uses that with
  // a cut-off text.
  if (!GetParam().raw.empty()) WriteFile(manifest_, ToBytes(GetParam().raw));
  const CliResult result = Pack();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("asrkit: " + manifest_, 0), 0U) << result.err;
  EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}

// Refers to the entry of chunk 1, the resource chunk tex\\rock.tga, so changes made through it
// edit the manifest itself.
Json& First(Json& json) { return json["chunks"][0]; }

// The header is stored as hex, two digits per byte, so byte at starts at character 2 * at; hex
// must be two digits.
std::string HeaderWithByte(const Json& json, std::size_t at, const char* hex) {
  std::string header = json["chunks"][0]["header"];
  return header.replace(2 * at, 2, hex);
}

// Byte 0 is the tag's first byte and byte 4 the length field's first byte, as the expected
// messages show; HeaderShort keeps just four bytes, and a size of 44 disagrees with the header,
// whose payload is 40 bytes.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadManifestTest,
    ::testing::Values(
        ManifestFault{"NotJson", [](Json&) {}, "is not valid JSON", "{\"format\": "},
        ManifestFault{"NotAnObject", [](Json& j) { j = "text"; }, "not an asrkit manifest"},
        ManifestFault{"OtherFormat", [](Json& j) { j["format"] = "zip"; },
                      "not an asrkit manifest"},
        ManifestFault{"NewerVersion", [](Json& j) { j["version"] = 2; }, "version 2"},
        ManifestFault{"NoVersion", [](Json& j) { j.erase("version"); }, "no \"version\""},
        ManifestFault{"OtherHash", [](Json& j) { j["hash"] = "crc32"; }, "\"xxh64\""},
        ManifestFault{"NoChunks", [](Json& j) { j["chunks"] = Json::array(); }, "lists no chunks"},
        ManifestFault{"ChunksNotAList", [](Json& j) { j["chunks"] = 3; }, "no \"chunks\""},
        ManifestFault{"EntryNotObject", [](Json& j) { First(j) = 7; }, "chunk 1: is not an object"},
        ManifestFault{"NoFile", [](Json& j) { First(j).erase("file"); }, "\"file\" is missing"},
        ManifestFault{"NoHeader", [](Json& j) { First(j).erase("header"); },
                      "\"header\" is missing"},
        ManifestFault{"SizeAsText", [](Json& j) { First(j)["size"] = "40"; },
                      "\"size\" is not a whole number"},
        ManifestFault{"NegativeSize", [](Json& j) { First(j)["size"] = -1; }, "out of range"},
        ManifestFault{"OtherKind", [](Json& j) { First(j)["kind"] = "blob"; }, "\"kind\""},
        ManifestFault{"LongTag", [](Json& j) { First(j)["tag"] = "RSCFX"; }, "\"tag\""},
        ManifestFault{"HashNotHex", [](Json& j) { First(j)["xxh64"] = "xyz"; }, "\"xxh64\""},
        ManifestFault{"PathEscapes", [](Json& j) { First(j)["file"] = "../level.asr"; },
                      "not a plain path"},
        ManifestFault{"PathAbsolute", [](Json& j) { First(j)["file"] = "/etc/passwd"; },
                      "not a plain path"},
        ManifestFault{"PathBackslash", [](Json& j) { First(j)["file"] = "tex\\rock.dds"; },
                      "not a plain path"},
        ManifestFault{
            "HeaderOddDigits",
            [](Json& j) { First(j)["header"] = First(j)["header"].get<std::string>() + "0"; },
            "hex digits in pairs"},
        ManifestFault{"HeaderShort", [](Json& j) { First(j)["header"] = "52534346"; },
                      "fewer than a resource chunk's 28"},
        ManifestFault{"HeaderOtherTag",
                      [](Json& j) { First(j)["header"] = HeaderWithByte(j, 0, "58"); }, "tag RSCF"},
        ManifestFault{"HeaderLengthDisagrees",
                      [](Json& j) { First(j)["header"] = HeaderWithByte(j, 4, "ff"); },
                      "do not match"},
        ManifestFault{"SizeDisagreesWithHeader", [](Json& j) { First(j)["size"] = 44; },
                      "do not match"}),
    [](const auto& info) { return info.param.name; });

#ifndef _WIN32
// Links that someone put into the folder: pack reads none, unpack --force
// replaces them and writes nothing where they point.
class LinkTest : public UnpackedTest {
 protected:
  // A folder beside out/, outside the unpack folder; the link tests check that its one file is
  // neither read nor changed.
  std::string outside_ = dir_ / "outside";
  std::string outside_file_ = dir_ / "outside/secret.txt";
  void MakeOutside() {
    fs::create_directory(PathOf(outside_));
    WriteFile(outside_file_, ToBytes("secret"));
  }
};

// The payload file is replaced by a link to a file outside the folder; pack must refuse it, naming
// the link's path.
TEST_F(LinkTest, PackRefusesALinkedFile) {
  MakeOutside();
  fs::remove(PathOf(payload_));
  fs::create_symlink(PathOf(outside_file_), PathOf(payload_));
  const CliResult result = Pack();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(payload_), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}

// out/tex becomes a link to a folder that holds a valid rock.dds, so the refusal can only come
// from the link itself.
TEST_F(LinkTest, PackRefusesALinkedFolder) {
  MakeOutside();
  fs::remove_all(PathOf(dir_ / "out/tex"));
  fs::create_directory_symlink(PathOf(outside_), PathOf(dir_ / "out/tex"));
  WriteFile(dir_ / "outside/rock.dds", Payload("DDS ", 40));
  const CliResult result = Pack();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(dir_ / "out/tex"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}

// A folder holding nothing but a link counts as not empty, so unpack without --force refuses it
// and writes nothing through the link.
TEST_F(LinkTest, UnpackWithoutForceRefusesAFolderHoldingOnlyALink) {
  MakeOutside();
  const std::string fresh = dir_ / "fresh";
  fs::create_directory(PathOf(fresh));
  fs::create_directory_symlink(PathOf(outside_), PathOf(fresh + "/tex"));
  EXPECT_EQ(RunAsrkit({"unpack", archive_, fresh}).exit_code, 1);
  EXPECT_EQ(Tree(outside_), (std::set<std::string>{"secret.txt"}));
}

// A folder, a payload file and the manifest are each replaced by a link out of the folder; --force
// must replace each link with a real entry, write nothing outside, and leave a folder that packs
// back to the archive.
TEST_F(LinkTest, UnpackForceReplacesLinksAndWritesNothingWhereTheyPoint) {
  MakeOutside();
  fs::remove_all(PathOf(dir_ / "out/tex"));
  fs::create_directory_symlink(PathOf(outside_), PathOf(dir_ / "out/tex"));
  fs::remove(PathOf(dir_ / "out/snd/odd.wav"));
  fs::create_symlink(PathOf(outside_file_), PathOf(dir_ / "out/snd/odd.wav"));
  fs::remove(PathOf(manifest_));
  fs::create_symlink(PathOf(outside_file_), PathOf(manifest_));

  const CliResult result = RunAsrkit({"unpack", archive_, folder_, "--force"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(Tree(outside_), (std::set<std::string>{"secret.txt"}));
  EXPECT_EQ(ReadFile(outside_file_), ToBytes("secret"));
  EXPECT_FALSE(fs::is_symlink(PathOf(dir_ / "out/tex")));
  EXPECT_FALSE(fs::is_symlink(PathOf(dir_ / "out/snd/odd.wav")));
  EXPECT_FALSE(fs::is_symlink(PathOf(manifest_)));
  ASSERT_EQ(Pack().exit_code, 0);
  EXPECT_TRUE(ReadFile(packed_) == ReadFile(archive_));
}
#endif

}  // namespace
}  // namespace asrkit::testing
