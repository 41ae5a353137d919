#include "resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

#include "row_bands.h"

namespace asrkit::preview {

namespace {

// The filter: stopband attenuation in dB, and where the passband ends as a
// fraction of the lower Nyquist frequency; the stopband starts at it.
constexpr double kAttenuation = 100;
constexpr double kPassband = 0.90;
// The most coefficients a table may hold (64 MiB); beyond it each output's
// are worked out on their own.
constexpr std::uint64_t kMaxTable = std::uint64_t{1} << 24;

constexpr double kPi = 3.14159265358979323846;

// The series' factors, divided out once here rather than for every tap:
// the filter table is most of the work for rates with many phases.
constexpr std::size_t kSinTerms = 14;
constexpr std::size_t kBesselTerms = 200;
constexpr auto kSinFactors = [] {
  std::array<double, kSinTerms> f{};
  for (std::size_t k = 1; k < kSinTerms; ++k)
    f[k] = 1.0 / static_cast<double>((2 * k) * (2 * k + 1));
  return f;
}();
constexpr auto kBesselFactors = [] {
  std::array<double, kBesselTerms> f{};
  for (std::size_t k = 1; k < kBesselTerms; ++k)
    f[k] = 1.0 / (static_cast<double>(k) * static_cast<double>(k));
  return f;
}();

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
  for (std::size_t k = 1; k < kSinTerms; ++k) {
    term *= -a2 * kSinFactors[k];
    sum += term;
  }
  return sign * sum;
}

// The modified Bessel function of order 0, by its series.
double BesselI0(double x) {
  const double q = x * x / 4;
  double term = 1;
  double sum = 1;
  for (std::size_t k = 1; k < kBesselTerms && term > sum * 1e-17; ++k) {
    term *= q * kBesselFactors[k];
    sum += term;
  }
  return sum;
}

struct Design {
  double cutoff;      // cycles per input sample, where the response is half
  double half_width;  // input samples either side of the centre
  double beta;        // the Kaiser window's shape
  std::size_t taps;   // 2 * half_width: as many as any phase weighs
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
  d.taps = static_cast<std::size_t>(2 * d.half_width);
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

// Outputs are worked out a block at a time, each lane of a vector a
// different output of the same phase, so that a tap's coefficient is one
// number for the whole vector and every output is summed tap by tap in the
// same order, whatever the vector width: the same result wherever it runs.
constexpr std::size_t kBlock = 32;
// Input samples a band of outputs reads, roughly: its rows fit the cache.
constexpr std::size_t kBandSpan = 8192;

// The input split by position modulo the step: outputs of one phase lie
// `step` input samples apart, so for each tap their samples lie side by side
// in one of these rows. Row r holds samples r, r + step, r + 2 step, ... of
// a stretch of one channel.
struct Rows {
  float* data;
  std::size_t step;
  std::size_t length;  // of each row
};

// The band's input into its rows: entry u is input sample origin - before + u
// of channel `ch`, silence where that lies outside the sound. A few columns
// of every row at a time, so that what is read and what is written both stay
// in the cache however long the step.
void FillRows(std::span<const float> samples, std::size_t channels, std::size_t ch,
              std::size_t origin, std::size_t before, const Rows& x) {
  constexpr std::size_t kColumns = 16;
  const std::size_t frames = samples.size() / channels;
  for (std::size_t first = 0; first < x.length; first += kColumns) {
    const std::size_t last = std::min(x.length, first + kColumns);
    for (std::size_t row = 0; row < x.step; ++row) {
      for (std::size_t column = first; column < last; ++column) {
        const std::size_t at = origin + column * x.step + row;  // input sample + before
        x.data[row * x.length + column] =
            at >= before && at - before < frames ? samples[(at - before) * channels + ch] : 0.0f;
      }
    }
  }
}

// kBlock outputs of one phase: output j is the taps `h` against entries
// first + j * step, first + j * step + 1, ... of the rows. Inlined into each
// caller, so that it takes the caller's instruction set.
template <typename V>
[[gnu::always_inline]] inline void BlockOf(const Rows& x, std::size_t first, const float* h,
                                           std::size_t taps, float* out) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  constexpr std::size_t kVectors = kBlock / kLanes;
  V acc[kVectors] = {};
  std::size_t row = first % x.step;
  std::size_t column = first / x.step;
  for (std::size_t k = 0; k < taps; ++k) {
    const float* at = x.data + row * x.length + column;
    const float c = h[k];
#pragma GCC unroll 8
    for (std::size_t v = 0; v < kVectors; ++v) {
      V x_at;
      std::memcpy(&x_at, at + v * kLanes, sizeof x_at);
      acc[v] += c * x_at;
    }
    if (++row == x.step) {
      row = 0;
      ++column;
    }
  }
#pragma GCC unroll 8
  for (std::size_t v = 0; v < kVectors; ++v) std::memcpy(out + v * kLanes, &acc[v], sizeof acc[v]);
}

// Four floats, as every x86-64 and ARM64 processor multiplies at once.
using Vec4 = float __attribute__((vector_size(16)));

void Block(const Rows& x, std::size_t first, const float* h, std::size_t taps, float* out) {
  BlockOf<Vec4>(x, first, h, taps, out);
}

using BlockFunction = void (*)(const Rows&, std::size_t, const float*, std::size_t, float*);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Eight at once where the processor has AVX. No fused multiply-add, which
// would round differently.
using Vec8 = float __attribute__((vector_size(32)));

__attribute__((target("avx"))) void BlockAvx(const Rows& x, std::size_t first, const float* h,
                                             std::size_t taps, float* out) {
  BlockOf<Vec8>(x, first, h, taps, out);
}

BlockFunction FastestBlock() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") ? BlockAvx : Block;
}
#else
BlockFunction FastestBlock() { return Block; }
#endif

