// DXT1 blocks with transparent pixels, written by our own three-colour
// encoder and read back by our decoder: the transparent pixels and only they
// decode transparent, whichever order the opaque colours come in, and the
// opaque ones keep their colours.
#include "dxt1_transparent_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "archive_builder.h"
#include "dds_builder.h"
#include "dds_decode.h"
#include "table_cases.h"

namespace asrkit::testing {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
// Fully transparent black, alpha 0.
constexpr Rgba kClear = {0, 0, 0, 0};

struct BlockCase {
  const char* name;
  std::array<Rgba, 16> pixels;
  int max_error;  // per colour channel, over the opaque pixels
};

class TransparentBlockTest : public ::testing::TestWithParam<BlockCase> {};

// The encoder's 8-byte block is wrapped as a 4 x 4 DXT1 texture and read back through DecodeDds,
// so encoder and decoder must agree on the three-colour mode that carries transparency.
TEST_P(TransparentBlockTest, TransparentWhereAlphaIsBelowHalfAndColoursKept) {
  const BlockCase& c = GetParam();
  // Sixteen RGBA pixels in row order, four bytes each, as the encoder takes them.
  std::array<std::uint8_t, 64> in{};
  for (std::size_t i = 0; i < 16; ++i)
    std::copy(c.pixels[i].begin(), c.pixels[i].end(), &in[i * 4]);
  std::array<std::uint8_t, 8> block{};
  preview::EncodeDxt1TransparentBlock(in, block);

  const auto decoded = preview::DecodeDds(
      DdsPayload({.width = 4, .height = 4, .pixel_flags = kDdpfFourCc, .four_cc = "DXT1"},
                 Bytes(block.begin(), block.end())));
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint8_t* got = &decoded.image.pixels[i * 4];
    // Alpha below 128 must decode to exactly 0, with its colour unchecked; 128 and up must decode
    // to 255 with each channel within max_error.
    if (c.pixels[i][3] < 128) {
      EXPECT_EQ(got[3], 0) << "pixel " << i;
      continue;
    }
    EXPECT_EQ(got[3], 255) << "pixel " << i;
    for (std::size_t ch = 0; ch < 3; ++ch) {
      EXPECT_LE(std::abs(int{got[ch]} - int{c.pixels[i][ch]}), c.max_error)
          << "pixel " << i << " channel " << ch;
    }
  }
}

constexpr Rgba kDark = {20, 24, 30, 255};
constexpr Rgba kBright = {230, 200, 180, 255};
// 127 is the highest alpha that counts as transparent and 128 the lowest opaque; AlphaThreshold
// alternates them.
constexpr Rgba kHalf = {90, 180, 40, 127};  // just transparent
constexpr Rgba kJustOpaque = {90, 180, 40, 128};

// Pixels 0, 5, 10 and 15 are clear; the other twelve run red from 16 to 224 in steps of 16, green
// as 255 minus red, blue fixed at 60.
constexpr std::array<Rgba, 16> Ramp() {
  std::array<Rgba, 16> pixels{};
  for (std::size_t i = 0; i < 16; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 16);
    pixels[i] = i % 5 == 0 ? kClear : Rgba{v, static_cast<std::uint8_t>(255 - v), 60, 255};
  }
  return pixels;
}

// DarkThenBright and BrightThenDark hold the same colours in swapped order; AllTransparent has no
// opaque pixel, so only alpha is checked and its tolerance is never used.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TransparentBlockTest,
    ::testing::Values(
        BlockCase{"DarkThenBright",
                  {kDark, kDark, kDark, kDark, kDark, kDark, kDark, kDark, kBright, kBright,
                   kBright, kBright, kClear, kClear, kClear, kClear},
                  4},
        BlockCase{"BrightThenDark",
                  {kBright, kBright, kBright, kBright, kBright, kBright, kBright, kBright, kDark,
                   kDark, kDark, kDark, kClear, kClear, kClear, kClear},
                  4},
        BlockCase{"RampWithHoles", Ramp(), 40},  // twelve steps on three colours
        BlockCase{"AlphaThreshold",
                  {kHalf, kJustOpaque, kHalf, kJustOpaque, kHalf, kJustOpaque, kHalf, kJustOpaque,
                   kHalf, kJustOpaque, kHalf, kJustOpaque, kHalf, kJustOpaque, kHalf, kJustOpaque},
                  4},
        BlockCase{"OneOpaquePixel",
                  {kClear, kClear, kClear, kClear, kClear, kBright, kClear, kClear, kClear, kClear,
                   kClear, kClear, kClear, kClear, kClear, kClear},
                  4},
        BlockCase{"AllTransparent",
                  {kClear, kClear, kClear, kClear, kClear, kClear, kClear, kClear, kClear, kClear,
                   kClear, kClear, kClear, kClear, kClear, kClear},
                  0}),
    kCaseName);

}  // namespace
}  // namespace asrkit::testing
