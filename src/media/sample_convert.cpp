/*
 * Turns stored samples into floats in -1..1. u-law and A-law go through 256-entry tables built at
 * compile time from their decoders. PCM integers are shifted to the top of 32 bits and scaled, and
 * IEEE floats are copied, with doubles beyond float's range made infinite. ConvertSamples picks
 * the path from the encoding and the sample width.
 */
#include "sample_convert.h"

#include <array>
#include <cstring>
#include <limits>

namespace asrkit::preview {

namespace {

// G.711: the code's bits are inverted (u-law) or every other one flipped
// (A-law), then give a segment and a step within it.
constexpr std::int16_t ULawToLinear(std::uint8_t code) {
  // Traced: code 0xFF gives u = 0 and magnitude 0x84, so the result is 0. Code 0x00 gives u = 0xFF
  // and magnitude (0x78 + 0x84) << 7 = 32256, and with the sign bit set 0x84 - 32256 = -32124.
  const int u = ~code & 0xFF;
  const int magnitude = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
  return static_cast<std::int16_t>(u & 0x80 ? 0x84 - magnitude : magnitude - 0x84);
}

constexpr std::int16_t ALawToLinear(std::uint8_t code) {
  // Segment 0 adds 8 with no shift, and segment s adds 0x108 and shifts left by s - 1. A set top
  // bit gives a positive result.
  const int a = code ^ 0x55;
  const int segment = (a & 0x70) >> 4;
  int magnitude = (a & 0x0F) << 4;
  if (segment == 0) {
    magnitude += 8;
  } else {
    magnitude = (magnitude + 0x108) << (segment - 1);
  }
  return static_cast<std::int16_t>(a & 0x80 ? magnitude : -magnitude);
}

template <std::int16_t (*kDecode)(std::uint8_t)>
constexpr std::array<float, 256> Table() {
  std::array<float, 256> table{};
  for (int code = 0; code < 256; ++code) {
    table[static_cast<std::size_t>(code)] = ScaleSample16(kDecode(static_cast<std::uint8_t>(code)));
  }
  return table;
}

// Built at compile time, so decoding a byte is one lookup.
constexpr std::array<float, 256> kULaw = Table<ULawToLinear>();
constexpr std::array<float, 256> kALaw = Table<ALawToLinear>();

void ConvertTable(const std::array<float, 256>& table, const std::uint8_t* in, std::size_t count,
                  float* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = table[in[i]];
}

// Signed little-endian integers of two to four bytes, moved to the top of
// 32 bits so that one scale serves every width.
template <std::size_t kBytes>
void ConvertSigned(const std::uint8_t* in, std::size_t count, float* out) {
  for (std::size_t i = 0; i < count; ++i, in += kBytes) {
    std::uint32_t word = 0;
    // Byte b lands at bit 8 * (4 - kBytes + b). For 3-byte samples that is 8, 16 and 24, so the
    // bytes 00 00 80 become 0x80000000, which is -2^31 and scales to -1.0.
    for (std::size_t b = 0; b < kBytes; ++b) word |= std::uint32_t{in[b]} << (8 * (4 - kBytes + b));
    out[i] = static_cast<float>(static_cast<std::int32_t>(word)) * (1.0f / 2147483648.0f);
  }
}

void ConvertUnsigned8(const std::uint8_t* in, std::size_t count, float* out) {
  // Unsigned, with 128 as silence: 0 gives -1.0 and 255 gives 127/128.
  for (std::size_t i = 0; i < count; ++i) out[i] = (in[i] - 128) * (1.0f / 128.0f);
}

template <typename Float>
void ConvertFloat(const std::uint8_t* in, std::size_t count, float* out) {
  constexpr Float kMax = std::numeric_limits<float>::max();
  constexpr Float kInfinity = std::numeric_limits<Float>::infinity();
  for (std::size_t i = 0; i < count; ++i, in += sizeof(Float)) {
    Float value;
    // Copied with memcpy, so the input needs no alignment. For float the clamps alter nothing, and
    // a NaN fails both comparisons and passes through.
    std::memcpy(&value, in, sizeof value);
    // A double beyond float's range has no float to become but infinity.
    if (value > kMax) value = kInfinity;
    if (value < -kMax) value = -kInfinity;
    out[i] = static_cast<float>(value);
  }
}

}  // namespace

void ConvertSamples(WaveEncoding encoding, std::uint32_t sample_bytes, const std::uint8_t* in,
                    std::size_t count, float* out) {
  switch (encoding) {
    case WaveEncoding::kULaw:
      return ConvertTable(kULaw, in, count, out);
    case WaveEncoding::kALaw:
      return ConvertTable(kALaw, in, count, out);
    case WaveEncoding::kFloat:
      return sample_bytes == 8 ? ConvertFloat<double>(in, count, out)
                               : ConvertFloat<float>(in, count, out);
    case WaveEncoding::kPcm:
      switch (sample_bytes) {
        case 1:
          return ConvertUnsigned8(in, count, out);
        case 2:
          return ConvertSigned<2>(in, count, out);
        case 3:
          return ConvertSigned<3>(in, count, out);
        // Any other width is read as 4 bytes; ReadEncoding allows only 1 to 4.
        default:
          return ConvertSigned<4>(in, count, out);
      }
    // ADPCM and kOther leave `out` as it was.
    default:
      return;
  }
}

}  // namespace asrkit::preview
