#include "dxt_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "row_bands.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <tmmintrin.h>
#define ASRKIT_DXT_SSSE3 1
#endif

namespace asrkit::preview {

namespace {

// Pixels are built as 32-bit words whose bytes in memory are R, G, B, A.
static_assert(std::endian::native == std::endian::little);

using BlockPixels = std::array<std::uint32_t, 16>;  // four rows of four

constexpr std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

inline std::uint32_t Load16(const std::uint8_t* at) { return std::uint32_t{at[0]} | at[1] << 8; }

inline std::uint32_t Load32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

inline std::uint64_t Load48(const std::uint8_t* at) {
  return Load32(at) | std::uint64_t{Load16(at + 4)} << 32;
}

struct Rgb {
  std::uint32_t r, g, b;
};

// Five and six bits to eight, the top bits repeated below.
inline Rgb Expand565(std::uint32_t value) {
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
  if (!dxt1 || c0 > c1) {
    palette[2] = Pack((2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 255);
    palette[3] = Pack((a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 255);
  } else {
    palette[2] = Pack((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 255);
    palette[3] = 0;
  }
}

// DXT5's eight alphas between two ends, or six and then 0 and 255 when the
// first end is not above the second; rounded down as the colours are.
inline void Dxt5Alphas(const std::uint8_t* block, std::uint8_t alphas[8]) {
  const std::uint32_t a0 = block[0];
  const std::uint32_t a1 = block[1];
  alphas[0] = static_cast<std::uint8_t>(a0);
  alphas[1] = static_cast<std::uint8_t>(a1);
  if (a0 > a1) {
    for (std::uint32_t i = 1; i < 7; ++i) {
      alphas[1 + i] = static_cast<std::uint8_t>(((7 - i) * a0 + i * a1) / 7);
    }
  } else {
    for (std::uint32_t i = 1; i < 5; ++i) {
      alphas[1 + i] = static_cast<std::uint8_t>(((5 - i) * a0 + i * a1) / 5);
    }
    alphas[6] = 0;
    alphas[7] = 255;
  }
}

// The portable decoders: a block into sixteen words, by table look-ups.
struct Dxt1 {
  static constexpr std::size_t kBytes = 8;
  static void Decode(const std::uint8_t* block, BlockPixels& out) {
    std::uint32_t palette[4];
    ColourPalette(block, true, palette);
    const std::uint32_t indices = Load32(block + 4);
    for (int i = 0; i < 16; ++i) out[i] = palette[indices >> (2 * i) & 3];
  }
};

// Four bits of alpha a pixel, stretched to eight.
struct Dxt3 {
  static constexpr std::size_t kBytes = 16;
  static void Decode(const std::uint8_t* block, BlockPixels& out) {
    std::uint32_t palette[4];
    ColourPalette(block + 8, false, palette);
    const std::uint32_t indices = Load32(block + 12);
    const std::uint64_t alpha = Load32(block) | std::uint64_t{Load32(block + 4)} << 32;
    for (int i = 0; i < 16; ++i) {
      const auto a = static_cast<std::uint32_t>(alpha >> (4 * i) & 0xF) * 17;
      out[i] = (palette[indices >> (2 * i) & 3] & 0xFFFFFF) | a << 24;
    }
  }
};

struct Dxt5 {
  static constexpr std::size_t kBytes = 16;
  static void Decode(const std::uint8_t* block, BlockPixels& out) {
    std::uint8_t alphas[8];
    Dxt5Alphas(block, alphas);
    std::uint32_t palette[4];
    ColourPalette(block + 8, false, palette);
    const std::uint64_t alpha_indices = Load48(block + 2);
    const std::uint32_t indices = Load32(block + 12);
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t a = alphas[alpha_indices >> (3 * i) & 7];
      out[i] = (palette[indices >> (2 * i) & 3] & 0xFFFFFF) | a << 24;
    }
  }
};

// Copies a decoded block's rows that lie in the picture: `bytes` of each of
// `rows` rows from `top`, `stride` bytes apart.
inline void StoreBlock(const BlockPixels& pixels, std::uint8_t* top, std::size_t stride,
                       std::size_t rows, std::size_t bytes) {
  for (std::size_t y = 0; y < rows; ++y) std::memcpy(top + y * stride, &pixels[y * 4], bytes);
}

template <typename Format>
void DecodeBlockRows(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height,
                     std::uint8_t* out, std::size_t first, std::size_t end) {
  const std::size_t across = (std::size_t{width} + 3) / 4;
  const std::size_t whole_across = width / 4;
  const std::size_t stride = std::size_t{width} * 4;
  BlockPixels pixels;
  for (std::size_t by = first; by < end; ++by) {
    const std::uint8_t* block = blocks + by * across * Format::kBytes;
    std::uint8_t* top = out + by * 4 * stride;
    const std::size_t rows = std::min<std::size_t>(4, height - by * 4);
    for (std::size_t bx = 0; bx < whole_across; ++bx, block += Format::kBytes) {
      Format::Decode(block, pixels);
      StoreBlock(pixels, top + bx * 16, stride, rows, 16);
    }
    if (whole_across < across) {
      Format::Decode(block, pixels);
      StoreBlock(pixels, top + whole_across * 16, stride, rows, (width % 4) * 4);
    }
  }
}

#if ASRKIT_DXT_SSSE3

// A byte shuffle per row of four pixels picks each pixel's palette entry
// whole, so a row costs a table read and one instruction. The tables hold
// the shuffles; 0x80 makes a byte zero.
#define ASRKIT_SSSE3 __attribute__((target("ssse3")))

struct alignas(16) Shuffle {
  std::uint8_t bytes[16];
};

// For a byte of four two-bit colour indices: pixel j takes the four bytes of
// its palette entry.
constexpr std::array<Shuffle, 256> ColourShuffles() {
  std::array<Shuffle, 256> table{};
  for (std::uint32_t v = 0; v < 256; ++v) {
    for (std::uint32_t j = 0; j < 4; ++j) {
      const std::uint32_t entry = v >> (2 * j) & 3;
      for (std::uint32_t b = 0; b < 4; ++b) {
        table[v].bytes[4 * j + b] = static_cast<std::uint8_t>(4 * entry + b);
      }
    }
  }
  return table;
}

// For two pixels' alpha indices of `bits` bits each: each pixel's alpha byte
// takes its entry, its colour bytes are zero. Eight bytes: two pixels.
template <std::uint32_t kBits>
constexpr std::array<std::uint64_t, (1u << (2 * kBits))> AlphaShuffles() {
  std::array<std::uint64_t, (1u << (2 * kBits))> table{};
  for (std::uint32_t v = 0; v < table.size(); ++v) {
    std::uint64_t shuffle = 0x8080808080808080;
    for (std::uint32_t j = 0; j < 2; ++j) {
      const std::uint64_t entry = v >> (kBits * j) & ((1u << kBits) - 1);
      shuffle = (shuffle & ~(std::uint64_t{0xFF} << (32 * j + 24))) | entry << (32 * j + 24);
    }
    table[v] = shuffle;
  }
  return table;
}

constexpr std::array<Shuffle, 256> kColourShuffles = ColourShuffles();
constexpr std::array<std::uint64_t, 64> kDxt5AlphaShuffles = AlphaShuffles<3>();
constexpr std::array<std::uint64_t, 256> kDxt3AlphaShuffles = AlphaShuffles<4>();

// The four colours of a colour block as four words, worked out in 16-bit
// lanes: the same values as ColourPalette, without a round trip through
// memory, which would stall the load that follows four stores.
ASRKIT_SSSE3 inline __m128i ColourPaletteVector(const std::uint8_t* block, bool dxt1) {
  const std::uint32_t c0 = Load16(block);
  const std::uint32_t c1 = Load16(block + 2);
  // Lanes: c0 four times, then c1 four times; each lane keeps one field,
  // moved to the top by the first multiply and brought down, its top bits
  // repeated below, by the second: (x * 33) >> 2 for five bits, (x * 65) >>
  // 4 for six.
  __m128i both = _mm_cvtsi32_si128(static_cast<int>(c0 | c1 << 16));
  both = _mm_unpacklo_epi16(both, both);
  both = _mm_unpacklo_epi32(both, both);
  const __m128i fields =
      _mm_and_si128(both, _mm_setr_epi16(-2048, 0x07E0, 0x001F, 0, -2048, 0x07E0, 0x001F, 0));
  const __m128i top = _mm_mullo_epi16(fields, _mm_setr_epi16(1, 1, 2048, 0, 1, 1, 2048, 0));
  const __m128i ends =
      _mm_or_si128(_mm_mulhi_epu16(top, _mm_setr_epi16(264, 8320, 264, 0, 264, 8320, 264, 0)),
                   _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));
  const __m128i swapped = _mm_shuffle_epi32(ends, _MM_SHUFFLE(1, 0, 3, 2));
  __m128i between;
  if (!dxt1 || c0 > c1) {
    // (2 * a + b) / 3 and (a + 2 * b) / 3; the multiply divides by three
    // exactly for sums up to 765.
    const __m128i sums = _mm_add_epi16(_mm_add_epi16(ends, ends), swapped);
    between = _mm_mulhi_epu16(sums, _mm_set1_epi16(21846));
  } else {
    // (a + b) / 2, then transparent black.
    between = _mm_srli_epi16(_mm_add_epi16(ends, swapped), 1);
    between = _mm_and_si128(between, _mm_setr_epi16(-1, -1, -1, -1, 0, 0, 0, 0));
  }
  return _mm_packus_epi16(ends, between);
}

// DXT5's eight alphas in the low eight bytes, as Dxt5Alphas gives them:
// weights of the two ends in 16-bit lanes, then a multiply that divides by
// seven or five exactly for the sums there can be.
ASRKIT_SSSE3 inline __m128i Dxt5AlphasVector(const std::uint8_t* block) {
  const __m128i a0 = _mm_set1_epi16(block[0]);
  const __m128i a1 = _mm_set1_epi16(block[1]);
  const __m128i eight = _mm_cmpgt_epi16(a0, a1);
  const auto pick = [eight](__m128i if_eight, __m128i if_six) {
    return _mm_or_si128(_mm_and_si128(eight, if_eight), _mm_andnot_si128(eight, if_six));
  };
  const __m128i w0 =
      pick(_mm_setr_epi16(7, 0, 6, 5, 4, 3, 2, 1), _mm_setr_epi16(5, 0, 4, 3, 2, 1, 0, 0));
  const __m128i w1 =
      pick(_mm_setr_epi16(0, 7, 1, 2, 3, 4, 5, 6), _mm_setr_epi16(0, 5, 1, 2, 3, 4, 0, 0));
  const __m128i divide = pick(_mm_set1_epi16(9363), _mm_set1_epi16(13108));
  const __m128i sums = _mm_add_epi16(_mm_mullo_epi16(a0, w0), _mm_mullo_epi16(a1, w1));
  const __m128i alphas =
      _mm_or_si128(_mm_mulhi_epu16(sums, divide),
                   _mm_andnot_si128(eight, _mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, 255)));
  return _mm_packus_epi16(alphas, _mm_setzero_si128());
}

ASRKIT_SSSE3 inline __m128i ColourRow(__m128i palette, std::uint32_t indices, int y) {
  const auto& shuffle = kColourShuffles[indices >> (8 * y) & 0xFF];
  return _mm_shuffle_epi8(palette, _mm_load_si128(reinterpret_cast<const __m128i*>(&shuffle)));
}

ASRKIT_SSSE3 inline __m128i AlphaRow(__m128i alphas, std::uint64_t first_two,
                                     std::uint64_t last_two) {
  return _mm_shuffle_epi8(
      alphas, _mm_set_epi64x(static_cast<long long>(last_two), static_cast<long long>(first_two)));
}

struct Dxt1Rows {
  static constexpr std::size_t kBytes = 8;
  ASRKIT_SSSE3 static void Decode(const std::uint8_t* block, __m128i rows[4]) {
    const __m128i palette = ColourPaletteVector(block, true);
    const std::uint32_t indices = Load32(block + 4);
    for (int y = 0; y < 4; ++y) rows[y] = ColourRow(palette, indices, y);
  }
};

struct Dxt3Rows {
  static constexpr std::size_t kBytes = 16;
  ASRKIT_SSSE3 static void Decode(const std::uint8_t* block, __m128i rows[4]) {
    const __m128i palette =
        _mm_and_si128(ColourPaletteVector(block + 8, false), _mm_set1_epi32(0x00FFFFFF));
    const __m128i alphas =
        _mm_setr_epi8(0, 17, 34, 51, 68, 85, 102, 119, -120, -103, -86, -69, -52, -35, -18, -1);
    const std::uint32_t indices = Load32(block + 12);
    for (int y = 0; y < 4; ++y) {
      const __m128i alpha =
          AlphaRow(alphas, kDxt3AlphaShuffles[block[2 * y]], kDxt3AlphaShuffles[block[2 * y + 1]]);
      rows[y] = _mm_or_si128(ColourRow(palette, indices, y), alpha);
    }
  }
};

struct Dxt5Rows {
  static constexpr std::size_t kBytes = 16;
  ASRKIT_SSSE3 static void Decode(const std::uint8_t* block, __m128i rows[4]) {
    const __m128i alphas = Dxt5AlphasVector(block);
    const __m128i palette =
        _mm_and_si128(ColourPaletteVector(block + 8, false), _mm_set1_epi32(0x00FFFFFF));
    const std::uint64_t alpha_indices = Load48(block + 2);
    const std::uint32_t indices = Load32(block + 12);
    for (int y = 0; y < 4; ++y) {
      const auto row = static_cast<std::uint32_t>(alpha_indices >> (12 * y));
      const __m128i alpha =
          AlphaRow(alphas, kDxt5AlphaShuffles[row & 63], kDxt5AlphaShuffles[row >> 6 & 63]);
      rows[y] = _mm_or_si128(ColourRow(palette, indices, y), alpha);
    }
  }
};

template <typename Format>
ASRKIT_SSSE3 void DecodeBlockRowsSsse3(const std::uint8_t* blocks, std::uint32_t width,
                                       std::uint32_t height, std::uint8_t* out, std::size_t first,
                                       std::size_t end) {
  const std::size_t across = (std::size_t{width} + 3) / 4;
  const std::size_t whole_across = width / 4;
  const std::size_t stride = std::size_t{width} * 4;
  __m128i rows[4];
  for (std::size_t by = first; by < end; ++by) {
    const std::uint8_t* block = blocks + by * across * Format::kBytes;
    std::uint8_t* top = out + by * 4 * stride;
    const std::size_t height_left = height - by * 4;
    const std::size_t count = height_left < 4 ? height_left : 4;
    for (std::size_t bx = 0; bx < whole_across; ++bx, block += Format::kBytes) {
      Format::Decode(block, rows);
      for (std::size_t y = 0; y < count; ++y) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(top + y * stride + bx * 16), rows[y]);
      }
    }
    if (whole_across < across) {
      Format::Decode(block, rows);
      alignas(16) BlockPixels pixels;
      for (int y = 0; y < 4; ++y) {
        _mm_store_si128(reinterpret_cast<__m128i*>(&pixels[4 * static_cast<std::size_t>(y)]),
                        rows[y]);
      }
      StoreBlock(pixels, top + whole_across * 16, stride, count, (width % 4) * 4);
    }
  }
}

