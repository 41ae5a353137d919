#include "json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace asrkit {
namespace {

struct JsonCase {
  const char* test_name;
  std::string text;
  std::string short_form;  // as JSON libraries write it
  std::string hex_form;    // every control byte as \u00xx
};

class JsonStringTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, IsQuotedAndEscaped) {
  const JsonCase& c = GetParam();
  std::string short_form;
  AppendJsonString(short_form, c.text);
  EXPECT_EQ(short_form, c.short_form);
  std::string hex_form;
  AppendJsonString(hex_form, c.text, JsonControls::kHex);
  EXPECT_EQ(hex_form, c.hex_form);
  std::string pieces;
  AppendJsonString(c.text, [&pieces](std::string_view piece) { pieces.append(piece); });
  EXPECT_EQ(pieces, c.short_form) << "the pieces make the same string";
}

// The name generator turns each case's test_name into the test's name, so the names must be unique
// identifiers. OtherControls builds its text with an explicit length of 3 so that the leading NUL
// byte is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    ::testing::Values(JsonCase{"Empty", "", R"("")", R"("")"},
                      JsonCase{"Plain", "tex\\a.tga", R"("tex\\a.tga")", R"("tex\\a.tga")"},
                      JsonCase{"Quote", "say \"hi\"", R"("say \"hi\"")", R"("say \"hi\"")"},
                      JsonCase{"ShortEscapes", "\b\f\n\r\t", R"("\b\f\n\r\t")",
                               R"("\u0008\u000c\u000a\u000d\u0009")"},
                      JsonCase{"OtherControls", std::string("\x00\x01\x1f", 3),
                               R"("\u0000\u0001\u001f")", R"("\u0000\u0001\u001f")"},
                      JsonCase{"HighBytesAsTheyAre", "\x7f\xc3\xa9\xff", "\"\x7f\xc3\xa9\xff\"",
                               "\"\x7f\xc3\xa9\xff\""}),
    [](const auto& info) { return std::string(info.param.test_name); });

}  // namespace
}  // namespace asrkit
