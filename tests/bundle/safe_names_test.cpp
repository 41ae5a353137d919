// File names made from untrusted resource names: inside the folder, valid on
// Linux and Windows, unique with case ignored, and changed no more than needed.
#include "safe_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_text.h"

namespace asrkit {
namespace {

// resource_name goes in as raw bytes; adjusted tells whether more than separators, the extension
// or the text encoding changed.
struct NameCase {
  std::string test_name;
  std::string resource_name;  // raw bytes
  std::string extension;
  std::string path;
  bool adjusted;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.test_name; }

class SafeNameTest : public ::testing::TestWithParam<NameCase> {};

// A fresh SafeNames for each case, so no earlier name can clash; every result must also pass
// IsSafeRelativePath.
TEST_P(SafeNameTest, PathFromResourceName) {
  const NameCase& c = GetParam();
  SafeNames names;
  const PayloadPath path = names.PayloadFile(c.resource_name, c.extension);
  EXPECT_EQ(path.path, c.path);
  EXPECT_EQ(path.adjusted, c.adjusted);
  EXPECT_TRUE(IsSafeRelativePath(path.path)) << "pack must accept what unpack writes";
}

// 251 bytes plus ".dds" makes 255, the longest part allowed.
const std::string k251(251, 'a');
// 200 bytes of 0xE9 become 400 bytes of UTF-8, so the name is cut to 125 whole characters: 250
// bytes plus ".bin" is 254, and cutting at 251 would split a character.
const std::string k200Latin1(200, '\xE9');  // "é" in code page 1252
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Only the text after the last dot is replaced, so ".." becomes "." + ".bin"; an empty part from a
// doubled separator is dropped and marked adjusted.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeNameTest,
    ::testing::Values(
        NameCase{"Backslashes", "tex\\rock.tga", ".dds", "tex/rock.dds", false},
        NameCase{"Slashes", "misc/data.xyz", ".bin", "misc/data.bin", false},
        NameCase{"NoExtension", "snd\\boom", ".wav", "snd/boom.wav", false},
        NameCase{"LastDotOnly", "a.b.c", ".wav", "a.b.wav", false},
        NameCase{"ParentFolders", "..\\..\\x.tga", ".bin", "__/__/x.bin", true},
        NameCase{"CurrentFolder", "a\\.\\b", ".bin", "a/_/b.bin", true},
        NameCase{"AbsolutePosix", "/tmp/x", ".bin", "tmp/x.bin", true},
        NameCase{"Drive", "C:\\x", ".bin", "C_/x.bin", true},
        NameCase{"Unc", "\\\\server\\share\\x", ".bin", "server/share/x.bin", true},
        NameCase{"DoubledSeparator", "a\\\\b", ".bin", "a/b.bin", true},
        NameCase{"Empty", "", ".dds", ".dds", false},
        NameCase{"EndsInSeparator", "dir\\", ".dds", "dir/.dds", false},
        NameCase{"DotDotAlone", "..", ".bin", "..bin", false},
        NameCase{"ControlCharacters", "a\x01z\x1f\x7f.tga", ".bin", "a_z__.bin", true},
        NameCase{"WindowsRefused", "<>:\"|?*.tga", ".bin", "_______.bin", true},
        NameCase{"TrailingDotsAndBlanksOfFolders", "dir. \\x", ".bin", "dir__/x.bin", true},
        NameCase{"BlankBeforeExtensionStays", "x .tga", ".bin", "x .bin", false},
        NameCase{"DeviceName", "CON", ".bin", "CON_.bin", true},
        NameCase{"DeviceNameWithExtension", "nul.tga", ".dds", "nul_.dds", true},
        NameCase{"DeviceNameTwoDots", "com1.x.y", ".bin", "com1_.x.bin", true},
        NameCase{"DeviceNameFolder", "LPT9\\a", ".bin", "LPT9_/a.bin", true},
        NameCase{"DeviceSuperscript", "Com\xB9", ".bin", "Com\xC2\xB9_.bin", true},
        NameCase{"ConsoleOutput", "conout$", ".bin", "conout$_.bin", true},
        NameCase{"NotADevice", "CONSOLE\\COM10", ".bin", "CONSOLE/COM10.bin", false},
        NameCase{"ChunkFolderTaken", "chunks\\x", ".bin", "chunks~2/x.bin", true},
        NameCase{"ManifestNameTaken", "ASRKIT-MANIFEST.JSON\\x", ".bin",
                 "ASRKIT-MANIFEST.JSON~2/x.bin", true},
        NameCase{"Code1252", "caf\xE9\\\x80\x81\x8D\x8F\x90\x9D", ".bin",
                 "caf\xC3\xA9/\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D.bin", false},
        NameCase{"Utf8Kept", "caf\xC3\xA9.tga", ".bin", "caf\xC3\xA9.bin", false},
        NameCase{"Longest", k251 + ".tga", ".dds", k251 + ".dds", false},
        NameCase{"TooLongAfterDecoding", k200Latin1 + ".tga", ".bin",
                 Repeat("\xC3\xA9", 125) + ".bin", true}),
    [](const auto& info) { return info.param.test_name; });

struct SequenceCase {
  std::string test_name;
  std::vector<std::string> names;  // each with extension ".dds"
  std::vector<std::string> paths;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.test_name; }

class SafeNameSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// One SafeNames is shared across the whole sequence, so a later name that equals an earlier one
// with case ignored gets "~2", "~3" and so on before its extension.
TEST_P(SafeNameSequenceTest, LaterNamesGiveWay) {
  SafeNames names;
  std::vector<std::string> paths;
  for (const std::string& name : GetParam().names) {
    paths.push_back(names.PayloadFile(name, ".dds").path);
  }
  EXPECT_EQ(paths, GetParam().paths);
}

// In SuffixTakenByAName, "r~2" is already used, so the third name becomes "r~2~2"; in the long
// case the name is cut to 249 bytes so that "~2.dds" still fits in 255.
INSTANTIATE_TEST_SUITE_P(
    Clashes, SafeNameSequenceTest,
    ::testing::Values(
        SequenceCase{
            "SameName", {"a\\x.tga", "a\\x.tga", "a/x.png"}, {"a/x.dds", "a/x~2.dds", "a/x~3.dds"}},
        SequenceCase{
            "CaseOnly",
            {"a\\Rock.tga", "A\\ROCK.tga", "\xC9t\xE9.tga", "\xE9T\xC9.tga"},
            {"a/Rock.dds", "a/ROCK~2.dds", "\xC3\x89t\xC3\xA9.dds", "\xC3\xA9T\xC3\x89~2.dds"}},
        SequenceCase{
            "SuffixTakenByAName", {"r.tga", "r.tga", "r~2.tga"}, {"r.dds", "r~2.dds", "r~2~2.dds"}},
        SequenceCase{"SameAfterReplacing", {"a:b", "a|b"}, {"a_b.dds", "a_b~2.dds"}},
        SequenceCase{"FolderWhereAFileIs", {"a.tga", "a.dds\\b"}, {"a.dds", "a.dds~2/b.dds"}},
        SequenceCase{"FileWhereAFolderIs", {"x.dds\\b", "x.tga"}, {"x.dds/b.dds", "x~2.dds"}},
        SequenceCase{"LongNameSuffixStaysWithin255",
                     {std::string(260, 'n'), std::string(260, 'n')},
                     {std::string(251, 'n') + ".dds", std::string(249, 'n') + "~2.dds"}}),
    [](const auto& info) { return info.param.test_name; });

// Index 0 becomes 000001: numbers start at 1 and have at least six digits; 1234566 becomes
// 1234567, and unprintable or separator tag bytes become '_'.
TEST(SafeNames, ChunkFilesByNumberAndTag) {
  const std::uint8_t plain[] = {'T', 'X', 'S', 'T', 8, 0, 0, 0};
  const std::uint8_t odd[] = {'/', 0, '.', 0xFF, 8, 0, 0, 0};
  EXPECT_EQ(SafeNames::ChunkFile(0, plain), "chunks/000001.TXST.bin");
  EXPECT_EQ(SafeNames::ChunkFile(1234566, odd), "chunks/1234567.____.bin");
}

// Valid UTF-8 stays as it is; any other byte is read as code page 1252, with bytes that code page
// leaves undefined kept as the same code point.
TEST(SafeNames, NameTextIsUtf8OrCodePage1252) {
  EXPECT_EQ(DisplayText("plain"), "plain");
  EXPECT_EQ(DisplayText("\xE2\x82\xAC"), "\xE2\x82\xAC");  // "€" in UTF-8 stays
  EXPECT_EQ(DisplayText("\x80\x9F\xFF"), "\xE2\x82\xAC\xC5\xB8\xC3\xBF");
  // Overlong, surrogate and cut-short forms are not UTF-8.
  EXPECT_EQ(DisplayText("\xC0\xAF"), "\xC3\x80\xC2\xAF");
  EXPECT_EQ(DisplayText("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC");
  EXPECT_EQ(DisplayText("\xC3"), "\xC3\x83");
}

struct RelativePathCase {
  std::string test_name;
  std::string path;
  bool safe;
};

void PrintTo(const RelativePathCase& c, std::ostream* os) { *os << c.test_name; }

class RelativePathTest : public ::testing::TestWithParam<RelativePathCase> {};

TEST_P(RelativePathTest, OnlyPathsThatStayInsideAndMeanOneFileEverywhere) {
  EXPECT_EQ(IsSafeRelativePath(GetParam().path), GetParam().safe) << GetParam().path;
}

// A path passes only if it is relative, made of non-empty UTF-8 parts with no ".", "..", drive,
// device name, trailing dot, control character, backslash or part over 255 bytes.
INSTANTIATE_TEST_SUITE_P(
    Paths, RelativePathTest,
    ::testing::Values(
        RelativePathCase{"Plain", "tex/rock.dds", true},
        RelativePathCase{"ChunkFile", "chunks/000001.TXST.bin", true},
        RelativePathCase{"NonAscii", "caf\xC3\xA9/x.bin", true},
        RelativePathCase{"Empty", "", false}, RelativePathCase{"Absolute", "/etc/passwd", false},
        RelativePathCase{"TrailingSlash", "a/", false},
        RelativePathCase{"EmptyPart", "a//b", false}, RelativePathCase{"Parent", "../a", false},
        RelativePathCase{"ParentInside", "a/../../b", false},
        RelativePathCase{"Current", "./a", false},
        RelativePathCase{"Backslash", "a\\..\\..\\b", false},
        RelativePathCase{"Drive", "C:/x", false}, RelativePathCase{"Device", "a/nul.txt", false},
        RelativePathCase{"TrailingDot", "a./b", false},
        RelativePathCase{"ControlCharacter", "a\x01", false},
        RelativePathCase{"PartTooLong", std::string(256, 'a'), false},
        RelativePathCase{"NotUtf8", "\xFF", false}),
    [](const auto& info) { return info.param.test_name; });

}  // namespace
}  // namespace asrkit
