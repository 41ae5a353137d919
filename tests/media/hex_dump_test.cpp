// The hex view's lines, and its limit.
#include "hex_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "archive_builder.h"
#include "table_cases.h"

namespace asrkit::testing {
namespace {

using preview::DumpHex;
using preview::FormatHexLine;

// Twenty bytes make one full line of 16 and a short line of 4. Bytes 0x7C to 0x7E print as
// themselves in the text column, and 0x7F upward print as dots. On the short line, 39 spaces keep
// the text column in place: 12 for the four missing bytes of the first half, 2 for the gap, 23 for
// the empty second half and 2 before the text.
TEST(HexDumpTest, ShowsOffsetHexAndTextAlignedOnAShortLastLine) {
  Bytes bytes = ToBytes("RSCF");
  for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<std::uint8_t>(0x7C + i));
  const auto dump = DumpHex(bytes);
  ASSERT_EQ(dump.lines.size(), 2u);
  EXPECT_EQ(dump.total, 20u);
  EXPECT_EQ(FormatHexLine(dump.lines[0]),
            "00000000  52 53 43 46 7c 7d 7e 7f  80 81 82 83 84 85 86 87  RSCF|}~.........");
  EXPECT_EQ(FormatHexLine(dump.lines[1]),
            "00000010  88 89 8a 8b" + std::string(37 + 2, ' ') + "....");
}

// `size` is the input length, `lines` is the line count expected and `last_offset` is where the
// final line starts.
struct LimitCase {
  const char* name;
  std::size_t size;
  std::size_t lines;
  std::uint32_t last_offset;
};

class HexDumpLimitTest : public ::testing::TestWithParam<LimitCase> {};

// `total` keeps the full input size, but lines stop at 64 KiB. 65536 / 16 gives 4096 lines, the
// last at 4095 * 16 = 65520. 65535 bytes still fill 4096 lines, and 70000 bytes still give only
// 4096.
TEST_P(HexDumpLimitTest, StopsAt64KiB) {
  const auto dump = DumpHex(Bytes(GetParam().size, 0x41));
  EXPECT_EQ(dump.total, GetParam().size);
  ASSERT_EQ(dump.lines.size(), GetParam().lines);
  // The empty case has no lines, so `back()` is not called.
  if (!dump.lines.empty()) {
    EXPECT_EQ(dump.lines.back().offset, GetParam().last_offset);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HexDumpLimitTest,
                         ::testing::Values(LimitCase{"Empty", 0, 0, 0},
                                           LimitCase{"OneByte", 1, 1, 0},
                                           LimitCase{"JustUnder", 65535, 4096, 65520},
                                           LimitCase{"Exactly", 65536, 4096, 65520},
                                           LimitCase{"Over", 70000, 4096, 65520}),
                         kCaseName);

}  // namespace
}  // namespace asrkit::testing
