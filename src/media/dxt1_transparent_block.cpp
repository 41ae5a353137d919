#include "dxt1_transparent_block.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace asrkit::preview {

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

constexpr int Expand5(int v) { return v << 3 | v >> 2; }
constexpr int Expand6(int v) { return v << 2 | v >> 4; }

Rgb Expand565(std::uint16_t c) {
  return {Expand5(c >> 11 & 0x1F), Expand6(c >> 5 & 0x3F), Expand5(c & 0x1F)};
}

std::uint16_t Pack565(int r5, int g6, int b5) {
  return static_cast<std::uint16_t>(r5 << 11 | g6 << 5 | b5);
}

int Clamp(int v, int high) { return v < 0 ? 0 : v > high ? high : v; }

// The nearest 5- or 6-bit value of an 8-bit one.
std::uint16_t Quantize(Rgb c) {
  return Pack565((Clamp(c.r, 255) * 31 + 127) / 255, (Clamp(c.g, 255) * 63 + 127) / 255,
                 (Clamp(c.b, 255) * 31 + 127) / 255);
}

int Distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// For one flat colour: the two ends, per channel, whose midpoint (rounded
// down, as decoders take it) comes nearest to each 8-bit value.
struct EndPair {
  std::uint8_t low = 0, high = 0;
};

template <int kBits>
std::array<EndPair, 256> MidpointTable() {
  constexpr int kMax = (1 << kBits) - 1;
  const auto expand = [](int v) { return kBits == 5 ? Expand5(v) : Expand6(v); };
  std::array<EndPair, 256> table{};
  for (int v = 0; v < 256; ++v) {
    int best = 256;
    for (int a = 0; a <= kMax; ++a) {
      for (int b = a; b <= kMax; ++b) {
        const int mid = (expand(a) + expand(b)) / 2;
        const int error = mid > v ? mid - v : v - mid;
        if (error < best) {
          best = error;
          table[static_cast<std::size_t>(v)] = {static_cast<std::uint8_t>(a),
                                                static_cast<std::uint8_t>(b)};
        }
      }
    }
  }
  return table;
}

// Made on first use: the search takes more steps than clang allows a
// constant expression, and well under a millisecond at run time.
const std::array<EndPair, 256>& Midpoints5() {
  static const std::array<EndPair, 256> table = MidpointTable<5>();
  return table;
}

const std::array<EndPair, 256>& Midpoints6() {
  static const std::array<EndPair, 256> table = MidpointTable<6>();
  return table;
}

struct Block {
  std::array<Rgb, 16> colours;
  std::array<bool, 16> opaque{};
};

struct Fit {
  std::uint16_t c0 = 0, c1 = 0;
  std::array<std::uint8_t, 16> indices{};
  std::int64_t error = std::numeric_limits<std::int64_t>::max();
};

// Each opaque pixel takes the nearest of the first end (0), the second (1)
// and their midpoint (2); the transparent ones take 3.
Fit Evaluate(const Block& block, std::uint16_t c0, std::uint16_t c1) {
  const Rgb a = Expand565(c0);
  const Rgb b = Expand565(c1);
  const std::array<Rgb, 3> palette = {a, b, {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2}};
  Fit fit{c0, c1, {}, 0};
  for (std::size_t i = 0; i < 16; ++i) {
    if (!block.opaque[i]) {
      fit.indices[i] = 3;
      continue;
    }
    int best = Distance(block.colours[i], palette[0]);
    std::uint8_t index = 0;
    for (std::uint8_t k = 1; k < 3; ++k) {
      const int d = Distance(block.colours[i], palette[k]);
      if (d < best) {
        best = d;
        index = k;
      }
    }
    fit.indices[i] = index;
    fit.error += best;
  }
  return fit;
}

// The ends of the principal axis of the opaque colours: where their spread
// is widest.
std::pair<Rgb, Rgb> AxisEnds(const Block& block) {
  double mean[3] = {0, 0, 0};
  int count = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    if (!block.opaque[i]) continue;
    const Rgb& c = block.colours[i];
    mean[0] += c.r, mean[1] += c.g, mean[2] += c.b;
    ++count;
  }
  for (double& m : mean) m /= count;
  double cov[6] = {0, 0, 0, 0, 0, 0};  // rr, rg, rb, gg, gb, bb
  for (std::size_t i = 0; i < 16; ++i) {
    if (!block.opaque[i]) continue;
    const double r = block.colours[i].r - mean[0];
    const double g = block.colours[i].g - mean[1];
    const double b = block.colours[i].b - mean[2];
    cov[0] += r * r, cov[1] += r * g, cov[2] += r * b;
    cov[3] += g * g, cov[4] += g * b, cov[5] += b * b;
  }
  // Power iteration from the covariance's row of the widest channel, which
  // already leans along the axis; the box's diagonal would not when two
  // channels fall as the other rises.
  const int widest = cov[0] >= cov[3] && cov[0] >= cov[5] ? 0 : cov[3] >= cov[5] ? 1 : 2;
  static constexpr int kRow[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
  double axis[3] = {cov[kRow[widest][0]], cov[kRow[widest][1]], cov[kRow[widest][2]]};
  for (int step = 0; step < 8; ++step) {
    const double r = axis[0] * cov[0] + axis[1] * cov[1] + axis[2] * cov[2];
    const double g = axis[0] * cov[1] + axis[1] * cov[3] + axis[2] * cov[4];
    const double b = axis[0] * cov[2] + axis[1] * cov[4] + axis[2] * cov[5];
    const double size = std::max({std::fabs(r), std::fabs(g), std::fabs(b)});
    if (size == 0) break;
    axis[0] = r / size, axis[1] = g / size, axis[2] = b / size;
  }
  Rgb first, last;
  double lowest = std::numeric_limits<double>::max();
  double highest = std::numeric_limits<double>::lowest();
  for (std::size_t i = 0; i < 16; ++i) {
    if (!block.opaque[i]) continue;
    const Rgb& c = block.colours[i];
    const double dot = c.r * axis[0] + c.g * axis[1] + c.b * axis[2];
    if (dot < lowest) lowest = dot, first = c;
    if (dot > highest) highest = dot, last = c;
  }
  return {first, last};
}

