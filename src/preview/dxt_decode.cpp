/*
 * Decodes DXT1, DXT3 and DXT5 block-compressed images into 32-bit pixels whose bytes are R, G, B,
 * A. DecodeDxt picks a format type by encoding, and DecodeImage hands ranges of block rows to
 * RunInBands. DecodeBlockRows turns each 8- or 16-byte block of a range into sixteen pixels and
 * copies them into the output rows, clipping at the right and bottom edges. All three formats take
 * their colour half from ColourPalette; DXT3 and DXT5 add their own alpha. Output rows are width*4
 * bytes with no padding between them, so out must hold width*height*4 bytes.
 */
#include "dxt_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "row_bands.h"

namespace asrkit::preview {

namespace {

// Pixels are built as 32-bit words whose bytes in memory are R, G, B, A.
static_assert(std::endian::native == std::endian::little);

using BlockPixels = std::array<std::uint32_t, 16>;  // four rows of four

// Red goes in the low byte, so on this little-endian target the word's bytes in memory read R, G,
// B, A.
constexpr std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

// Little-endian, whatever the host's order.
inline std::uint32_t Load16(const std::uint8_t* at) { return std::uint32_t{at[0]} | at[1] << 8; }

// memcpy instead of a pointer cast, because block data need not be aligned; the byte order is the
// native one, which the static_assert above pins to little-endian.
inline std::uint32_t Load32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// Six bytes: DXT5's sixteen 3-bit alpha indices, 48 bits in all.
inline std::uint64_t Load48(const std::uint8_t* at) {
  return Load32(at) | std::uint64_t{Load16(at + 4)} << 32;
}

struct Rgb {
  std::uint32_t r, g, b;
};

// Five and six bits to eight, the top bits repeated below.
inline Rgb Expand565(std::uint32_t value) {
  // Example: 31 becomes 31<<3 | 31>>2 = 255, and 16 becomes 128 | 4 = 132, so 0 and the maximum
  // map exactly to 0 and 255.
  const std::uint32_t r = value >> 11 & 0x1F;
  const std::uint32_t g = value >> 5 & 0x3F;
  const std::uint32_t b = value & 0x1F;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// The four colours of a colour block. DXT1 alone has the three-colour mode
// (first colour not above the second), whose last entry is transparent black.
// The thirds and the half are rounded down, as libsquish and most decoders do.
inline void ColourPalette(const std::uint8_t* block, bool dxt1, std::uint32_t palette[4]) {
  const std::uint32_t c0 = Load16(block);
  const std::uint32_t c1 = Load16(block + 2);
  const Rgb a = Expand565(c0);
  const Rgb b = Expand565(c1);
  palette[0] = Pack(a.r, a.g, a.b, 255);
  palette[1] = Pack(b.r, b.g, b.b, 255);
  // The 16-bit values are compared raw, not the expanded colours. Example for one channel with a
  // 255 and b 0: four-colour mode gives 170 and 85; three-colour mode gives 127 for the middle.
  if (!dxt1 || c0 > c1) {
    palette[2] = Pack((2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 255);
    palette[3] = Pack((a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 255);
  } else {
    palette[2] = Pack((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 255);
    // All four bytes zero: black with alpha 0.
    palette[3] = 0;
  }
}

struct Dxt1 {
  static constexpr std::size_t kBytes = 8;
  static void Decode(const std::uint8_t* block, BlockPixels& out) {
    std::uint32_t palette[4];
    ColourPalette(block, true, palette);
    const std::uint32_t indices = Load32(block + 4);
    // Two bits a pixel, lowest bits first: pixel i is row i/4, column i%4.
    for (int i = 0; i < 16; ++i) out[i] = palette[indices >> (2 * i) & 3];
  }
};

// Four bits of alpha a pixel, stretched to eight.
struct Dxt3 {
  static constexpr std::size_t kBytes = 16;
  static void Decode(const std::uint8_t* block, BlockPixels& out) {
    std::uint32_t palette[4];
    // DXT3's colour half starts at byte 8 and is always read in four-colour mode, even when c0 is
    // not above c1.
    ColourPalette(block + 8, false, palette);
    const std::uint32_t indices = Load32(block + 12);
    const std::uint64_t alpha = Load32(block) | std::uint64_t{Load32(block + 4)} << 32;
    for (int i = 0; i < 16; ++i) {
      // Multiplying by 17 repeats the nibble in both halves: 0xF gives 255 and 0x8 gives 136.
      const auto a = static_cast<std::uint32_t>(alpha >> (4 * i) & 0xF) * 17;
      // The palette's own alpha is masked off and replaced by this pixel's.
      out[i] = (palette[indices >> (2 * i) & 3] & 0xFFFFFF) | a << 24;
    }
  }
};

// Eight alphas between two ends, or six and then 0 and 255 when the first
// end is not above the second; rounded down as the colours are.
struct Dxt5 {
  static constexpr std::size_t kBytes = 16;
  static void Decode(const std::uint8_t* block, BlockPixels& out) {
    const std::uint32_t a0 = block[0];
    const std::uint32_t a1 = block[1];
    std::uint32_t alphas[8] = {a0, a1};
    // Example with a0 = 255 and a1 = 0: the first in-between value is 6*255/7 = 1530/7, rounded
    // down to 218.
    if (a0 > a1) {
      for (std::uint32_t i = 1; i < 7; ++i) alphas[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
      // Example with a0 = 0 and a1 = 255: the in-between values are 51, 102, 153 and 204.
      for (std::uint32_t i = 1; i < 5; ++i) alphas[1 + i] = ((5 - i) * a0 + i * a1) / 5;
      alphas[6] = 0;
      alphas[7] = 255;
    }
    // Alphas are moved into the top byte once, so each pixel below needs only one OR with its
    // colour.
    for (std::uint32_t& a : alphas) a <<= 24;
    std::uint32_t palette[4];
    ColourPalette(block + 8, false, palette);
    // The colours lose their alpha of 255, so the OR with the chosen alpha leaves that alpha as it
    // is.
    for (std::uint32_t& colour : palette) colour &= 0xFFFFFF;
    const std::uint64_t alpha_indices = Load48(block + 2);
    const std::uint32_t indices = Load32(block + 12);
    for (int i = 0; i < 16; ++i) {
      out[i] = palette[indices >> (2 * i) & 3] | alphas[alpha_indices >> (3 * i) & 7];
    }
  }
};

template <typename Format>
void DecodeBlockRows(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height,
                     std::uint8_t* out, std::size_t first, std::size_t end) {
  // Blocks across, rounded up. Example: a width of 10 gives 3 blocks, 2 of them whole, and an edge
  // of 8 bytes, which is two pixels.
  const std::size_t across = (std::size_t{width} + 3) / 4;
  const std::size_t whole_across = width / 4;
  const std::size_t stride = std::size_t{width} * 4;
  const std::size_t edge_bytes = (width % 4) * 4;
  BlockPixels pixels;
  for (std::size_t by = first; by < end; ++by) {
    const std::uint8_t* block = blocks + by * across * Format::kBytes;
    std::uint8_t* top = out + by * 4 * stride;
    // Rows of this block row that lie inside the image. Example: a height of 10 and block row 2
    // give 10 - 8 = 2 rows, so the bottom half of those blocks is dropped.
    const std::size_t rows = std::min<std::size_t>(4, height - by * 4);
    for (std::size_t bx = 0; bx < whole_across; ++bx, block += Format::kBytes) {
      Format::Decode(block, pixels);
      for (std::size_t y = 0; y < rows; ++y) {
        std::memcpy(top + y * stride + bx * 16, &pixels[y * 4], 16);
      }
    }
    // After the loop, block already points at the row's last, partial block; it is decoded whole
    // and only its first width%4 pixels of each row are copied.
    if (edge_bytes != 0) {
      Format::Decode(block, pixels);
      for (std::size_t y = 0; y < rows; ++y) {
        std::memcpy(top + y * stride + whole_across * 16, &pixels[y * 4], edge_bytes);
      }
    }
  }
}

template <typename Format>
void DecodeImage(std::span<const std::uint8_t> blocks, std::uint32_t width, std::uint32_t height,
                 std::uint8_t* out) {
  const std::size_t block_rows = (std::size_t{height} + 3) / 4;
  // Each block row writes width*16 bytes of output, four pixel rows of width*4 bytes, and no two
  // block rows share an output byte, so each range can be decoded on its own.
  RunInBands(block_rows, std::size_t{width} * 16, [&](std::size_t first, std::size_t end) {
    DecodeBlockRows<Format>(blocks.data(), width, height, out, first, end);
  });
}

}  // namespace

void DecodeDxt(DdsEncoding encoding, std::span<const std::uint8_t> blocks, std::uint32_t width,
               std::uint32_t height, std::uint8_t* out) {
  switch (encoding) {
    case DdsEncoding::kDxt1:
      return DecodeImage<Dxt1>(blocks, width, height, out);
    case DdsEncoding::kDxt3:
      return DecodeImage<Dxt3>(blocks, width, height, out);
    case DdsEncoding::kDxt5:
      return DecodeImage<Dxt5>(blocks, width, height, out);
    // Any other encoding returns without writing to out.
    default:
      return;
  }
}

}  // namespace asrkit::preview
