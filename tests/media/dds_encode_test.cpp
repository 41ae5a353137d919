// Pictures encoded in a texture's own layout and decoded again by our
// decoder: each layout within its format's error, every mip level there in
// its size, the header as it was, and the same bytes on every platform.
#include "dds_encode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "dds_builder.h"
#include "dds_decode.h"
#include "image_fixtures.h"
#include "table_cases.h"

namespace asrkit::testing {
namespace {

using preview::DdsLevels;
using preview::DecodeDds;
using preview::EncodeTextureLike;
using preview::ReadDdsHeader;

// A texture of the layout whose levels hold zeros, with room to spare after
// them: the encoder keeps its header and nothing else.
Bytes Original(const DdsLayout& layout) {
  // Zero-filled levels of width x height x 8 bytes plus 64, more than any full chain needs at four
  // bytes a pixel or less; for 64 x 32 that is 16,448 bytes. The encoded output must end at its
  // last level, so none of this surplus may survive.
  return DdsPayload(layout, Bytes(std::size_t{layout.width} * layout.height * 8 + 64));
}

enum class Picture { kGradient, kGradientAlpha, kGrey, kGreyAlpha, kFlatHardAlpha };

// Every Picture gives an image: kFlatHardAlpha leaves the switch and reaches the return after it.
RgbaImage Make(Picture picture, std::uint32_t width, std::uint32_t height) {
  switch (picture) {
    case Picture::kGradient:
      return GradientWithNoise(width, height);
    case Picture::kGradientAlpha:
      return GradientWithNoise(width, height, true);
    case Picture::kGrey:
      return GreyRamp(width, height);
    case Picture::kGreyAlpha:
      return GreyRamp(width, height, true);
    case Picture::kFlatHardAlpha:
      break;
  }
  return FlatColoursWithHardAlpha(width, height);
}

// A layout, the picture to encode into it, and the bounds its top level must meet when decoded
// again.
struct LayoutCase {
  const char* name;
  DdsLayout layout;
  Picture picture;
  double min_colour_psnr;  // top level against the source, in dB
  int max_colour_error;    // per channel, top level
  int max_alpha_error;
};

// A 64 x 32 compressed texture with a full 7-level chain, down to 1 x 1.
constexpr DdsLayout Fourcc(const char* code) {
  return {.width = 64, .height = 32, .mips = 7, .pixel_flags = kDdpfFourCc, .four_cc = code};
}

// The same 64 x 32, 7-level texture, with uncompressed pixels described by flags, bit count and
// red, green, blue and alpha masks.
constexpr DdsLayout Masks(std::uint32_t flags, std::uint32_t bits,
                          std::array<std::uint32_t, 4> masks) {
  return {.width = 64,
          .height = 32,
          .mips = 7,
          .pixel_flags = flags,
          .bit_count = bits,
          .masks = masks};
}

constexpr std::uint32_t kRgbAlpha = kDdpfRgb | kDdpfAlphaPixels;

class LayoutRoundTripTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutRoundTripTest, DecodesNearTheSourceInEveryLevel) {
  const LayoutCase& c = GetParam();
  const Bytes original = Original(c.layout);
  const RgbaImage source = Make(c.picture, c.layout.width, c.layout.height);
  const auto encoded = EncodeTextureLike(original, source);
  ASSERT_TRUE(encoded.status.ok()) << encoded.status.message();