// n / d rounded to the nearest, d > 0.
std::int64_t RoundDivide(std::int64_t n, std::int64_t d) {
  return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// The ends that best fit the opaque pixels for the indices they have now:
// least squares over weights 0, 1 and 1/2, kept in halves so that it is all
// integer arithmetic. False when every pixel has the same weight.
bool RefitEnds(const Block& block, const Fit& fit, std::uint16_t& c0, std::uint16_t& c1) {
  static constexpr int kHalves[3] = {0, 2, 1};  // the second end's weight, in halves
  std::int64_t xx = 0, yy = 0, xy = 0;
  std::int64_t at0[3] = {0, 0, 0}, at1[3] = {0, 0, 0};
  for (std::size_t i = 0; i < 16; ++i) {
    if (!block.opaque[i]) continue;
    const std::int64_t q = kHalves[fit.indices[i]];
    const std::int64_t p = 2 - q;
    xx += p * p, yy += q * q, xy += p * q;
    const int channel[3] = {block.colours[i].r, block.colours[i].g, block.colours[i].b};
    for (int c = 0; c < 3; ++c) {
      at0[c] += p * 2 * channel[c];
      at1[c] += q * 2 * channel[c];
    }
  }
  const std::int64_t det = xx * yy - xy * xy;
  if (det <= 0) return false;
  int ends[2][3];
  static constexpr int kLevels[3] = {31, 63, 31};
  for (int c = 0; c < 3; ++c) {
    const std::int64_t first = at0[c] * yy - at1[c] * xy;
    const std::int64_t second = at1[c] * xx - at0[c] * xy;
    ends[0][c] = Clamp(static_cast<int>(RoundDivide(first * kLevels[c], det * 255)), kLevels[c]);
    ends[1][c] = Clamp(static_cast<int>(RoundDivide(second * kLevels[c], det * 255)), kLevels[c]);
  }
  c0 = Pack565(ends[0][0], ends[0][1], ends[0][2]);
  c1 = Pack565(ends[1][0], ends[1][1], ends[1][2]);
  return true;
}

Fit BestFit(const Block& block) {
  // One flat colour: the mean, as the midpoint of two ends.
  Rgb sum;
  int count = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    if (!block.opaque[i]) continue;
    sum.r += block.colours[i].r, sum.g += block.colours[i].g, sum.b += block.colours[i].b;
    ++count;
  }
  const auto mean = [count](int total) {
    return static_cast<std::size_t>((total + count / 2) / count);
  };
  const EndPair r = Midpoints5()[mean(sum.r)], g = Midpoints6()[mean(sum.g)],
                b = Midpoints5()[mean(sum.b)];
  Fit best = Evaluate(block, Pack565(r.low, g.low, b.low), Pack565(r.high, g.high, b.high));

  // The principal axis, then a few rounds of refitting the ends to the indices.
  const auto [first, last] = AxisEnds(block);
  Fit fit = Evaluate(block, Quantize(first), Quantize(last));
  for (int round = 0; round < 4; ++round) {
    if (fit.error < best.error) best = fit;
    std::uint16_t c0 = 0, c1 = 0;
    if (!RefitEnds(block, fit, c0, c1)) break;
    Fit next = Evaluate(block, c0, c1);
    if (next.error >= fit.error) break;
    fit = next;
  }
  if (fit.error < best.error) best = fit;
  return best;
}

}  // namespace

void EncodeDxt1TransparentBlock(std::span<const std::uint8_t, 64> pixels,
                                std::span<std::uint8_t, 8> out) {
  Block block;
  bool any_opaque = false;
  for (std::size_t i = 0; i < 16; ++i) {
    block.colours[i] = {pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2]};
    block.opaque[i] = pixels[4 * i + 3] >= kDxt1AlphaThreshold;
    any_opaque = any_opaque || block.opaque[i];
  }
  Fit fit;
  if (any_opaque) {
    fit = BestFit(block);
  } else {
    fit = {0, 0, {}, 0};
    fit.indices.fill(3);
  }
  // The three-colour mode is the one whose first colour is not above the second.
  if (fit.c0 > fit.c1) {
    std::swap(fit.c0, fit.c1);
    for (std::uint8_t& index : fit.indices) {
      if (index < 2) index ^= 1;
    }
  }
  std::uint32_t indices = 0;
  for (std::size_t i = 0; i < 16; ++i) indices |= std::uint32_t{fit.indices[i]} << (2 * i);
  out[0] = static_cast<std::uint8_t>(fit.c0);
  out[1] = static_cast<std::uint8_t>(fit.c0 >> 8);
  out[2] = static_cast<std::uint8_t>(fit.c1);
  out[3] = static_cast<std::uint8_t>(fit.c1 >> 8);
  for (std::size_t i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(indices >> (8 * i));
}

}  // namespace asrkit::preview
