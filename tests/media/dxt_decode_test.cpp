// Our DXT decoder against libsquish on every kind of block, sizes that cut
// blocks, textures large enough to be split across threads, and every mip
// level; and against pixels worked out by hand, which need no library. Both
// block decoders are checked: the fastest this processor runs (what
// DecodeDds uses) and the portable one.
#include "dxt_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "archive_builder.h"
#include "byte_edits.h"
#include "dds_builder.h"
#include "dds_decode.h"
#include "oracles.h"
#include "table_cases.h"

namespace asrkit::testing {
namespace {

using preview::DdsEncoding;
using preview::DecodeDds;

// Which of its modes each block is made to use.
enum class Mode {
  kDxt1FourColour,   // first colour above the second
  kDxt1ThreeColour,  // first colour not above the second: the last entry is transparent
  kDxt1EqualColours,
  kMixed,            // DXT1 or DXT3 with both orders of colours (DXT3 has no three-colour mode)
  kDxt5EightAlphas,  // first alpha above the second
  kDxt5SixAlphas,    // first alpha not above the second: 0 and 255 besides
  kDxt5EqualAlphas,
  kDxt5Mixed,
};

std::size_t BlockBytes(DdsEncoding encoding) { return encoding == DdsEncoding::kDxt1 ? 8 : 16; }

std::size_t BlockCount(std::uint32_t width, std::uint32_t height) {
  return ((std::size_t{width} + 3) / 4) * ((std::size_t{height} + 3) / 4);
}

// Random blocks whose end values are put in the order `mode` asks for.
Bytes RandomBlocks(DdsEncoding encoding, Mode mode, std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::size_t size = BlockBytes(encoding);
  Bytes blocks(count * size);
  for (auto& byte : blocks) byte = static_cast<std::uint8_t>(random());
  for (std::size_t b = 0; b < count; ++b) {
    std::uint8_t* block = blocks.data() + b * size;
    std::uint8_t* colours = encoding == DdsEncoding::kDxt1 ? block : block + 8;
    const auto c0 = static_cast<std::uint16_t>(colours[0] | colours[1] << 8);
    const auto c1 = static_cast<std::uint16_t>(colours[2] | colours[3] << 8);
    const auto swap_colours = [&] {
      std::swap(colours[0], colours[2]);
      std::swap(colours[1], colours[3]);
    };
    switch (mode) {
      case Mode::kDxt1FourColour:
        if (c0 == c1) colours[0] ^= 1;
        if (c0 < c1) swap_colours();
        break;
      case Mode::kDxt1ThreeColour:
        if (c0 > c1) swap_colours();
        break;
      case Mode::kDxt1EqualColours:
        colours[2] = colours[0];
        colours[3] = colours[1];
        break;
      case Mode::kDxt5EightAlphas:
        if (block[0] == block[1]) block[0] ^= 1;
        if (block[0] < block[1]) std::swap(block[0], block[1]);
        break;
      case Mode::kDxt5SixAlphas:
        if (block[0] > block[1]) std::swap(block[0], block[1]);
        break;
      case Mode::kDxt5EqualAlphas:
        block[1] = block[0];
        break;
      case Mode::kMixed:
      case Mode::kDxt5Mixed:
        break;
    }
  }
  return blocks;
}

Bytes DxtTexture(DdsEncoding encoding, std::uint32_t width, std::uint32_t height,
                 std::uint32_t mips, const Bytes& data) {
  const char* four_cc = encoding == DdsEncoding::kDxt1   ? "DXT1"
                        : encoding == DdsEncoding::kDxt3 ? "DXT3"
                                                         : "DXT5";
  return DdsPayload({.width = width,
                     .height = height,
                     .mips = mips,
                     .pixel_flags = kDdpfFourCc,
                     .four_cc = four_cc},
                    data);
}

Bytes PortableDecode(DdsEncoding encoding, const Bytes& blocks, std::uint32_t width,
                     std::uint32_t height) {
  Bytes pixels(std::size_t{width} * height * 4);
  preview::DecodeDxt(encoding, blocks, width, height, pixels.data(), preview::DxtPath::kPortable);
  return pixels;
}

// Where two pictures first differ, for a message that a person can follow.
template <typename Pixels>
std::string FirstDifference(const Pixels& ours, const Bytes& theirs, std::uint32_t width) {
  if (ours.size() != theirs.size()) {
    return std::to_string(ours.size()) + " bytes against " + std::to_string(theirs.size());
  }
  const auto at = std::mismatch(ours.begin(), ours.end(), theirs.begin());
  if (at.first == ours.end()) return "none";
  const auto i = static_cast<std::size_t>(at.first - ours.begin());
  const std::size_t pixel = i / 4;
  return "pixel (" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) +
         ") channel " + std::to_string(i % 4) + ": ours " + std::to_string(*at.first) +
         ", expected " + std::to_string(*at.second);
}

struct SquishCase {
  const char* name;
  DdsEncoding encoding;
  Mode mode;
  std::uint32_t width;
  std::uint32_t height;
};

class SquishMatchTest : public ::testing::TestWithParam<SquishCase> {};

TEST_P(SquishMatchTest, EveryPixelEqualsLibsquishs) {
  ASRKIT_REQUIRE_ORACLES();
  const SquishCase& c = GetParam();
  const Bytes blocks =
      RandomBlocks(c.encoding, c.mode, BlockCount(c.width, c.height), c.width * 7919 + c.height);
  const auto decoded = DecodeDds(DxtTexture(c.encoding, c.width, c.height, 1, blocks));
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  const Bytes expected = *SquishDecode(c.encoding, blocks, c.width, c.height);
  EXPECT_TRUE(decoded.image.pixels == expected)
      << "first difference: " << FirstDifference(decoded.image.pixels, expected, c.width);
  const Bytes portable = PortableDecode(c.encoding, blocks, c.width, c.height);
  EXPECT_TRUE(portable == expected)
      << "portable decoder, first difference: " << FirstDifference(portable, expected, c.width);
}

INSTANTIATE_TEST_SUITE_P(
    BlockKinds, SquishMatchTest,
    ::testing::Values(
        SquishCase{"Dxt1FourColours", DdsEncoding::kDxt1, Mode::kDxt1FourColour, 64, 32},
        SquishCase{"Dxt1ThreeColoursAndTransparent", DdsEncoding::kDxt1, Mode::kDxt1ThreeColour, 64,
                   32},
        SquishCase{"Dxt1EqualColours", DdsEncoding::kDxt1, Mode::kDxt1EqualColours, 32, 32},
        SquishCase{"Dxt1Mixed", DdsEncoding::kDxt1, Mode::kMixed, 64, 64},
        SquishCase{"Dxt3ColoursInEitherOrder", DdsEncoding::kDxt3, Mode::kMixed, 64, 32},
        SquishCase{"Dxt5EightAlphas", DdsEncoding::kDxt5, Mode::kDxt5EightAlphas, 64, 32},
        SquishCase{"Dxt5SixAlphasAnd0And255", DdsEncoding::kDxt5, Mode::kDxt5SixAlphas, 64, 32},
        SquishCase{"Dxt5EqualAlphas", DdsEncoding::kDxt5, Mode::kDxt5EqualAlphas, 32, 32},
        SquishCase{"Dxt5Mixed", DdsEncoding::kDxt5, Mode::kDxt5Mixed, 64, 64}),
    kCaseName);

// Blocks cut by the right and bottom edges, and textures big enough to be
// decoded in bands on several threads, odd sizes included.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SquishMatchTest,
    ::testing::Values(
        SquishCase{"OnePixel", DdsEncoding::kDxt5, Mode::kDxt5Mixed, 1, 1},
        SquishCase{"Dxt1ThirteenBySeven", DdsEncoding::kDxt1, Mode::kMixed, 13, 7},
        SquishCase{"Dxt3TwoBySix", DdsEncoding::kDxt3, Mode::kMixed, 2, 6},
        SquishCase{"Dxt5ThirtyByEighteen", DdsEncoding::kDxt5, Mode::kDxt5Mixed, 30, 18},
        SquishCase{"Dxt1WideAndLow", DdsEncoding::kDxt1, Mode::kMixed, 250, 3},
        SquishCase{"Dxt5Threaded", DdsEncoding::kDxt5, Mode::kDxt5Mixed, 1024, 520},
        SquishCase{"Dxt1ThreadedOddSize", DdsEncoding::kDxt1, Mode::kMixed, 1001, 999}),
    kCaseName);