  // The header is the input texture's, byte for byte; the levels follow it and
  // nothing follows them.
  const auto header = ReadDdsHeader(encoded.bytes);
  ASSERT_TRUE(header.status.ok()) << header.status.message();
  ASSERT_GE(encoded.bytes.size(), preview::kDdsHeaderSize);
  // The first kDdsHeaderSize bytes of the original open the output unchanged; the ASSERT_GE above
  // keeps this compare inside the output.
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + preview::kDdsHeaderSize,
                         encoded.bytes.begin()));
  const auto levels = DdsLevels(header);
  ASSERT_EQ(levels.size(), c.layout.mips);
  // The output ends exactly where the last level ends, so the spare bytes Original adds are
  // dropped.
  EXPECT_EQ(encoded.bytes.size(), levels.back().offset + levels.back().size);

  const auto top = DecodeDds(encoded.bytes, 0);
  ASSERT_TRUE(top.status.ok()) << top.status.message();
  // INFINITY in the table means no error at all is allowed, since PSNR is infinite only for
  // identical images.
  EXPECT_GE(ColourPsnr(top.image, source), c.min_colour_psnr);
  // MaxError takes a channel index: 0 red, 1 green, 2 blue, 3 alpha, as the messages name them.
  EXPECT_LE(MaxError(top.image, source, 0), c.max_colour_error) << "red";
  EXPECT_LE(MaxError(top.image, source, 1), c.max_colour_error) << "green";
  EXPECT_LE(MaxError(top.image, source, 2), c.max_colour_error) << "blue";
  EXPECT_LE(MaxError(top.image, source, 3), c.max_alpha_error) << "alpha";

  // Every level decodes, and holds the quadrants where they belong.
  const bool grey = (c.layout.pixel_flags & kDdpfLuminance) != 0;
  const RgbaImage quadrants = Quadrants(c.layout.width, c.layout.height, grey);
  // A second encode with the quadrant picture checks where content lands in each level, not just
  // how close the top level is.
  const auto chain = EncodeTextureLike(original, quadrants);
  ASSERT_TRUE(chain.status.ok()) << chain.status.message();
  for (std::uint32_t i = 0; i < levels.size(); ++i) {
    const auto level = DecodeDds(chain.bytes, i);
    ASSERT_TRUE(level.status.ok()) << "level " << i << ": " << level.status.message();
    const RgbaImage& got = level.image;
    if (got.width < 8 || got.height < 8) continue;  // few pixels far from the middle lines
    const RgbaImage expected = Quadrants(got.width, got.height, grey);
    for (std::uint32_t y = 0; y < got.height; ++y) {
      for (std::uint32_t x = 0; x < got.width; ++x) {
        // Skips a band around each middle line, where filtering blends the quadrants. For width
        // 16, half is 8, and x from 6 to 10 is skipped.
        if (x + 3 > got.width / 2 && x < got.width / 2 + 3) continue;
        if (y + 3 > got.height / 2 && y < got.height / 2 + 3) continue;
        // Byte offset of the pixel: row times width plus column, four bytes each.
        const std::size_t at = (std::size_t{y} * got.width + x) * 4;
        for (std::size_t ch = 0; ch < 3; ++ch) {
          // The quadrants differ by 85 or more; the filter's tail and a
          // block shared with blended pixels move them a little.
          ASSERT_NEAR(got.pixels[at + ch], expected.pixels[at + ch], 16)
              << "level " << i << " pixel " << x << "," << y << " channel " << ch;
        }
      }
    }
  }
}

// Compressed and reduced-bit formats get PSNR floors and error bounds, while 8-bit-per-channel
// formats must round trip exactly. Rows with a 1- or 2-bit alpha use the flat hard-alpha picture
// with alpha error 0. That holds only if that picture's alpha is all 0 or 255.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutRoundTripTest,
    ::testing::Values(
        LayoutCase{"Dxt1", Fourcc("DXT1"), Picture::kGradient, 33, 24, 0},
        LayoutCase{"Dxt1OneBitAlpha", Fourcc("DXT1"), Picture::kFlatHardAlpha, 42, 8, 0},
        LayoutCase{"Dxt3", Fourcc("DXT3"), Picture::kGradientAlpha, 33, 24, 8},
        LayoutCase{"Dxt5", Fourcc("DXT5"), Picture::kGradientAlpha, 33, 24, 4},
        LayoutCase{"Dxt5HardAlpha", Fourcc("DXT5"), Picture::kFlatHardAlpha, 42, 8, 0},
        LayoutCase{"A8R8G8B8", Masks(kRgbAlpha, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                   Picture::kGradientAlpha, INFINITY, 0, 0},
        LayoutCase{"X8R8G8B8", Masks(kDdpfRgb, 32, {0xFF0000, 0xFF00, 0xFF, 0}), Picture::kGradient,
                   INFINITY, 0, 0},
        LayoutCase{"R8G8B8", Masks(kDdpfRgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}), Picture::kGradient,
                   INFINITY, 0, 0},
        LayoutCase{"R5G6B5", Masks(kDdpfRgb, 16, {0xF800, 0x07E0, 0x001F, 0}), Picture::kGradient,
                   38, 4, 0},
        LayoutCase{"A1R5G5B5", Masks(kRgbAlpha, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}),
                   Picture::kFlatHardAlpha, 38, 4, 0},
        LayoutCase{"A4R4G4B4", Masks(kRgbAlpha, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}),
                   Picture::kGradientAlpha, 30, 9, 9},
        LayoutCase{"A2R10G10B10", Masks(kRgbAlpha, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}),
                   Picture::kFlatHardAlpha, INFINITY, 0, 0},
        LayoutCase{"L8", Masks(kDdpfLuminance, 8, {0xFF, 0, 0, 0}), Picture::kGrey, INFINITY, 0, 0},
        LayoutCase{"A8L8", Masks(kDdpfLuminance | kDdpfAlphaPixels, 16, {0xFF, 0, 0, 0xFF00}),
                   Picture::kGreyAlpha, INFINITY, 0, 0}),
    kCaseName);

