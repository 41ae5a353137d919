// Picture files read as RGBA: PNG, TGA and BMP in the forms their writers
// use, compared with the pixels that went in or with ImageMagick's reading;
// and the files that cannot be read, refused with the reason.
#include "image_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "archive_builder.h"
#include "byte_edits.h"
#include "external_tools.h"
#include "image_fixtures.h"
#include "png_write.h"
#include "table_cases.h"

namespace asrkit::testing {
namespace {

using preview::DecodeImage;
using preview::LoadImageFile;

// 5 x 3 pixels, every channel different, alpha too.
RgbaImage Source() {
  RgbaImage image = BlankImage(5, 3);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<std::uint8_t>(i * 17 + 3);
  }
  return image;
}

Bytes Png(const RgbaImage& image) {
  const auto png = preview::EncodePng(image);
  return png.bytes;
}

// Uncompressed 32-bit TGA: BGRA, rows from the bottom up.
Bytes Tga(const RgbaImage& image) {
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::uint32_t side : {image.width, image.height}) {
    out.push_back(static_cast<std::uint8_t>(side));
    out.push_back(static_cast<std::uint8_t>(side >> 8));
  }
  out.push_back(32);
  out.push_back(8);  // eight alpha bits, origin at the bottom left
  for (std::uint32_t y = image.height; y-- > 0;) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return out;
}

// 24-bit BMP: BGR, rows from the bottom up, each padded to four bytes; no alpha.
Bytes Bmp(const RgbaImage& image) {
  const std::uint32_t row = (image.width * 3 + 3) / 4 * 4;
  Bytes out = ToBytes("BM");
  AppendLE32(out, static_cast<std::int32_t>(54 + row * image.height));
  AppendLE32(out, 0);
  AppendLE32(out, 54);
  AppendLE32(out, 40);
  AppendLE32(out, static_cast<std::int32_t>(image.width));
  AppendLE32(out, static_cast<std::int32_t>(image.height));
  AppendLE32(out, 1 | 24 << 16);  // one plane, 24 bits
  for (int i = 0; i < 6; ++i) AppendLE32(out, 0);
  for (std::uint32_t y = image.height; y-- > 0;) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0]});
    }
    out.resize(out.size() + row - image.width * 3, 0);
  }
  return out;
}

// The PNG with an empty IDAT chunk before its data, as PNG allows.
Bytes PngWithAnEmptyDataChunk(const RgbaImage& image) {
  Bytes png = Png(image);
  const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  const Bytes empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};  // and its CRC
  png.insert(idat - 4, empty.begin(), empty.end());
  return png;
}

RgbaImage Opaque(RgbaImage image) {
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

struct FormatCase {
  const char* name;
  Bytes file;
  RgbaImage expected;
};

class ImageFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormatTest, GivesThePixelsThatWentIn) {
  const FormatCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "picture";
  WriteFile(path, c.file);
  const auto loaded = LoadImageFile(path);
  ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
  EXPECT_EQ(loaded.image.width, c.expected.width);
  EXPECT_EQ(loaded.image.height, c.expected.height);
  EXPECT_TRUE(loaded.image.pixels ==
              std::vector<std::uint8_t>(c.expected.pixels.begin(), c.expected.pixels.end()));
}

INSTANTIATE_TEST_SUITE_P(HandMade, ImageFormatTest,
                         ::testing::Values(FormatCase{"Png", Png(Source()), Source()},
                                           FormatCase{"PngWithAnEmptyDataChunk",
                                                      PngWithAnEmptyDataChunk(Source()), Source()},
                                           FormatCase{"Tga", Tga(Source()), Source()},
                                           FormatCase{"Bmp", Bmp(Source()), Opaque(Source())}),
                         kCaseName);

// The forms other writers choose, read as ImageMagick reads them: every
// pixel made RGBA whatever the file's own channels and depth.
struct MagickCase {
  const char* name;
  std::string form;     // the writer's prefix ("PNG8:") and the file name's extension
  std::string options;  // convert options that shape the picture
  int tolerance;        // 16-bit to 8-bit rounding differs by one
};

class MagickImageTest : public ::testing::TestWithParam<MagickCase> {};