// Where libsquish is missing (Windows), the big decodes are still checked:
// split in bands across threads, they must equal the same blocks decoded
// one at a time as 4 x 4 pictures and put in place here.
struct BandCase {
  const char* name;
  DdsEncoding encoding;
  std::uint32_t width;
  std::uint32_t height;
};

class BandDecodeTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandDecodeTest, EqualsItsBlocksDecodedOneByOne) {
  const BandCase& c = GetParam();
  const std::size_t size = BlockBytes(c.encoding);
  const std::size_t across = (c.width + 3) / 4;
  const Bytes blocks =
      RandomBlocks(c.encoding, Mode::kMixed, BlockCount(c.width, c.height), c.width + c.height);
  Bytes expected(std::size_t{c.width} * c.height * 4);
  for (std::size_t b = 0; b < BlockCount(c.width, c.height); ++b) {
    const Bytes block(blocks.begin() + static_cast<std::ptrdiff_t>(b * size),
                      blocks.begin() + static_cast<std::ptrdiff_t>((b + 1) * size));
    const Bytes pixels = PortableDecode(c.encoding, block, 4, 4);
    const std::size_t x0 = b % across * 4;
    const std::size_t y0 = b / across * 4;
    for (std::size_t y = y0; y < std::min<std::size_t>(y0 + 4, c.height); ++y) {
      for (std::size_t x = x0; x < std::min<std::size_t>(x0 + 4, c.width); ++x) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(((y - y0) * 4 + x - x0) * 4), 4,
                    expected.begin() + static_cast<std::ptrdiff_t>((y * c.width + x) * 4));
      }
    }
  }
  const auto decoded = DecodeDds(DxtTexture(c.encoding, c.width, c.height, 1, blocks));
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  EXPECT_TRUE(decoded.image.pixels == expected)
      << "first difference: " << FirstDifference(decoded.image.pixels, expected, c.width);
  const Bytes portable = PortableDecode(c.encoding, blocks, c.width, c.height);
  EXPECT_TRUE(portable == expected)
      << "portable decoder, first difference: " << FirstDifference(portable, expected, c.width);
}

