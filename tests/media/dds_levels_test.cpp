// Mip levels: where each lies, that each decodes at its own size from its
// own bytes, and the errors for a level that is missing or cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "dds_builder.h"
#include "dds_decode.h"
#include "dds_header.h"
#include "table_cases.h"

namespace asrkit::testing {
namespace {

using preview::DdsLevel;
using preview::DdsLevels;
using preview::DecodeDds;
using preview::ReadDdsHeader;

// Each level a solid colour of its own: red of five bits equal to the level
// number plus one, in DXT1 blocks whose two colours are the same.
Bytes SolidDxt1Levels(const std::uint32_t top_width, const std::uint32_t top_height,
                      std::uint32_t levels) {
  Bytes data;
  for (std::uint32_t k = 0, width = top_width, height = top_height; k < levels; ++k) {
    // A partial block counts whole: 3 x 1 takes (3 + 3) / 4 by (1 + 3) / 4, one block.
    const std::size_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
    // RGB565 with red in the top five bits: level 0 writes 1 << 11, 0x0800.
    const auto colour = static_cast<std::uint16_t>((k + 1) << 11);
    for (std::size_t b = 0; b < blocks; ++b) {
      // Both end colours are written equal, and the four zero index bytes that follow give every
      // pixel index 0, the first colour.
      for (int i = 0; i < 2; ++i) {
        data.push_back(static_cast<std::uint8_t>(colour));
        data.push_back(static_cast<std::uint8_t>(colour >> 8));
      }
      data.insert(data.end(), 4, 0);
    }
    // Halving rounds down but stops at 1, so 3 x 1 becomes 1 x 1, matching the chain the decoder
    // walks.
    width = std::max(width / 2, 1u);
    height = std::max(height / 2, 1u);
  }
  return DdsPayload({.width = top_width,
                     .height = top_height,
                     .mips = levels,
                     .pixel_flags = kDdpfFourCc,
                     .four_cc = "DXT1"},
                    data);
}

// 24 x 10 halves to 12 x 5, 6 x 2, 3 x 1 and 1 x 1; sides not divisible by 4 check that each level
// starts after the previous one's rounded-up blocks.
TEST(DdsLevelsTest, EachLevelDecodesAtItsSizeFromItsOwnBytes) {
  const Bytes payload = SolidDxt1Levels(24, 10, 5);
  const std::uint32_t sizes[][2] = {{24, 10}, {12, 5}, {6, 2}, {3, 1}, {1, 1}};
  for (std::uint32_t k = 0; k < 5; ++k) {
    const auto decoded = DecodeDds(payload, k);
    ASSERT_TRUE(decoded.status.ok()) << "level " << k << ": " << decoded.status.message();
    EXPECT_EQ(decoded.image.width, sizes[k][0]) << "level " << k;
    EXPECT_EQ(decoded.image.height, sizes[k][1]) << "level " << k;
    // The 5-bit red is widened to 8 bits by repeating its top bits: level 0 has 1, giving 8; level
    // 4 has 5, giving 40 | 1 = 41; green and blue are 0 and alpha 255.
    const std::uint32_t red5 = k + 1;
    Bytes expected;
    for (std::size_t p = 0; p < std::size_t{sizes[k][0]} * sizes[k][1]; ++p) {
      for (std::uint32_t v : {red5 << 3 | red5 >> 2, 0u, 0u, 255u})
        expected.push_back(static_cast<std::uint8_t>(v));
    }
    EXPECT_EQ(decoded.image.pixels, expected) << "level " << k;
  }
}

TEST(DdsLevelsTest, UncompressedLevelsFollowOneAnother) {
  // A8R8G8B8, 4 x 2 then 2 x 1 then 1 x 1; every byte of level k is k + 1.
  const std::size_t sizes[] = {32, 8, 4};
  Bytes data;
  for (std::uint8_t k = 0; k < 3; ++k) data.insert(data.end(), sizes[k], k + 1);
  const Bytes payload = DdsPayload({.width = 4,
                                    .height = 2,
                                    .mips = 3,
                                    .pixel_flags = kDdpfRgb | kDdpfAlphaPixels,
                                    .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
                                   data);
  // Every byte of a level is the same, so the check does not depend on channel order, only on
  // which bytes each level is taken from: 4 x 2, 2 x 1 and 1 x 1 pixels of 4 bytes are 32, 8 and
  // 4.
  for (std::uint8_t k = 0; k < 3; ++k) {
    const auto decoded = DecodeDds(payload, k);
    ASSERT_TRUE(decoded.status.ok()) << "level " << int{k} << ": " << decoded.status.message();
    EXPECT_EQ(decoded.image.pixels, Bytes(sizes[k], k + 1)) << "level " << int{k};
  }
}

// Data starts at 128; 64 x 32 is 16 x 8 blocks of 8 bytes, 1024, so level 1 starts at 1152; 32 x
// 16 is 32 blocks, 256; 16 x 8 is 8 blocks, 64; 8 x 4 is 2, 16; from 4 x 2 down each level is one
// 8-byte block.
TEST(DdsLevelsTest, PlacesEveryLevelWithSmallLevelsTakingAWholeBlock) {
  const auto header = ReadDdsHeader(SolidDxt1Levels(64, 32, 7));
  ASSERT_TRUE(header.status.ok()) << header.status.message();
  const std::vector<std::array<std::uint64_t, 4>> expected = {
      {64, 32, 128, 1024}, {32, 16, 1152, 256}, {16, 8, 1408, 64}, {8, 4, 1472, 16},
      {4, 2, 1488, 8},     {2, 1, 1496, 8},     {1, 1, 1504, 8}};
  std::vector<std::array<std::uint64_t, 4>> places;
  for (const DdsLevel& level : DdsLevels(header)) {
    places.push_back({level.width, level.height, level.offset, level.size});
  }
  EXPECT_EQ(places, expected);
}

struct CountCase {
  const char* name;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t stated;
  std::size_t levels;
};

class DdsLevelCountTest : public ::testing::TestWithParam<CountCase> {};

// The data is 65536 bytes whatever the count, so the stated count and the size chain decide how
// many levels are listed.
TEST_P(DdsLevelCountTest, StopsAtOneByOneWhateverTheCountSays) {
  const CountCase& c = GetParam();
  const auto header = ReadDdsHeader(DdsPayload(
      {.width = c.width, .height = c.height, .mips = c.stated, .dxgi = 28}, Bytes(1 << 16)));
  ASSERT_TRUE(header.status.ok()) << header.status.message();
  EXPECT_EQ(DdsLevels(header).size(), c.levels);
}

// A count of 0 gives one level; 64 x 32 has 7 sizes down to 1 x 1, so 20 gives 7; 3 x 5 runs 3 x
// 5, 1 x 2, 1 x 1, so even 0xFFFFFFFF gives 3: the longer side ends the chain.
INSTANTIATE_TEST_SUITE_P(Counts, DdsLevelCountTest,
                         ::testing::Values(CountCase{"AsStated", 64, 32, 4, 4},
                                           CountCase{"ZeroMeansOne", 64, 32, 0, 1},
                                           CountCase{"MoreThanTheChain", 64, 32, 20, 7},
                                           CountCase{"HugeCount", 3, 5, 0xFFFFFFFF, 3},
                                           CountCase{"OnePixel", 1, 1, 9, 1}),
                         kCaseName);

struct LevelErrorCase {
  const char* name;
  std::size_t keep;  // bytes of the payload kept
  std::uint32_t level;
  ErrorKind kind;
  std::string message;
};

class DdsLevelErrorTest : public ::testing::TestWithParam<LevelErrorCase> {};

// The full payload is 128 header bytes plus 1384 of data, 1512; the kind tells an index past the
// chain (out of range) from data too short (malformed), and the width is read either way.
TEST_P(DdsLevelErrorTest, SaysWhichLevelAndWhy) {
  const LevelErrorCase& c = GetParam();
  Bytes payload = SolidDxt1Levels(64, 32, 7);  // 1512 bytes
  payload.resize(c.keep);
  const auto decoded = DecodeDds(payload, c.level);
  EXPECT_EQ(decoded.status.kind(), c.kind);
  EXPECT_EQ(decoded.status.message(), c.message);
  EXPECT_TRUE(decoded.image.empty());
  EXPECT_EQ(decoded.header.width, 64u);
}

// PastTheLast asks for index 7 of levels 0 to 6; CutShort: level 3 spans 1472 to 1488, so 1487 is
// one short; StartsPastTheEnd: level 5 begins at 1496, beyond a 1472-byte payload.
INSTANTIATE_TEST_SUITE_P(
    Levels, DdsLevelErrorTest,
    ::testing::Values(
        LevelErrorCase{"PastTheLast", 1512, 7, ErrorKind::kOutOfRange,
                       "mip level 7 does not exist: the texture has 7 mip levels"},
        LevelErrorCase{"FarPastTheLast", 1512, 0xFFFFFFFF, ErrorKind::kOutOfRange,
                       "mip level 4294967295 does not exist: the texture has 7 mip levels"},
        // The first three levels end at 1472: the fourth is one byte short.
        LevelErrorCase{"CutShort", 1487, 3, ErrorKind::kMalformed,
                       "texture data cut short: mip level 3 needs 16 bytes at offset 1472, the "
                       "payload holds 1487 bytes"},
        LevelErrorCase{"StartsPastTheEnd", 1472, 5, ErrorKind::kMalformed,
                       "texture data cut short: mip level 5 needs 8 bytes at offset 1496, the "
                       "payload holds 1472 bytes"}),
    kCaseName);

// 1472 bytes end exactly where level 2 ends (1408 + 64), so level 2 has all its bytes and must
// decode though later levels are cut.
TEST(DdsLevelsTest, LevelsBeforeACutStillDecode) {
  Bytes payload = SolidDxt1Levels(64, 32, 7);
  payload.resize(1472);
  EXPECT_TRUE(DecodeDds(payload, 2).status.ok());
}

}  // namespace
}  // namespace asrkit::testing