// DXT1's 1-bit alpha: each pixel under alpha 128 comes back transparent and
// each other one opaque, in blocks that mix both and in blocks of either.
TEST(Dxt1AlphaTest, TransparentWhereTheSourceIsBelowHalf) {
  const DdsLayout layout = Fourcc("DXT1");
  const RgbaImage source = FlatColoursWithHardAlpha(layout.width, layout.height);
  const auto encoded = EncodeTextureLike(Original(layout), source);
  ASSERT_TRUE(encoded.status.ok()) << encoded.status.message();
  const auto top = DecodeDds(encoded.bytes, 0);
  ASSERT_TRUE(top.status.ok()) << top.status.message();
  for (std::size_t i = 3; i < source.pixels.size(); i += 4) {
    // Alpha below 128 must decode as 0 and anything else as 255, checked for every pixel of the
    // top level.
    ASSERT_EQ(top.image.pixels[i], source.pixels[i] < 128 ? 0 : 255) << "pixel " << i / 4;
  }
  // The opaque pixels keep their flat colours closely, whatever shares their block.
  const double psnr =
      Psnr(top.image, source, 0, 3, [](const std::uint8_t* p) { return p[3] != 0; });
  // The lambda above counts only pixels whose alpha byte is non-zero, so colour in transparent
  // pixels does not lower this PSNR.
  EXPECT_GE(psnr, 40.0);
}

TEST(Dxt1AlphaTest, AnOpaquePictureHasNoTransparentPixel) {
  const DdsLayout layout = Fourcc("DXT1");
  const auto encoded = EncodeTextureLike(Original(layout), Make(Picture::kGradient, 64, 32));
  ASSERT_TRUE(encoded.status.ok()) << encoded.status.message();
  // Every level of an opaque gradient must keep alpha 255: DXT1 blocks can mark pixels
  // transparent, and none here may be.
  for (std::uint32_t i = 0; i < layout.mips; ++i) {
    const auto level = DecodeDds(encoded.bytes, i);
    ASSERT_TRUE(level.status.ok()) << level.status.message();
    for (std::size_t p = 3; p < level.image.pixels.size(); p += 4) {
      ASSERT_EQ(level.image.pixels[p], 255) << "level " << i << " pixel " << p / 4;
    }
  }
}

// Sizes that are not multiples of four, nor powers of two, nor square: the
// chain halves each side, rounding down, to 1 x 1.
struct ChainCase {
  // The layout to encode into, and the width and height every level must decode to, top first.
  const char* name;
  DdsLayout layout;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
};

class MipChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(MipChainTest, EveryLevelInItsSize) {
  const ChainCase& c = GetParam();
  const auto encoded = EncodeTextureLike(Original(c.layout),
                                         GradientWithNoise(c.layout.width, c.layout.height, true));
  ASSERT_TRUE(encoded.status.ok()) << encoded.status.message();
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
  // Levels are decoded until DecodeDds fails, so the list also proves no level exists past the
  // last expected one.
  for (std::uint32_t i = 0;; ++i) {
    const auto level = DecodeDds(encoded.bytes, i);
    if (!level.status.ok()) break;
    sizes.emplace_back(level.image.width, level.image.height);
  }
  EXPECT_EQ(sizes, c.sizes);
}