INSTANTIATE_TEST_SUITE_P(Threaded, BandDecodeTest,
                         ::testing::Values(BandCase{"Dxt5", DdsEncoding::kDxt5, 1024, 260},
                                           BandCase{"Dxt1OddSize", DdsEncoding::kDxt1, 601, 449},
                                           BandCase{"Dxt3OddSize", DdsEncoding::kDxt3, 449, 601}),
                         kCaseName);

struct LevelCase {
  const char* name;
  DdsEncoding encoding;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t levels;  // the whole chain down to 1 x 1
};

class SquishLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SquishLevelTest, EveryMipLevelEqualsLibsquishsDecodeOfItsBlocks) {
  ASRKIT_REQUIRE_ORACLES();
  const LevelCase& c = GetParam();
  std::vector<Bytes> levels;
  Bytes data;
  for (std::uint32_t k = 0, w = c.width, h = c.height; k < c.levels; ++k) {
    levels.push_back(RandomBlocks(c.encoding, Mode::kMixed, BlockCount(w, h), k + 1));
    data.insert(data.end(), levels.back().begin(), levels.back().end());
    w = std::max(w / 2, 1u);
    h = std::max(h / 2, 1u);
  }
  const Bytes payload = DxtTexture(c.encoding, c.width, c.height, c.levels, data);
  for (std::uint32_t k = 0, w = c.width, h = c.height; k < c.levels; ++k) {
    const auto decoded = DecodeDds(payload, k);
    ASSERT_TRUE(decoded.status.ok()) << "level " << k << ": " << decoded.status.message();
    EXPECT_EQ(decoded.image.width, w) << "level " << k;
    EXPECT_EQ(decoded.image.height, h) << "level " << k;
    const Bytes expected = *SquishDecode(c.encoding, levels[k], w, h);
    EXPECT_EQ(decoded.image.pixels, expected)
        << "level " << k
        << ", first difference: " << FirstDifference(decoded.image.pixels, expected, w);
    w = std::max(w / 2, 1u);
    h = std::max(h / 2, 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, SquishLevelTest,
    ::testing::Values(LevelCase{"Dxt1SixtyFourByThirtyTwo", DdsEncoding::kDxt1, 64, 32, 7},
                      LevelCase{"Dxt3Square", DdsEncoding::kDxt3, 16, 16, 5},
                      LevelCase{"Dxt5OddSizes", DdsEncoding::kDxt5, 30, 18, 5}),
    kCaseName);

// One block of each kind worked out by hand: pixel i uses palette entry i % 4
// for colour and i % 8 for DXT5's alpha, so every entry shows.
struct HandCase {
  const char* name;
  const char* four_cc;
  Bytes block;
  std::vector<std::array<int, 4>> palette;  // RGBA, indexed as the pixels index it
  std::vector<int> alphas;                  // DXT5: by alpha index; else empty
};

class HandBlockTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandBlockTest, DecodesToThePaletteWorkedOutByHand) {
  const HandCase& c = GetParam();
  const auto decoded = DecodeDds(DdsPayload(
      {.width = 4, .height = 4, .pixel_flags = kDdpfFourCc, .four_cc = c.four_cc}, c.block));
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  Bytes expected;
  for (std::size_t i = 0; i < 16; ++i) {
    std::array<int, 4> pixel = c.palette[i % 4];
    if (!c.alphas.empty()) pixel[3] = c.alphas[i % 8];
    for (int v : pixel) expected.push_back(static_cast<std::uint8_t>(v));
  }
  EXPECT_EQ(decoded.image.pixels, expected);
  EXPECT_EQ(PortableDecode(decoded.header.encoding, c.block, 4, 4), expected);
}

// Colour indices 0, 1, 2, 3 in every row: 0b11100100.
const Bytes kColourIndices = {0xE4, 0xE4, 0xE4, 0xE4};
// Alpha indices 0..7, twice: 3 bits each, little-endian across six bytes.
const Bytes kAlphaIndices = {0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};

// Pure red 0xF800 and pure blue 0x001F; thirds and halves rounded down.
INSTANTIATE_TEST_SUITE_P(
    Blocks, HandBlockTest,
    ::testing::Values(
        HandCase{"Dxt1FourColours",
                 "DXT1",
                 Join({{0x00, 0xF8, 0x1F, 0x00}, kColourIndices}),
                 {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}},
                 {}},
        HandCase{"Dxt1ThreeColoursAndTransparentBlack",
                 "DXT1",
                 Join({{0x1F, 0x00, 0x00, 0xF8}, kColourIndices}),
                 {{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}},
                 {}},
        HandCase{"Dxt3KeepsFourColoursWhateverTheOrder",
                 "DXT3",
                 Join({Bytes(8, 0xFF), {0x1F, 0x00, 0x00, 0xF8}, kColourIndices}),
                 {{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}},
                 {}},
        HandCase{"Dxt5EightAlphas",
                 "DXT5",
                 Join({{255, 0}, kAlphaIndices, {0x00, 0xF8, 0x1F, 0x00}, kColourIndices}),
                 {{255, 0, 0, 0}, {0, 0, 255, 0}, {170, 0, 85, 0}, {85, 0, 170, 0}},
                 {255, 0, 218, 182, 145, 109, 72, 36}},
        HandCase{"Dxt5SixAlphasThen0And255",
                 "DXT5",
                 Join({{0, 255}, kAlphaIndices, {0x00, 0xF8, 0x1F, 0x00}, kColourIndices}),
                 {{255, 0, 0, 0}, {0, 0, 255, 0}, {170, 0, 85, 0}, {85, 0, 170, 0}},
                 {0, 255, 51, 102, 153, 204, 0, 255}}),
    kCaseName);

}  // namespace
}  // namespace asrkit::testing