TEST_P(MagickImageTest, ReadsAsImageMagickDoes) {
  ASRKIT_REQUIRE_TOOL("convert");
  const MagickCase& c = GetParam();
  TempDir dir;
  // Colour ramps with alpha falling from top to bottom, 13 x 7 pixels.
  const std::string picture =
      "-size 13x7 gradient:orange-navy '(' -size 13x7 gradient:white-gray20 ')' -alpha off "
      "-compose CopyOpacity -composite";
  const std::size_t colon = c.form.find(':');
  const std::string file = dir / ("a." + c.form.substr(colon + 1));
  const std::string writer = c.form.substr(0, colon + 1);
  ASSERT_TRUE(RunTool("convert " + picture + " " + c.options + " " + writer + file)) << c.options;
  // ImageMagick keeps a TGA's rows as stored and only notes their origin;
  // -auto-orient puts the bottom row at the bottom, as the format says.
  ASSERT_TRUE(RunTool("convert " + file + " -auto-orient -depth 8 rgba:" + (dir / "a.raw")));
  const Bytes expected = ReadFile(dir / "a.raw");

  const auto loaded = LoadImageFile(file);
  ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
  EXPECT_EQ(loaded.image.width, 13u);
  EXPECT_EQ(loaded.image.height, 7u);
  ASSERT_EQ(loaded.image.pixels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_NEAR(loaded.image.pixels[i], expected[i], c.tolerance)
        << "pixel " << i / 4 << " channel " << i % 4;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagickFiles, MagickImageTest,
    ::testing::Values(
        MagickCase{"Png16Bit", "PNG64:png", "", 1},
        MagickCase{"PngGrey", "PNG8:png", "-alpha off -colorspace gray", 0},
        MagickCase{"PngGreyAlpha16Bit", "png", "-colorspace gray -type GrayscaleAlpha", 1},
        MagickCase{"PngPalette", "PNG8:png", "", 0}, MagickCase{"PngRgb", "PNG24:png", "", 0},
        MagickCase{"TgaRunLength", "tga", "-compress RLE", 0},
        MagickCase{"TgaRgb", "tga", "-alpha off", 0},
        MagickCase{"Bmp32Alpha", "bmp", "-define bmp:format=bmp4", 0},
        MagickCase{"BmpPalette", "BMP3:bmp", "-alpha off -colors 16 -type Palette", 0}),
    kCaseName);

// What cannot be read is refused with the reason, and gives no pixels.
struct RefusalCase {
  const char* name;
  Bytes file;
  ErrorKind kind;
  std::string reason;  // what the message says between "(" and "): NAME"
};

void AppendBE32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG chunk, its CRC over type and body.
void AppendPngChunk(Bytes& out, std::string_view type, const Bytes& body) {
  AppendBE32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = start; i < out.size(); ++i) {
    crc ^= out[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  AppendBE32(out, ~crc);
}

// A zlib stream of `count` zero bytes in a few KiB: a literal 0, then copies
// of 258 bytes from one back, each 13 bits in deflate's fixed codes.
Bytes ZeroStream(std::uint32_t count) {
  Bytes out = {0x78, 0x01};
  std::uint32_t bits = 0;
  int used = 0;
  const auto put = [&](std::uint32_t value, int length) {  // value's bits, lowest first
    bits |= value << used;
    for (used += length; used >= 8; used -= 8, bits >>= 8) out.push_back(bits & 0xFF);
  };
  const auto put_code = [&](std::uint32_t code, int length) {  // Huffman codes go highest bit first
    for (int i = length - 1; i >= 0; --i) put(code >> i & 1, 1);
  };
  put(1, 1);          // the last block
  put(1, 2);          // fixed codes
  put_code(0x30, 8);  // literal 0
  for (std::uint32_t left = count - 1; left >= 258; left -= 258) {
    put_code(0xC5, 8);  // length 258
    put_code(0, 5);     // distance 1
  }
  put_code(0, 7);  // end of block; the few bytes short of `count` do not matter
  if (used > 0) out.push_back(bits & 0xFF);
  AppendBE32(out, 1);  // Adler-32 is not checked by the reader
  return out;
}

// One grey pixel whose compressed data unpacks to `count` bytes instead of two.
Bytes PngThatUnpacksTo(std::uint32_t count) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  AppendBE32(header, 1);
  AppendBE32(header, 1);
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
  AppendPngChunk(png, "IHDR", header);
  AppendPngChunk(png, "IDAT", ZeroStream(count));
  AppendPngChunk(png, "IEND", {});
  return png;
}

// A good PNG whose IDAT chunk claims almost 2 GiB.
Bytes PngWithAHugeChunk() {
  Bytes png = Png(Source());
  const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  const Bytes length = {0x7F, 0xFF, 0xFF, 0xF0};
  std::copy(length.begin(), length.end(), idat - 4);
  return png;
}

class ImageRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImageRefusalTest, SaysWhy) {
  const RefusalCase& c = GetParam();
  const auto loaded = DecodeImage(c.file, "picture.png");
  EXPECT_EQ(loaded.status.kind(), c.kind);
  EXPECT_EQ(loaded.status.message(), "Cannot decode the image (" + c.reason + "): picture.png");
  EXPECT_TRUE(loaded.image.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageRefusalTest,
    ::testing::Values(
        RefusalCase{"Empty", {}, ErrorKind::kMalformed, "Image not of any known type, or corrupt"},
        RefusalCase{"Text", ToBytes("not a picture at all"), ErrorKind::kMalformed,
                    "Image not of any known type, or corrupt"},
        RefusalCase{"Jpeg", ToBytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00"), ErrorKind::kMalformed,
                    "Image not of any known type, or corrupt"},
        RefusalCase{"PngCutShort", Cut(Png(Source()), 60), ErrorKind::kMalformed, "Corrupt PNG"},
        // Lengths that would make the reader grow a buffer far past the
        // file and the pixels (2 GiB, 64 MiB) before it finds out.
        RefusalCase{"PngChunkLongerThanTheFile", PngWithAHugeChunk(), ErrorKind::kMalformed,
                    "it holds more data than its size needs"},
        RefusalCase{"PngDataUnpackingFarPastItsPixels", PngThatUnpacksTo(64 << 20),
                    ErrorKind::kMalformed, "it holds more data than its size needs"}),
    kCaseName);

TEST(ImageLimitTest, RefusesMorePixelsThanAllowedBeforeDecoding) {
  const auto loaded = DecodeImage(Png(Source()), "picture.png", 14);
  EXPECT_EQ(loaded.status.kind(), ErrorKind::kTooLarge);
  EXPECT_EQ(loaded.status.message(),
            "The image is 5 x 3 pixels, more than 14 pixels can be read: picture.png");
  EXPECT_TRUE(loaded.image.empty());
  EXPECT_TRUE(DecodeImage(Png(Source()), "picture.png", 15).status.ok());
}

TEST(ImageLimitTest, AMissingFileCannotBeOpened) {
  TempDir dir;
  const auto loaded = LoadImageFile(dir / "missing.png");
  EXPECT_EQ(loaded.status.kind(), ErrorKind::kCannotOpen);
  EXPECT_NE(loaded.status.message().find("missing.png"), std::string::npos)
      << loaded.status.message();
}

}  // namespace
}  // namespace asrkit::testing