bool HaveSsse3() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}

#endif  // ASRKIT_DXT_SSSE3

template <typename Format, typename FastFormat>
void DecodeImage(std::span<const std::uint8_t> blocks, std::uint32_t width, std::uint32_t height,
                 std::uint8_t* out, DxtPath path) {
  const std::size_t block_rows = (std::size_t{height} + 3) / 4;
  auto decode = &DecodeBlockRows<Format>;
#if ASRKIT_DXT_SSSE3
  if (path == DxtPath::kFastest && HaveSsse3()) decode = &DecodeBlockRowsSsse3<FastFormat>;
#else
  (void)path;
#endif
  RunInBands(block_rows, std::size_t{width} * 16, [&](std::size_t first, std::size_t end) {
    decode(blocks.data(), width, height, out, first, end);
  });
}

}  // namespace

void DecodeDxt(DdsEncoding encoding, std::span<const std::uint8_t> blocks, std::uint32_t width,
               std::uint32_t height, std::uint8_t* out, DxtPath path) {
#if ASRKIT_DXT_SSSE3
  switch (encoding) {
    case DdsEncoding::kDxt1:
      return DecodeImage<Dxt1, Dxt1Rows>(blocks, width, height, out, path);
    case DdsEncoding::kDxt3:
      return DecodeImage<Dxt3, Dxt3Rows>(blocks, width, height, out, path);
    case DdsEncoding::kDxt5:
      return DecodeImage<Dxt5, Dxt5Rows>(blocks, width, height, out, path);
    default:
      return;
  }
#else
  switch (encoding) {
    case DdsEncoding::kDxt1:
      return DecodeImage<Dxt1, Dxt1>(blocks, width, height, out, path);
    case DdsEncoding::kDxt3:
      return DecodeImage<Dxt3, Dxt3>(blocks, width, height, out, path);
    case DdsEncoding::kDxt5:
      return DecodeImage<Dxt5, Dxt5>(blocks, width, height, out, path);
    default:
      return;
  }
#endif
}

}  // namespace asrkit::preview
