#include "resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "row_bands.h"

namespace asrkit::preview {

namespace {

// The filter: stopband attenuation in dB, and where the passband ends as a
// fraction of the lower Nyquist frequency; the stopband starts at it.
constexpr double kAttenuation = 100;
constexpr double kPassband = 0.90;
// Above this many phases the coefficients are worked out for each output
// frame rather than looked up: rates that share no large factor.
constexpr std::uint64_t kMaxPhases = 4096;
// Taps are a multiple of this, for the vector loop.
constexpr std::size_t kLanes = 8;

constexpr double kPi = 3.14159265358979323846;

// sin(pi x) from + - * / alone, so that every platform's library gives the
// same filter: reduced to |r| <= 1/2, then its Taylor series.
double SinPi(double x) {
  double r = x - 2 * std::floor(x / 2);  // [0, 2)
  double sign = 1;
  if (r >= 1) {
    r -= 1;
    sign = -1;
  }
  if (r > 0.5) r = 1 - r;  // sin(pi r) = sin(pi (1 - r))
  const double a = kPi * r;
  const double a2 = a * a;
  double term = a;
  double sum = a;
  for (int k = 1; k < 14; ++k) {
    term *= -a2 / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sign * sum;
}

// The modified Bessel function of order 0, by its series.
double BesselI0(double x) {
  const double q = x * x / 4;
  double term = 1;
  double sum = 1;
  for (int k = 1; k < 200 && term > sum * 1e-17; ++k) {
    term *= q / (static_cast<double>(k) * k);
    sum += term;
  }
  return sum;
}

struct Design {
  double cutoff;      // cycles per input sample, where the response is half
  double half_width;  // input samples either side of the centre
  double beta;        // the Kaiser window's shape
  std::size_t taps;   // a multiple of kLanes, at least 2 * half_width
};

Design MakeDesign(std::uint32_t from_rate, std::uint32_t to_rate) {
  const double nyquist = 0.5 * std::min(1.0, static_cast<double>(to_rate) / from_rate);
  const double transition = (1 - kPassband) * nyquist;
  Design d;
  d.cutoff = nyquist - transition / 2;
  d.beta = 0.1102 * (kAttenuation - 8.7);
  // Kaiser's estimate of the length that reaches the attenuation.
  const double length = (kAttenuation - 8) / (2.285 * 2 * kPi * transition);
  d.half_width = std::ceil(length / 2);
  d.taps = (static_cast<std::size_t>(2 * d.half_width) + kLanes - 1) / kLanes * kLanes;
  return d;
}

// The taps for an output frame `frac` (0..1) input samples after input
// sample i: tap k weighs input sample i - taps/2 + 1 + k. They sum to 1, so
// a constant passes unchanged at every phase.
void Coefficients(const Design& d, double frac, float* out) {
  const double window_norm = BesselI0(d.beta);
  const auto half = static_cast<double>(d.taps / 2);
  double sum = 0;
  std::vector<double> h(d.taps);
  for (std::size_t k = 0; k < d.taps; ++k) {
    const double t = frac + half - 1 - static_cast<double>(k);
    if (std::abs(t) >= d.half_width) continue;
    const double x = 2 * d.cutoff * t;
    const double sinc = x == 0 ? 1 : SinPi(x) / (kPi * x);
    const double w = t / d.half_width;
    const double window = BesselI0(d.beta * std::sqrt(1 - w * w)) / window_norm;
    h[k] = 2 * d.cutoff * sinc * window;
    sum += h[k];
  }
  for (std::size_t k = 0; k < d.taps; ++k) out[k] = static_cast<float>(h[k] / sum);
}

// Four floats, as every x86-64 and ARM64 processor multiplies at once; two
// of them a step keep the adder busy.
using Vec = float __attribute__((vector_size(16)));

Vec Load(const float* at) {
  Vec v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The lanes' sums in a fixed order: the same result wherever it runs.
float Total(Vec low, Vec high) {
  const Vec sum = low + high;
  return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

float Dot(const float* x, const float* h, std::size_t taps) {
  Vec low{};
  Vec high{};
  for (std::size_t k = 0; k < taps; k += kLanes) {
    low += Load(x + k) * Load(h + k);
    high += Load(x + k + 4) * Load(h + k + 4);
  }
  return Total(low, high);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same sums eight lanes at a time, where the processor has AVX: lanes
// 0..3 are Dot's `low`, 4..7 its `high`, added in the same order, so the
// result is the same to the bit. No fused multiply-add, which would round
// differently.
using Vec8 = float __attribute__((vector_size(32)));

__attribute__((target("avx"))) float DotAvx(const float* x, const float* h, std::size_t taps) {
  Vec8 acc{};
  for (std::size_t k = 0; k < taps; k += kLanes) {
    Vec8 a;
    Vec8 b;
    std::memcpy(&a, x + k, sizeof a);
    std::memcpy(&b, h + k, sizeof b);
    acc += a * b;
  }
  const Vec low = {acc[0], acc[1], acc[2], acc[3]};
  const Vec high = {acc[4], acc[5], acc[6], acc[7]};
  return Total(low, high);
}

using DotFunction = float (*)(const float*, const float*, std::size_t);

DotFunction FastestDot() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") ? DotAvx : Dot;
}
#else
using DotFunction = float (*)(const float*, const float*, std::size_t);
DotFunction FastestDot() { return Dot; }
#endif

}  // namespace

std::uint64_t ResampledFrames(std::uint64_t frames, std::uint32_t from_rate,
                              std::uint32_t to_rate) {
  return (frames * to_rate + from_rate - 1) / from_rate;
}

std::vector<float> Resample(std::span<const float> samples, std::size_t channels,
                            std::uint32_t from_rate, std::uint32_t to_rate) {
  const std::size_t in_frames = samples.size() / channels;
  const auto out_frames = static_cast<std::size_t>(ResampledFrames(in_frames, from_rate, to_rate));
  std::vector<float> out(out_frames * channels);
  if (out_frames == 0) return out;
  // Output frame n lies n * step / phases input samples in.
  const std::uint32_t common = std::gcd(from_rate, to_rate);
  const std::uint64_t phases = to_rate / common;
  const std::uint64_t step = from_rate / common;
  const Design design = MakeDesign(from_rate, to_rate);
  const std::size_t taps = design.taps;
  const std::size_t before = taps / 2 - 1;  // taps before the output's input sample

  // A table pays only when it is used more than once a phase.
  std::vector<float> table;
  if (phases <= kMaxPhases && phases <= out_frames) {
    table.resize(static_cast<std::size_t>(phases) * taps);
    for (std::uint64_t p = 0; p < phases; ++p) {
      Coefficients(design, static_cast<double>(p) / static_cast<double>(phases),
                   table.data() + p * taps);
    }
  }
  // Each channel on its own, with silence either side for the taps that
  // reach past the ends.
  const std::size_t pad = taps;
  std::vector<std::vector<float>> lines(channels, std::vector<float>(in_frames + 2 * pad, 0.0f));
  for (std::size_t i = 0; i < in_frames; ++i) {
    for (std::size_t ch = 0; ch < channels; ++ch) lines[ch][pad + i] = samples[i * channels + ch];
  }
  static const DotFunction dot = FastestDot();
  RunInBands(out_frames, channels * taps, [&](std::size_t first, std::size_t end) {
    std::vector<float> own(table.empty() ? taps : 0);
    for (std::size_t n = first; n < end; ++n) {
      const std::uint64_t position = n * step;
      const auto i = static_cast<std::size_t>(position / phases);
      const std::uint64_t phase = position % phases;
      const float* h = nullptr;
      if (table.empty()) {
        Coefficients(design, static_cast<double>(phase) / static_cast<double>(phases), own.data());
        h = own.data();
      } else {
        h = table.data() + phase * taps;
      }
      for (std::size_t ch = 0; ch < channels; ++ch) {
        out[n * channels + ch] = dot(lines[ch].data() + pad + i - before, h, taps);
      }
    }
  });
  return out;
}

}  // namespace asrkit::preview
