#include "dxt_encode.h"

#include <algorithm>
#include <array>
#include <cstring>

// Static, so that no other copy of the encoder in a program can clash with ours.
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

#include "dxt1_transparent_block.h"
#include "row_bands.h"

namespace asrkit::preview {

namespace {

using BlockPixels = std::array<std::uint8_t, 64>;  // 4 rows of 4 RGBA pixels

// The 4 x 4 pixels at block (bx, by); past the picture's edge the last
// column and row repeat, so that they add no colour of their own to the fit.
void GatherBlock(const RgbaImage& image, std::uint32_t bx, std::uint32_t by, BlockPixels& out) {
  for (std::uint32_t y = 0; y < 4; ++y) {
    const std::uint32_t row = std::min(by * 4 + y, image.height - 1);
    for (std::uint32_t x = 0; x < 4; ++x) {
      const std::uint32_t column = std::min(bx * 4 + x, image.width - 1);
      std::memcpy(&out[(y * 4 + x) * 4],
                  &image.pixels[(std::size_t{row} * image.width + column) * 4], 4);
    }
  }
}

// stb_dxt tests a block for one flat colour on all four bytes, so its colour
// blocks are given opaque pixels.
void ColourBlock(BlockPixels pixels, std::uint8_t* out) {
  for (std::size_t i = 0; i < 16; ++i) pixels[i * 4 + 3] = 255;
  stb_compress_dxt_block(out, pixels.data(), 0, STB_DXT_HIGHQUAL);
}

void Dxt1Block(const BlockPixels& pixels, Dxt1Alpha alpha, std::uint8_t* out) {
  if (alpha == Dxt1Alpha::kOneBit) {
    for (std::size_t i = 0; i < 16; ++i) {
      if (pixels[i * 4 + 3] < kDxt1AlphaThreshold) {
        EncodeDxt1TransparentBlock(pixels, std::span<std::uint8_t, 8>(out, 8));
        return;
      }
    }
  }
  ColourBlock(pixels, out);
}

// Four bits a pixel, the nearest of the sixteen levels a decoder makes (n * 17).
void Dxt3Block(const BlockPixels& pixels, std::uint8_t* out) {
  for (std::size_t i = 0; i < 8; ++i) {
    const auto low = static_cast<std::uint32_t>(pixels[i * 8 + 3] * 15 + 127) / 255;
    const auto high = static_cast<std::uint32_t>(pixels[i * 8 + 7] * 15 + 127) / 255;
    out[i] = static_cast<std::uint8_t>(low | high << 4);
  }
  ColourBlock(pixels, out + 8);
}

void Dxt5Block(const BlockPixels& pixels, std::uint8_t* out) {
  stb_compress_dxt_block(out, pixels.data(), 1, STB_DXT_HIGHQUAL);
}

}  // namespace

bool HasTransparentPixels(const RgbaImage& image) {
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
    if (image.pixels[i] < kDxt1AlphaThreshold) return true;
  }
  return false;
}

void EncodeDxt(DdsEncoding encoding, const RgbaImage& image, Dxt1Alpha dxt1_alpha,
               std::span<std::uint8_t> blocks) {
  const std::uint32_t across = (image.width + 3) / 4;
  const std::uint32_t down = (image.height + 3) / 4;
  const std::size_t block_bytes = encoding == DdsEncoding::kDxt1 ? 8 : 16;
  // A block costs far more to encode than to decode: the bands are sized by
  // the pixels each row of blocks reads, many times what it writes.
  const std::size_t cost_per_row = std::size_t{image.width} * 4 * 4 * 16;
  RunInBands(down, cost_per_row, [&](std::size_t first, std::size_t end) {
    BlockPixels pixels;
    for (std::size_t by = first; by < end; ++by) {
      for (std::uint32_t bx = 0; bx < across; ++bx) {
        GatherBlock(image, bx, static_cast<std::uint32_t>(by), pixels);
        std::uint8_t* out = blocks.data() + (by * across + bx) * block_bytes;
        switch (encoding) {
          case DdsEncoding::kDxt1:
            Dxt1Block(pixels, dxt1_alpha, out);
            break;
          case DdsEncoding::kDxt3:
            Dxt3Block(pixels, out);
            break;
          default:
            Dxt5Block(pixels, out);
            break;
        }
      }
    }
  });
}

}  // namespace asrkit::preview
