// Decoded pixels checked against ImageMagick's own decode of the files it
// wrote, and against hand-made textures in the formats it does not write.
#include "dds_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "archive_builder.h"
#include "dds_builder.h"
#include "external_tools.h"
#include "table_cases.h"

namespace asrkit::testing {
namespace {

using preview::DdsEncoding;
using preview::DecodeDds;

// One DDS file written by ImageMagick's convert. It carries the header facts DecodeDds must report
// and the per-channel tolerance it must meet against convert's own decode.
struct MagickCase {
  const char* name;
  std::string make;  // convert arguments that draw the picture and choose the DDS flavour
  std::uint32_t width;
  std::uint32_t height;
  const char* format;
  std::uint32_t mips;
  int tolerance;  // per channel: what the block format's rounding allows
};

// A red-to-blue ramp whose alpha falls from left to right.
const std::string kAlphaRamp =
    "-size 64x32 gradient:red-blue '(' -size 32x64 gradient:white-black -rotate 90 ')' "
    "-alpha off -compose CopyOpacity -composite";

class MagickDecodeTest : public ::testing::TestWithParam<MagickCase> {};

TEST_P(MagickDecodeTest, MatchesImageMagicksDecode) {
  ASRKIT_REQUIRE_TOOL("convert");
  const MagickCase& c = GetParam();
  TempDir dir;
  const std::string dds = dir / "a.dds";
  const std::string raw = dir / "a.raw";
  // The first run draws the picture and writes the DDS. The second reads back only image [0], the
  // top level, as raw 8-bit RGBA, which is the reference.
  ASSERT_TRUE(RunTool("convert " + c.make + " " + dds)) << c.make;
  ASSERT_TRUE(RunTool("convert '" + dds + "[0]' -depth 8 rgba:" + raw));

  const Bytes payload = ReadFile(dds);
  const auto decoded = DecodeDds(payload);
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  EXPECT_EQ(decoded.header.width, c.width);
  EXPECT_EQ(decoded.header.height, c.height);
  EXPECT_EQ(decoded.header.format, c.format);
  EXPECT_EQ(decoded.header.mip_count, c.mips);

  const Bytes expected = ReadFile(raw);
  // Equal sizes mean both hold width x height RGBA pixels; only then can the loop compare byte by
  // byte.
  ASSERT_EQ(decoded.image.pixels.size(), expected.size());
  // Only the largest channel difference is kept, with its byte index. Index 10, say, is reported
  // as pixel 10 / 4 = 2, channel 10 % 4 = 2.
  int worst = 0;
  std::size_t worst_at = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int diff = std::abs(int{decoded.image.pixels[i]} - int{expected[i]});
    if (diff > worst) worst = diff, worst_at = i;
  }
  EXPECT_LE(worst, c.tolerance) << "pixel " << worst_at / 4 << " channel " << worst_at % 4;
}

// A 64 x 32 chain halves to 32 x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1, hence 7 mips. 30 x 18
// takes 8 by 5 blocks, whose last column and row are cut. Uncompressed rows allow no error at all.
INSTANTIATE_TEST_SUITE_P(
    ImageMagickFiles, MagickDecodeTest,
    ::testing::Values(
        MagickCase{"Dxt1", "-size 64x32 gradient:red-blue -define dds:compression=dxt1", 64, 32,
                   "DXT1", 7, 2},
        MagickCase{"Dxt1NoMipmaps",
                   "-size 64x32 gradient:red-blue -define dds:compression=dxt1 "
                   "-define dds:mipmaps=0",
                   64, 32, "DXT1", 1, 2},
        MagickCase{"Dxt5Alpha", kAlphaRamp + " -define dds:compression=dxt5", 64, 32, "DXT5", 7, 2},
        MagickCase{"Dxt5OpaqueAlphaOn",
                   "-size 64x32 gradient:red-blue -alpha on -define dds:compression=dxt5", 64, 32,
                   "DXT5", 7, 2},
        // Sizes that are not whole blocks: the last blocks are cut.
        MagickCase{"Dxt5PartialBlocks",
                   "-size 30x18 gradient:yellow-navy -swirl 120 -alpha on "
                   "-define dds:compression=dxt5 -define dds:mipmaps=0",
                   30, 18, "DXT5", 1, 2},
        MagickCase{"UncompressedAlpha", kAlphaRamp + " -define dds:compression=none", 64, 32,
                   "A8R8G8B8", 7, 0},
        MagickCase{"UncompressedRgb",
                   "-size 64x32 gradient:red-blue -swirl 90 -define dds:compression=none "
                   "-define dds:mipmaps=0",
                   64, 32, "R8G8B8", 1, 0}),
    kCaseName);

// Formats ImageMagick does not write, made by hand: two pixels each.
struct MaskCase {
  // Each layout keeps DdsLayout's default 2 x 1 size, so data holds two pixels and rgba their
  // eight expected bytes.
  const char* name;
  DdsLayout layout;
  Bytes data;
  const char* format;
  Bytes rgba;
};

class MaskDecodeTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskDecodeTest, DecodesByChannelMasks) {
  const MaskCase& c = GetParam();
  const auto decoded = DecodeDds(DdsPayload(c.layout, c.data));
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  EXPECT_EQ(decoded.header.format, c.format);
  // Every row here, DX10 ones included, must take the mask path rather than a block decoder.
  EXPECT_EQ(decoded.header.encoding, DdsEncoding::kMasks);
  EXPECT_EQ(decoded.image.pixels, c.rgba);
}

