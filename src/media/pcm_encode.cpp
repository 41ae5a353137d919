/*
 * Turns samples scaled to -1..1 back into bytes, with EncodeSamples choosing a writer by encoding.
 * PCM is scaled to steps of 2^(bits-1), dithered when needed with noise computed from each
 * sample's index, then rounded, clipped, shifted to the top of its bytes and written low byte
 * first. u-law and A-law build a sorted table of every code's decoded value once per encoding and
 * take the nearest code by binary search. Float copies each value as float or double.
 */
#include "pcm_encode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "sample_convert.h"

namespace asrkit::preview {

namespace {

// Noise for sample i alone, so that the result does not depend on how the
// samples are split: two uniform numbers in [0, 1) from a hash of i.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Adds the top and bottom 32 bits of the hash, each scaled into [0, 1), and subtracts 1. The
// result lies in [-1, 1) with a triangular spread around 0.
double TriangularNoise(std::size_t i) {
  const std::uint64_t bits = Mix(i);
  constexpr double kScale = 1.0 / 4294967296.0;
  return static_cast<double>(bits >> 32) * kScale +
         static_cast<double>(bits & 0xFFFFFFFFu) * kScale - 1.0;
}

bool OnSteps(std::span<const float> in, double scale, double low, double high) {
  return std::all_of(in.begin(), in.end(), [&](float x) {
    const double v = x * scale;
    // A sample is on a step when its scaled value is whole and within the clip range. At 8 bits,
    // 0.5 scales to 64 and passes, while 0.5 + 1/512 scales to 64.25 and does not.
    return v >= low && v <= high && v == std::nearbyint(v);
  });
}

void EncodePcm(std::uint32_t sample_bytes, std::uint32_t bits, std::span<const float> in,
               std::uint8_t* out) {
  // Keeping bits between 1 and the sample's full width means the shift below is never negative.
  bits = std::clamp<std::uint32_t>(bits, 1, 8 * sample_bytes);
  const double scale = std::ldexp(1.0, static_cast<int>(bits) - 1);
  const double low = -scale;
  const double high = scale - 1;
  const bool dither = bits <= 8 && !OnSteps(in, scale, low, high);
  // With 3 bytes and 20 bits the shift is 4, so the value fills the top 20 of the 24 bits.
  const unsigned shift = 8 * sample_bytes - bits;
  for (std::size_t i = 0; i < in.size(); ++i, out += sample_bytes) {
    double v = in[i] * scale;
    if (dither) v += TriangularNoise(i);
    const auto q = static_cast<std::int64_t>(std::clamp(std::nearbyint(v), low, high));
    auto word = static_cast<std::uint32_t>(q << shift);
    // Flipping the top bit moves -128..127 to 0..255.
    if (sample_bytes == 1) word ^= 0x80;  // 8-bit PCM is unsigned
    for (std::uint32_t b = 0; b < sample_bytes; ++b)
      out[b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
}

// The 256 codes in the order of the values they decode to, for a search of
// the nearest.
struct CodeTable {
  std::array<float, 256> values{};
  std::array<std::uint8_t, 256> codes{};
};

// Each code is decoded through ConvertSamples and the pairs are sorted by value. Because each code
// is stored negated, the higher of two codes with equal values sorts first, and EncodeCompanded
// relies on that order.
CodeTable SortedCodes(WaveEncoding encoding) {
  std::array<std::pair<float, int>, 256> pairs{};
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    ConvertSamples(encoding, 1, &byte, 1, &pairs[static_cast<std::size_t>(code)].first);
    // Of two codes for the same value (u-law's two zeros), the higher wins.
    pairs[static_cast<std::size_t>(code)].second = -code;
  }
  std::sort(pairs.begin(), pairs.end());
  CodeTable table;
  for (std::size_t i = 0; i < 256; ++i) {
    table.values[i] = pairs[i].first;
    table.codes[i] = static_cast<std::uint8_t>(-pairs[i].second);
  }
  return table;
}

void EncodeCompanded(const CodeTable& table, std::span<const float> in, std::uint8_t* out) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    const float x = in[i];
    const auto above = std::lower_bound(table.values.begin(), table.values.end(), x);
    std::size_t at = static_cast<std::size_t>(above - table.values.begin());
    // A tie between the two neighbours goes to the lower one.
    if (at == table.values.size() || (at > 0 && x - table.values[at - 1] <= *above - x)) {
      // The lower neighbour is nearer; among equal values, the first of them.
      at = static_cast<std::size_t>(
          std::lower_bound(table.values.begin(), table.values.end(), table.values[at - 1]) -
          table.values.begin());
    }
    out[i] = table.codes[at];
  }
}

template <typename Float>
void EncodeFloat(std::span<const float> in, std::uint8_t* out) {
  for (std::size_t i = 0; i < in.size(); ++i, out += sizeof(Float)) {
    const auto value = static_cast<Float>(in[i]);
    std::memcpy(out, &value, sizeof value);
  }
}

}  // namespace

void EncodeSamples(WaveEncoding encoding, std::uint32_t sample_bytes, std::uint32_t bits,
                   std::span<const float> in, std::uint8_t* out) {
  switch (encoding) {
    case WaveEncoding::kULaw: {
      // Each table is built on first use only, and C++ runs this initialisation once even across
      // threads.
      static const CodeTable table = SortedCodes(WaveEncoding::kULaw);
      return EncodeCompanded(table, in, out);
    }
    case WaveEncoding::kALaw: {
      static const CodeTable table = SortedCodes(WaveEncoding::kALaw);
      return EncodeCompanded(table, in, out);
    }
    case WaveEncoding::kFloat:
      // 8-byte samples are written as double, and any other size as float.
      return sample_bytes == 8 ? EncodeFloat<double>(in, out) : EncodeFloat<float>(in, out);
    case WaveEncoding::kPcm:
      return EncodePcm(sample_bytes, bits, in, out);
    // Any other encoding leaves out untouched.
    default:
      return;
  }
}

}  // namespace asrkit::preview