// Each side halves, rounding down, and stops at 1. So 30 x 18 gives 15 x 9, 7 x 4, 3 x 2 and 1 x
// 1. In the tall case, width sticks at 1 while height goes on to 4, 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MipChainTest,
    ::testing::Values(
        ChainCase{
            "Dxt5Odd",
            {.width = 30, .height = 18, .mips = 5, .pixel_flags = kDdpfFourCc, .four_cc = "DXT5"},
            {{30, 18}, {15, 9}, {7, 4}, {3, 2}, {1, 1}}},
        ChainCase{
            "Dxt1Tall",
            {.width = 4, .height = 16, .mips = 5, .pixel_flags = kDdpfFourCc, .four_cc = "DXT1"},
            {{4, 16}, {2, 8}, {1, 4}, {1, 2}, {1, 1}}},
        ChainCase{"MasksOddOneLevel",
                  {.width = 5,
                   .height = 3,
                   .mips = 1,
                   .bit_count = 24,
                   .masks = {0xFF0000, 0xFF00, 0xFF, 0}},
                  {{5, 3}}},
        ChainCase{
            "OnePixel",
            {.width = 1, .height = 1, .mips = 1, .pixel_flags = kDdpfFourCc, .four_cc = "DXT3"},
            {{1, 1}}}),
    kCaseName);

// With `resize`, a picture of another size is scaled to the texture's: a
// ramp stays the same ramp at the texture's size.
struct ResizeCase {
  const char* name;
  std::uint32_t width, height;
};

// Samples each pixel at its centre, (x + 0.5) / width, so the same ramp is drawn at any size: red
// across, green down, blue 128, opaque. For width 64, x 0 gives 255 * 0.5 / 64 = 1.99, cast down
// to 1, and x 63 gives 253.
RgbaImage Ramp(std::uint32_t width, std::uint32_t height) {
  RgbaImage image = BlankImage(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = PixelAt(image, x, y);
      p[0] = static_cast<std::uint8_t>(255.0 * (x + 0.5) / width);
      p[1] = static_cast<std::uint8_t>(255.0 * (y + 0.5) / height);
      p[2] = 128;
      p[3] = 255;
    }
  }
  return image;
}

class ResizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeTest, ScalesToTheTexturesSize) {
  const ResizeCase& c = GetParam();
  const DdsLayout layout = Masks(kRgbAlpha, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
  // resize lets a picture of another size be scaled to the texture's 64 x 32 instead of being
  // refused, as RefusalTest's OtherSize row is.
  const auto encoded =
      EncodeTextureLike(Original(layout), Ramp(c.width, c.height), {.resize = true});
  ASSERT_TRUE(encoded.status.ok()) << encoded.status.message();
  const auto top = DecodeDds(encoded.bytes, 0);
  ASSERT_TRUE(top.status.ok()) << top.status.message();
  // The result is compared with the ramp drawn directly at 64 x 32, not with the scaled source.
  EXPECT_GE(ColourPsnr(top.image, Ramp(layout.width, layout.height)), 35.0);
}

// One source larger than the texture on both sides, one smaller on both.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizeTest,
                         ::testing::Values(ResizeCase{"Shrink", 150, 50},
                                           ResizeCase{"Enlarge", 24, 20}),
                         kCaseName);

// What cannot be encoded is refused with its reason, and nothing is made.
struct RefusalCase {
  const char* name;
  Bytes original;
  std::uint32_t image_width;  // the picture's, 64 x 32 unless another size is the point
  std::string message;
  // Expected true only when the picture's size is the reason for the refusal.
  bool size_differs = false;
};

// Another name for Original, used where the layout itself is what gets refused.
Bytes Layout(const DdsLayout& layout) { return Original(layout); }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhyAndMakesNothing) {
  const RefusalCase& c = GetParam();
  // The picture is always 32 tall; only its width varies by row.
  const auto encoded = EncodeTextureLike(c.original, GradientWithNoise(c.image_width, 32));
  EXPECT_FALSE(encoded.status.ok());
  EXPECT_EQ(encoded.status.message(), c.message);
  EXPECT_EQ(encoded.size_differs, c.size_differs);
  // A refused encode returns no bytes at all, not a partial texture.
  EXPECT_TRUE(encoded.bytes.empty());
}