// Pixels are read little-endian and scaled to 0..255 with rounding. In R5G6B5, bytes 0x00 0xF8 are
// 0xF800: red 31 of 31, giving 255, 0, 0. Bytes 0x10 0x84 are 0x8410: red 16, green 32, blue 16.
// Then 16 * 255 / 31 = 131.6 gives 132 and 32 * 255 / 63 = 129.5 gives 130. With no alpha mask,
// alpha is 255. L8 copies luminance into red, green and blue. B8G8R8X8 swaps blue and red and sets
// X to 255.
INSTANTIATE_TEST_SUITE_P(
    HandMade, MaskDecodeTest,
    ::testing::Values(
        MaskCase{"R5G6B5",
                 {.bit_count = 16, .masks = {0xF800, 0x07E0, 0x001F, 0}},
                 {0x00, 0xF8, 0x10, 0x84},
                 "R5G6B5",
                 {255, 0, 0, 255, 132, 130, 132, 255}},
        MaskCase{"A1R5G5B5",
                 {.pixel_flags = kDdpfRgb | kDdpfAlphaPixels,
                  .bit_count = 16,
                  .masks = {0x7C00, 0x03E0, 0x001F, 0x8000}},
                 {0x1F, 0x80, 0xE0, 0x03},
                 "A1R5G5B5",
                 {0, 0, 255, 255, 0, 255, 0, 0}},
        MaskCase{"L8",
                 {.pixel_flags = kDdpfLuminance, .bit_count = 8, .masks = {0xFF, 0, 0, 0}},
                 {0x7F, 0xFF},
                 "L8",
                 {127, 127, 127, 255, 255, 255, 255, 255}},
        MaskCase{"A8L8",
                 {.pixel_flags = kDdpfLuminance | kDdpfAlphaPixels,
                  .bit_count = 16,
                  .masks = {0xFF, 0, 0, 0xFF00}},
                 {0x40, 0x80, 0x00, 0xFF},
                 "A8L8",
                 {64, 64, 64, 128, 0, 0, 0, 255}},
        MaskCase{"A8",
                 {.pixel_flags = kDdpfAlpha, .bit_count = 8, .masks = {0, 0, 0, 0xFF}},
                 {0x00, 0x99},
                 "A8",
                 {0, 0, 0, 0, 0, 0, 0, 0x99}},
        // An alpha mask without the alpha flag is not alpha.
        MaskCase{"X8B8G8R8",
                 {.bit_count = 32, .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
                 {1, 2, 3, 4, 5, 6, 7, 8},
                 "X8B8G8R8",
                 {1, 2, 3, 255, 5, 6, 7, 255}},
        MaskCase{"Dx10Rgba",
                 {.dxgi = 28},
                 {1, 2, 3, 4, 5, 6, 7, 8},
                 "DX10 R8G8B8A8_UNORM",
                 {1, 2, 3, 4, 5, 6, 7, 8}},
        MaskCase{"Dx10Bgrx",
                 {.dxgi = 88},
                 {1, 2, 3, 4, 5, 6, 7, 8},
                 "DX10 B8G8R8X8_UNORM",
                 {3, 2, 1, 255, 7, 6, 5, 255}}),
    kCaseName);

// Big enough to be decoded in bands on several threads: every pixel lands
// where it belongs, its blue, green, red and alpha bytes turned to RGBA.
TEST(MaskBandTest, ALargeTextureDecodesInBandsAsPixelByPixel) {
  // Odd sizes: 601 x 449 pixels of four bytes, 1,079,396 bytes, filled from a fixed seed so every
  // run checks the same data.
  constexpr std::uint32_t kWidth = 601, kHeight = 449;
  Bytes data(std::size_t{kWidth} * kHeight * 4);
  std::mt19937 random(3);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  // bit_count keeps its default of 32. Red's mask 0xFF0000 is the third byte of each little-endian
  // pixel and blue's 0xFF the first, which is why the expected bytes below swap bytes 0 and 2.
  const auto decoded = DecodeDds(DdsPayload({.width = kWidth,
                                             .height = kHeight,
                                             .pixel_flags = kDdpfRgb | kDdpfAlphaPixels,
                                             .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
                                            data));
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  Bytes expected(data.size());
  for (std::size_t i = 0; i < data.size(); i += 4) {
    expected[i] = data[i + 2];
    expected[i + 1] = data[i + 1];
    expected[i + 2] = data[i];
    expected[i + 3] = data[i + 3];
  }
  // EXPECT_TRUE on the comparison reports a mismatch without printing both million-byte vectors,
  // as EXPECT_EQ would.
  EXPECT_TRUE(decoded.image.pixels == expected);
}

// ImageMagick writes no DXT3; one hand-made block shows its explicit alpha:
// pixel i has alpha i * 17 over a solid red.
TEST(BlockDecodeTest, Dxt3TakesAlphaFromItsFourBitValues) {
  Bytes block;
  // DXT3's first 8 bytes hold sixteen 4-bit alphas, low nibble first. Shift binds tighter than |,
  // so byte 0 is 0 | 1 << 4 = 0x10: pixel 0 gets alpha 0 and pixel 1 alpha 1.
  for (int i = 0; i < 16; i += 2) block.push_back(static_cast<std::uint8_t>(i | (i + 1) << 4));
  // The colour half: colour 0 is 0xF800, pure red in 5:6:5, colour 1 is 0x001F. All index bits are
  // zero, so every pixel takes colour 0.
  for (std::uint8_t b : {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00}) block.push_back(b);
  const auto decoded = DecodeDds(
      DdsPayload({.width = 4, .height = 4, .pixel_flags = kDdpfFourCc, .four_cc = "DXT3"}, block));
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  Bytes expected;
  for (int i = 0; i < 16; ++i) {
    // A 4-bit alpha scales by 17, so 15 becomes 255.
    for (int v : {255, 0, 0, i * 17}) expected.push_back(static_cast<std::uint8_t>(v));
  }
  EXPECT_EQ(decoded.image.pixels, expected);
}

// Well formed, but not a format we decode: the facts are there, pixels are not.
struct UnsupportedCase {
  const char* name;
  DdsLayout layout;
  const char* format;
};

class UnsupportedDdsTest : public ::testing::TestWithParam<UnsupportedCase> {};

TEST_P(UnsupportedDdsTest, GivesFactsAndSaysItCannotDecode) {
  const UnsupportedCase& c = GetParam();
  // The 256 data bytes do not matter here: the status must be kUnsupported, yet format, width and
  // mip count must still come from the header.
  const auto decoded = DecodeDds(DdsPayload(c.layout, Bytes(256)));
  EXPECT_EQ(decoded.status.kind(), ErrorKind::kUnsupported);
  EXPECT_EQ(decoded.status.message(), std::string("cannot decode ") + c.format);
  EXPECT_EQ(decoded.header.format, c.format);
  EXPECT_EQ(decoded.header.width, 8u);
  EXPECT_EQ(decoded.header.mip_count, 4u);
  EXPECT_TRUE(decoded.image.empty());
}

// A DXGI value with no name is shown by number, and a 12-bit mask layout is named from its masks
// as R4G4B4.
INSTANTIATE_TEST_SUITE_P(
    Formats, UnsupportedDdsTest,
    ::testing::Values(
        UnsupportedCase{"Bc7", {.width = 8, .height = 8, .mips = 4, .dxgi = 98}, "DX10 BC7_UNORM"},
        UnsupportedCase{
            "UnknownDxgi", {.width = 8, .height = 8, .mips = 4, .dxgi = 2}, "DX10 format 2"},
        UnsupportedCase{
            "Ati2",
            {.width = 8, .height = 8, .mips = 4, .pixel_flags = kDdpfFourCc, .four_cc = "ATI2"},
            "ATI2"},
        UnsupportedCase{
            "TwelveBitPixels",
            {.width = 8, .height = 8, .mips = 4, .bit_count = 12, .masks = {0xF00, 0xF0, 0xF, 0}},
            "R4G4B4"}),
    kCaseName);

}  // namespace
}  // namespace asrkit::testing
