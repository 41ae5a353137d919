// PNG bytes read back by ImageMagick, and by stb_image on every platform,
// give the pixels that went in.
#include "png_write.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include "archive_builder.h"
#include "external_tools.h"
#include "table_cases.h"

namespace asrkit::testing {
namespace {

using preview::EncodePng;
using preview::RgbaImage;
using preview::WritePng;

// The values i * 11 run up to 253 without wrapping, and the alpha bytes differ, so the raw RGBA
// that ImageMagick reads back must match every byte.
TEST(PngWriteTest, ImageMagickReadsBackEveryPixelWithItsAlpha) {
  ASRKIT_REQUIRE_TOOL("convert");
  RgbaImage image{3, 2, {}};
  for (int i = 0; i < 3 * 2 * 4; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 11));
  TempDir dir;
  const std::string png = dir / "a.png";
  const Status status = WritePng(image, png);
  ASSERT_TRUE(status.ok()) << status.message();
  // `rgba:` with `-depth 8` writes headerless 8-bit RGBA, the same layout as `image.pixels`.
  ASSERT_TRUE(RunTool("convert " + png + " -depth 8 rgba:" + (dir / "a.raw")));
  EXPECT_EQ(ReadFile(dir / "a.raw"), image.pixels);
  EXPECT_EQ(Output(dir, "identify -format %wx%h " + png), "3x2");
}

// A smooth picture compresses well; noise hardly at all. Both show that every
// filter and block the encoder chooses reads back right.
struct PictureCase {
  const char* name;
  std::uint32_t width;
  std::uint32_t height;
  bool noise;
};

// Each pixel's channels are x, y, x + y and 255 - x / 2, cut to 8 bits, so 300-wide rows wrap: x =
// 299 gives 43, 43 and 106 in the channels that use x. Noise takes every byte from the generator
// instead.
RgbaImage Picture(const PictureCase& c) {
  RgbaImage image{c.width, c.height, {}};
  // The seed comes from the size (Noise: 257 * 31 + 131 = 8098), so each run writes the same
  // picture.
  std::mt19937 random(c.width * 31 + c.height);
  for (std::uint32_t y = 0; y < c.height; ++y) {
    for (std::uint32_t x = 0; x < c.width; ++x) {
      for (std::uint32_t v : {x, y, x + y, 255 - x / 2}) {
        image.pixels.push_back(static_cast<std::uint8_t>(c.noise ? random() : v));
      }
    }
  }
  return image;
}

class PngReadBackTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PngReadBackTest, ImageMagickReadsBackEveryPixel) {
  ASRKIT_REQUIRE_TOOL("convert");
  const RgbaImage image = Picture(GetParam());
  TempDir dir;
  const std::string png = dir / "a.png";
  ASSERT_TRUE(WritePng(image, png).ok());
  ASSERT_TRUE(RunTool("convert " + png + " -depth 8 rgba:" + (dir / "a.raw")));
  EXPECT_TRUE(ReadFile(dir / "a.raw") == image.pixels);
}

// No outside tool is needed here, so this runs on every platform. `channels` reports the file's
// own channel count, so 4 shows that the encoder wrote RGBA.
TEST_P(PngReadBackTest, StbImageReadsBackEveryPixel) {
  const RgbaImage image = Picture(GetParam());
  const auto png = EncodePng(image);
  ASSERT_TRUE(png.status.ok()) << png.status.message();
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(png.bytes.data(), static_cast<int>(png.bytes.size()),
                                          &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  // The pixels are copied out and freed before any check, because a failed ASSERT would return and
  // skip the free.
  const Bytes read(pixels, pixels + std::size_t{image.width} * image.height * 4);
  stbi_image_free(pixels);
  EXPECT_EQ(width, static_cast<int>(image.width));
  EXPECT_EQ(height, static_cast<int>(image.height));
  EXPECT_EQ(channels, 4);
  EXPECT_TRUE(read == image.pixels);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngReadBackTest,
                         ::testing::Values(PictureCase{"OnePixel", 1, 1, false},
                                           PictureCase{"Smooth", 300, 200, false},
                                           PictureCase{"Noise", 257, 131, true}),
                         kCaseName);

struct BadImageCase {
  const char* name;
  RgbaImage image;
};

class PngRefusalTest : public ::testing::TestWithParam<BadImageCase> {};

// A 2 x 2 picture needs exactly 16 bytes, so 15 and 17 are refused, as are a default picture and a
// zero width.
TEST_P(PngRefusalTest, RefusesPixelsThatDoNotMatchTheSize) {
  const auto png = EncodePng(GetParam().image);
  EXPECT_EQ(png.status.kind(), ErrorKind::kMalformed);
  EXPECT_TRUE(png.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Images, PngRefusalTest,
    ::testing::Values(BadImageCase{"Empty", {}}, BadImageCase{"ZeroWidth", {0, 2, {}}},
                      BadImageCase{"TooFewPixels", {2, 2, preview::PixelBytes(15)}},
                      BadImageCase{"TooManyPixels", {2, 2, preview::PixelBytes(17)}}),
    kCaseName);

// The encoder counts in int; a picture whose rows could overflow it is
// refused by its size, before any pixel is looked at.
TEST(PngWriteTest, RefusesAPictureTooLargeForTheEncoder) {
  // No pixels are given, and mismatched pixels alone would give kMalformed. kTooLarge therefore
  // shows that the size is judged first.
  const auto png = EncodePng({16384, 16384, {}});
  EXPECT_EQ(png.status.kind(), ErrorKind::kTooLarge);
  EXPECT_EQ(png.status.message(), "a picture of 16384 x 16384 pixels is too large to write as PNG");
}

TEST(PngWriteTest, ReportsAFileThatCannotBeWritten) {
  TempDir dir;
  // The fresh temporary directory has no `missing` subdirectory, so only opening the file for
  // writing can fail; the 1 x 1 picture with 4 bytes is otherwise valid.
  const Status status = WritePng({1, 1, {1, 2, 3, 4}}, dir / "missing/a.png");
  EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
}

}  // namespace
}  // namespace asrkit::testing
