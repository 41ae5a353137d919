// The one rule by which names are shown: UTF-8 as it is, anything else as
// code page 1252 with no byte lost.
#include "display_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "state_helpers.h"

namespace asrkit {
namespace {

using testing::PrintTo;

struct TextCase {
  std::string name;
  std::string bytes;
  std::string shown;  // UTF-8
  bool utf8;
};

class DisplayTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DisplayTextTest, ShowsTheNameAsWindowsWould) {
  const TextCase& c = GetParam();
  EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8);
  EXPECT_EQ(DisplayText(c.bytes), c.shown);
  EXPECT_TRUE(IsValidUtf8(DisplayText(c.bytes)));
}

// ASCII is skipped eight bytes at a time: the same bytes must be judged the
// same wherever they fall against those blocks.
TEST_P(DisplayTextTest, JudgedAlikeAfterAnyAsciiPrefix) {
  const TextCase& c = GetParam();
  for (std::size_t prefix = 0; prefix <= 17; ++prefix) {
    const std::string bytes = std::string(prefix, 'p') + c.bytes;
    EXPECT_EQ(IsValidUtf8(bytes), c.utf8) << prefix << " bytes before";
    EXPECT_EQ(IsValidUtf8(bytes + "tail-of-ascii"), c.utf8) << prefix << " bytes before";
  }
}

TEST_P(DisplayTextTest, WidthCountsTheCharactersShown) {
  const TextCase& c = GetParam();
  const std::size_t characters =
      static_cast<std::size_t>(std::count_if(c.shown.begin(), c.shown.end(), [](char b) {
        return (static_cast<unsigned char>(b) & 0xC0) != 0x80;
      }));
  EXPECT_EQ(DisplayWidth(c.bytes), characters);
  EXPECT_EQ(CharacterCount(c.shown), characters);
  // The room kept from a longer earlier text must not show through.
  std::string out = "an earlier, longer text left in the buffer";
  DisplayTextInto(c.bytes, out);
  EXPECT_EQ(out, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DisplayTextTest,
    ::testing::Values(
        TextCase{"Empty", "", "", true}, TextCase{"Ascii", "tex\\wall.tga", "tex\\wall.tga", true},
        TextCase{"Utf8TwoBytes", "caf\xC3\xA9.tga", "caf\xC3\xA9.tga", true},
        TextCase{"Utf8ThreeAndFourBytes", "\xE2\x82\xAC\xF0\x9F\x8E\xB5",
                 "\xE2\x82\xAC\xF0\x9F\x8E\xB5", true},
        TextCase{"Cp1252Latin1Range", "caf\xE9.tga", "caf\xC3\xA9.tga", false},
        TextCase{"Cp1252Euro", "\x80", "\xE2\x82\xAC", false},
        TextCase{"Cp1252SCaron", "\x8A", "\xC5\xA0", false},
        TextCase{"Cp1252LeftDoubleQuote", "\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D",
                 false},
        TextCase{"Cp1252UndefinedBytesKeptAsC1Controls", "\x81\x8D\x8F\x90\x9D",
                 "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", false},
        TextCase{"Cp1252YDiaeresisAndNbsp", "\x9F\xA0\xFF", "\xC5\xB8\xC2\xA0\xC3\xBF", false},
        // One stray byte makes the whole name 1252: a valid sequence beside it
        // is then read as the two 1252 characters its bytes are.
        TextCase{"MixedValidUtf8AndStrayByte", "\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9", false},
        TextCase{"TruncatedSequence", "ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A", false},
        TextCase{"OverlongSlash", "\xC0\xAF", "\xC3\x80\xC2\xAF", false},
        TextCase{"Surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", false},
        TextCase{"PastU10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC",
                 false},
        TextCase{"LoneContinuationByte", "a\xA9", "a\xC2\xA9", false}),
    testing::CaseName<TextCase>);

TEST(DisplayTextTest, EveryByteShowsAsADifferentCharacter) {
  std::set<std::string> shown;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    shown.insert(DisplayText(std::string(1, static_cast<char>(byte))));
  }
  EXPECT_EQ(shown.size(), 128U) << "two bytes would show alike";
}

}  // namespace
}  // namespace asrkit