// One output the slow way, for rates whose phases are too many for a table:
// its own taps, summed in the same order as a block's.
float Single(const float* x, const float* h, std::size_t taps) {
  float sum = 0;
  for (std::size_t k = 0; k < taps; ++k) sum += h[k] * x[k];
  return sum;
}

// One resampling: output frame n lies n * step / phases input samples in.
struct Job {
  std::span<const float> samples;
  std::size_t channels;
  Design design;
  std::size_t phases;
  std::size_t step;
  std::span<float> out;

  std::size_t out_frames() const { return out.size() / channels; }
  // Taps before the output's input sample.
  std::size_t before() const { return design.taps / 2 - 1; }
};

// Each output with its own filter, worked out for it: rates with more
// phases than outputs, or than a table may hold.
void ByOwnFilters(const Job& job) {
  const std::size_t taps = job.design.taps;
  const std::size_t channels = job.channels;
  const std::size_t in_frames = job.samples.size() / channels;
  // Each channel on its own, with silence either side for the taps that
  // reach past the ends.
  const std::size_t pad = taps;
  std::vector<std::vector<float>> lines(channels, std::vector<float>(in_frames + 2 * pad));
  for (std::size_t i = 0; i < in_frames; ++i) {
    for (std::size_t ch = 0; ch < channels; ++ch) {
      lines[ch][pad + i] = job.samples[i * channels + ch];
    }
  }
  RunInBands(job.out_frames(), channels * taps, [&](std::size_t first, std::size_t end) {
    std::vector<float> h(taps);
    for (std::size_t n = first; n < end; ++n) {
      const std::uint64_t position = std::uint64_t{n} * job.step;
      const auto i = static_cast<std::size_t>(position / job.phases);
      Coefficients(job.design,
                   static_cast<double>(position % job.phases) / static_cast<double>(job.phases),
                   h.data());
      for (std::size_t ch = 0; ch < channels; ++ch) {
        job.out[n * channels + ch] =
            Single(lines[ch].data() + pad + i - job.before(), h.data(), taps);
      }
    }
  });
}

// Every phase's filter worked out once, and outputs a block at a time.
void ByTable(const Job& job) {
  static const BlockFunction block = FastestBlock();
  const std::size_t taps = job.design.taps;
  const std::size_t channels = job.channels;
  const std::size_t out_frames = job.out_frames();
  const std::size_t l = job.phases;
  const std::size_t m = job.step;
  std::vector<float> table(l * taps);
  // A coefficient costs about what writing 64 bytes does.
  RunInBands(l, taps * 64, [&](std::size_t first, std::size_t end) {
    for (std::size_t p = first; p < end; ++p) {
      Coefficients(job.design, static_cast<double>(p) / static_cast<double>(l),
                   table.data() + p * taps);
    }
  });
  // Output n = q + j * l (q < l) lies j * m input samples after output q, in
  // phase (q * m) % l. A band is `columns` consecutive j of every q: what it
  // writes lies together, and what it reads, about kBandSpan input samples,
  // is split into rows for the band alone and stays in the cache.
  const std::size_t columns = std::max(kBlock, kBandSpan / m / kBlock * kBlock);
  const std::size_t bands = ((out_frames + l - 1) / l + columns - 1) / columns;
  // Enough columns for the last output's last tap: q * m / l < m, and
  // taps - 1 beyond it.
  const std::size_t length = columns + (m + taps) / m + 1;
  RunInBands(bands, columns * l * channels * taps, [&](std::size_t first, std::size_t end) {
    // Every entry is written before it is read, so none is cleared first.
    const auto rows = std::make_unique_for_overwrite<float[]>(m * length);
    float results[kBlock];
    for (std::size_t band = first; band < end; ++band) {
      const std::size_t j0 = band * columns;
      for (std::size_t ch = 0; ch < channels; ++ch) {
        // Entry u of the rows is input sample j0 * m - before + u.
        FillRows(job.samples, channels, ch, j0 * m, job.before(), {rows.get(), m, length});
        for (std::size_t q = 0; q < l; ++q) {
          const float* h = table.data() + (q * m % l) * taps;
          for (std::size_t j = j0; j < j0 + columns && q + j * l < out_frames; j += kBlock) {
            const std::size_t count = std::min(kBlock, (out_frames - q - j * l + l - 1) / l);
            block({rows.get(), m, length}, q * m / l + (j - j0) * m, h, taps, results);
            float* to = job.out.data() + (q + j * l) * channels + ch;
            for (std::size_t i = 0; i < count; ++i) to[i * l * channels] = results[i];
          }
        }
      }
    }
  });
}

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
  const std::uint32_t common = std::gcd(from_rate, to_rate);
  const Job job{samples,          channels,           MakeDesign(from_rate, to_rate),
                to_rate / common, from_rate / common, out};
  // A table pays when it is used more than once a phase: rates that share
  // no large factor (11,127 and 22,050 Hz have 7,350 phases) still have
  // many outputs to each.
  if (job.phases > out_frames || std::uint64_t{job.phases} * job.design.taps > kMaxTable) {
    ByOwnFilters(job);
  } else {
    ByTable(job);
  }
  return out;
}

}  // namespace asrkit::preview