// Each mask row breaks one rule: 0xF00F's set bits are not contiguous, 0xFF00 and 0x0FF0 share
// 0x0F00, 0xFF0000 sets bits above bit 15, and all-zero masks leave no channel. The cut header is
// the 14-byte string against the 128 bytes a DDS header takes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RefusalTest,
    ::testing::Values(
        RefusalCase{"OtherSize", Layout(Fourcc("DXT5")), 48,
                    "the image is 48 x 32 pixels, the texture 64 x 32", true},
        RefusalCase{"Dx10", Layout({.width = 64, .height = 32, .dxgi = 71}), 64,
                    "cannot encode textures with a DX10 header (DX10 BC1_UNORM)"},
        RefusalCase{
            "OtherCompression",
            Layout({.width = 64, .height = 32, .pixel_flags = kDdpfFourCc, .four_cc = "ATI2"}), 64,
            "cannot encode ATI2 textures"},
        RefusalCase{"CubeMap",
                    Layout({.width = 64,
                            .height = 32,
                            .pixel_flags = kDdpfFourCc,
                            .four_cc = "DXT1",
                            .caps2 = 0xFE00}),
                    64, "cannot encode cube maps"},
        RefusalCase{"Volume",
                    Layout({.width = 64,
                            .height = 32,
                            .pixel_flags = kDdpfFourCc,
                            .four_cc = "DXT1",
                            .caps2 = 0x200000}),
                    64, "cannot encode volume textures"},
        RefusalCase{"MaskWithGaps", Layout(Masks(kDdpfRgb, 16, {0xF00F, 0x0FF0, 0, 0})), 64,
                    "cannot encode masks of 16 bits pixels: mask 0x0000F00F has gaps"},
        RefusalCase{"MasksOverlap", Layout(Masks(kDdpfRgb, 16, {0xFF00, 0x0FF0, 0x000F, 0})), 64,
                    "cannot encode masks of 16 bits pixels: mask 0x00000FF0 overlaps another"},
        RefusalCase{"MaskOutsideThePixel", Layout(Masks(kDdpfRgb, 16, {0xFF0000, 0xFF00, 0xFF, 0})),
                    64,
                    "cannot encode masks of 16 bits pixels: mask 0x00FF0000 lies outside the "
                    "16-bit pixel"},
        RefusalCase{"NoChannel", Layout(Masks(kDdpfRgb, 16, {0, 0, 0, 0})), 64,
                    "cannot encode X16 pixels: no channel has a mask"},
        RefusalCase{"HeaderCutShort", ToBytes("DDS 0123456789"), 64,
                    "DDS header cut short: 14 bytes of 128 bytes"}),
    kCaseName);

// The encoders' bytes, hashed: the Linux and the Windows build (under Wine)
// must agree with these numbers, so a texture is the same whoever made it.
std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
  // FNV-1a: each byte is XORed in, then multiplied by the 64-bit FNV prime. The hash is passed in
  // and returned, so calls chain.
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
  return hash;
}

TEST(SameBytesEverywhereTest, FixedPicturesGiveRecordedBytes) {
  struct Fixed {
    DdsLayout layout;
    RgbaImage picture;
  };
  // Order matters: each encode's bytes continue the previous hash, so the final number covers all
  // five outputs in this order.
  const std::vector<Fixed> cases = {
      {Fourcc("DXT1"), GradientWithNoise(64, 32, false, 7)},
      {Fourcc("DXT1"), FlatColoursWithHardAlpha(64, 32)},
      {Fourcc("DXT3"), GradientWithNoise(64, 32, true, 8)},
      {Fourcc("DXT5"), GradientWithNoise(96, 40, true, 9)},  // scaled to 64 x 32 first
      {Masks(kDdpfRgb, 16, {0xF800, 0x07E0, 0x001F, 0}), GradientWithNoise(64, 32, false, 10)},
  };
  // The standard 64-bit FNV-1a offset basis starts the chain.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const Fixed& c : cases) {
    // resize is on for every row, though only the 96 x 40 picture needs it.
    const auto encoded = EncodeTextureLike(Original(c.layout), c.picture, {.resize = true});
    ASSERT_TRUE(encoded.status.ok()) << encoded.status.message();
    hash = Fnv1a(encoded.bytes, hash);
  }
  // On a mismatch the hash is printed in hex, in the same form as the expected constant.
  EXPECT_EQ(hash, 0x2F1710D27AC5E790ull) << std::hex << hash;
}

}  // namespace
}  // namespace asrkit::testing
