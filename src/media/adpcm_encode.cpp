#include "adpcm_encode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "adpcm_decode.h"
#include "adpcm_tables.h"

namespace asrkit::preview {

namespace {

// The samples each choice is weighed over: its own, and the next ones'
// best. Four keep most of what a longer search finds at a fraction of its time.
constexpr int kLookAhead = 4;
// Codes weighed at the samples after the one chosen: the two nearest.
constexpr int kLaterCandidates = 2;
// The samples over which first steps are compared: the step adapts within
// them, so the rest of the block does not depend on it.
constexpr std::size_t kStartProbe = 48;

constexpr double kHuge = std::numeric_limits<double>::max();

double Square(double x) { return x * x; }

std::int64_t Clamp16(std::int64_t value) { return std::clamp<std::int64_t>(value, -32768, 32767); }

void StoreI16(std::uint8_t* at, std::int64_t value) {
  const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  at[0] = static_cast<std::uint8_t>(word);
  at[1] = static_cast<std::uint8_t>(word >> 8);
}

// One channel's samples on the 16-bit scale the codecs work in.
std::vector<double> Targets(std::span<const float> samples, std::size_t channels, std::size_t ch) {
  std::vector<double> out(samples.size() / channels);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = std::clamp(samples[i * channels + ch] * 32768.0, -32768.0, 32767.0);
  }
  return out;
}

// A choice among codes: weigh each candidate with `cost(code)` and keep the cheapest.
template <typename Cost>
int Cheapest(const int* codes, int count, double& best, Cost cost) {
  int chosen = codes[0];
  best = kHuge;
  for (int i = 0; i < count; ++i) {
    const double c = cost(codes[i]);
    if (c < best) {
      best = c;
      chosen = codes[i];
    }
  }
  return chosen;
}

// --- IMA ADPCM ---

struct Ima {
  std::int32_t sample;
  std::int32_t index;
};

std::int32_t ImaDiff(std::int32_t step, int magnitude) {
  std::int32_t diff = step >> 3;
  if (magnitude & 1) diff += step >> 2;
  if (magnitude & 2) diff += step >> 1;
  if (magnitude & 4) diff += step;
  return diff;
}

// As the decoder takes the step.
Ima ImaNext(Ima s, int code) {
  const std::int32_t diff = ImaDiff(kImaSteps[s.index], code & 7);
  s.sample = static_cast<std::int32_t>(Clamp16(code & 8 ? s.sample - diff : s.sample + diff));
  s.index = std::clamp(s.index + kImaIndexSteps[code & 7], 0, 88);
  return s;
}

// The code whose step lands nearest `target`, and with `codes` its neighbours
// in size; returns how many codes there are. A code of size m adds about
// (2m + 1) / 8 steps, so the nearest size is 4 |d| / step, at most 7.
int ImaCandidates(Ima s, double target, int codes[3]) {
  const double d = target - s.sample;
  const int sign = d < 0 ? 8 : 0;
  const double size = 4 * std::abs(d) / kImaSteps[s.index];
  const int nearest = size >= 7 ? 7 : static_cast<int>(size);
  // The next nearest second: the one on the side the ideal size lies.
  const bool up_first = size - nearest >= 0.5;
  int count = 0;
  codes[count++] = sign | nearest;
  for (const bool up : {up_first, !up_first}) {
    if (up && nearest < 7) codes[count++] = sign | (nearest + 1);
    if (!up && nearest > 0) codes[count++] = sign | (nearest - 1);
  }
  return count;
}

// The cheapest of the nearest two codes for this sample alone.
int ImaGreedy(Ima s, double target) {
  int codes[3];
  const int count = std::min(ImaCandidates(s, target, codes), kLaterCandidates);
  double best = kHuge;
  return Cheapest(codes, count, best,
                  [&](int code) { return Square(ImaNext(s, code).sample - target); });
}

// The least error the next `levels` samples can have from state `s`.
double ImaBestCost(Ima s, const double* t, int levels) {
  int codes[3];
  const int count = std::min(ImaCandidates(s, t[0], codes), kLaterCandidates);
  double best = kHuge;
  if (levels == 1) {
    Cheapest(codes, count, best, [&](int code) { return Square(ImaNext(s, code).sample - t[0]); });
    return best;
  }
  Cheapest(codes, count, best, [&](int code) {
    const Ima next = ImaNext(s, code);
    return Square(next.sample - t[0]) + ImaBestCost(next, t + 1, levels - 1);
  });
  return best;
}

std::int32_t ImaStartIndex(const std::vector<double>& t, std::int32_t first) {
  const std::size_t probe = std::min(t.size(), kStartProbe + 1);
  std::int32_t best_index = 0;
  double best = kHuge;
  for (std::int32_t index = 0; index <= 88; ++index) {
    Ima s{first, index};
    double cost = 0;
    for (std::size_t i = 1; i < probe && cost < best; ++i) {
      s = ImaNext(s, ImaGreedy(s, t[i]));
      cost += Square(s.sample - t[i]);
    }
    if (cost < best) {
      best = cost;
      best_index = index;
    }
  }
  return best_index;
}

// Codes for samples 1.. of one channel, from state `s`.
std::vector<std::uint8_t> ImaCodes(const std::vector<double>& t, Ima s) {
  std::vector<std::uint8_t> codes(t.size() - 1);
  for (std::size_t i = 1; i < t.size(); ++i) {
    const int levels = static_cast<int>(std::min<std::size_t>(kLookAhead, t.size() - i));
    int candidates[3];
    const int count = ImaCandidates(s, t[i], candidates);
    double best = kHuge;
    const int code = Cheapest(candidates, count, best, [&](int c) {
      const Ima next = ImaNext(s, c);
      const double rest = levels > 1 ? ImaBestCost(next, t.data() + i + 1, levels - 1) : 0;
      return Square(next.sample - t[i]) + rest;
    });
    codes[i - 1] = static_cast<std::uint8_t>(code);
    s = ImaNext(s, code);
  }
  return codes;
}

// --- Microsoft ADPCM ---

struct Ms {
  std::int64_t previous;  // the last sample
  std::int64_t before;    // the one before it
  std::int64_t delta;
  std::array<std::int32_t, 2> predictor;

  std::int64_t Guess() const { return (previous * predictor[0] + before * predictor[1]) >> 8; }
};

// As the decoder takes the step; `code` from -8 to 7.
Ms MsNext(Ms s, int code) {
  const std::int64_t sample = Clamp16(s.Guess() + code * s.delta);
  s.delta =
      std::clamp<std::int64_t>(kMsAdaptation[code & 0xF] * s.delta >> 8, kMsMinDelta, kMsMaxDelta);
  s.before = s.previous;
  s.previous = sample;
  return s;
}

int MsCandidates(const Ms& s, double target, int codes[3]) {
  const double ideal = (target - static_cast<double>(s.Guess())) / static_cast<double>(s.delta);
  const int nearest = static_cast<int>(std::clamp(std::nearbyint(ideal), -8.0, 7.0));
  // The next nearest second: the one on the side the ideal code lies.
  const bool up_first = ideal > nearest;
  int count = 0;
  codes[count++] = nearest;
  for (const bool up : {up_first, !up_first}) {
    if (up && nearest < 7) codes[count++] = nearest + 1;
    if (!up && nearest > -8) codes[count++] = nearest - 1;
  }
  return count;
}

int MsGreedy(const Ms& s, double target) {
  int codes[3];
  const int count = std::min(MsCandidates(s, target, codes), kLaterCandidates);
  double best = kHuge;
  return Cheapest(codes, count, best,
                  [&](int code) { return Square(MsNext(s, code).previous - target); });
}

double MsBestCost(const Ms& s, const double* t, int levels) {
  int codes[3];
  const int count = std::min(MsCandidates(s, t[0], codes), kLaterCandidates);
  double best = kHuge;
  if (levels == 1) {
    Cheapest(codes, count, best, [&](int code) { return Square(MsNext(s, code).previous - t[0]); });
    return best;
  }
  Cheapest(codes, count, best, [&](int code) {
    const Ms next = MsNext(s, code);
    return Square(next.previous - t[0]) + MsBestCost(next, t + 1, levels - 1);
  });
  return best;
}

// Error of the greedy codes for samples 2..end-1, stopping once past `bound`.
double MsGreedyCost(const std::vector<double>& t, Ms s, std::size_t end, double bound) {
  double cost = 0;
  for (std::size_t i = 2; i < end && cost < bound; ++i) {
    s = MsNext(s, MsGreedy(s, t[i]));
    cost += Square(s.previous - t[i]);
  }
  return cost;
}

// First steps to try: from the smallest the decoder keeps, by half each.
const std::vector<std::int64_t>& MsStartDeltas() {
  static const std::vector<std::int64_t> deltas = [] {
    std::vector<std::int64_t> out;
    for (double d = kMsMinDelta; d <= 32767; d *= 1.5) out.push_back(static_cast<std::int64_t>(d));
    return out;
  }();
  return deltas;
}

// The predictor and first step with the least error over the block.
Ms MsStart(const std::vector<double>& t, std::int64_t first, std::int64_t second,
           std::span<const std::array<std::int32_t, 2>> coefficients, std::uint8_t& choice) {
  Ms best_state{second, first, kMsMinDelta, coefficients[0]};
  double best = kHuge;
  const std::size_t predictors = std::min<std::size_t>(coefficients.size(), 256);
  for (std::size_t p = 0; p < predictors; ++p) {
    Ms start{second, first, kMsMinDelta, coefficients[p]};
    double best_probe = kHuge;
    for (const std::int64_t delta : MsStartDeltas()) {
      Ms s = start;
      s.delta = delta;
      const double probe = MsGreedyCost(t, s, std::min(t.size(), kStartProbe + 2), best_probe);
      if (probe < best_probe) {
        best_probe = probe;
        start.delta = delta;
      }
    }
    const double cost = MsGreedyCost(t, start, t.size(), best);
    if (cost < best) {
      best = cost;
      best_state = start;
      choice = static_cast<std::uint8_t>(p);
    }
  }
  return best_state;
}

// Codes for samples 2.. of one channel, -8 to 7.
std::vector<int> MsCodes(const std::vector<double>& t, Ms s) {
  std::vector<int> codes(t.size() - 2);
  for (std::size_t i = 2; i < t.size(); ++i) {
    const int levels = static_cast<int>(std::min<std::size_t>(kLookAhead, t.size() - i));
    int candidates[3];
    const int count = MsCandidates(s, t[i], candidates);
    double best = kHuge;
    const int code = Cheapest(candidates, count, best, [&](int c) {
      const Ms next = MsNext(s, c);
      const double rest = levels > 1 ? MsBestCost(next, t.data() + i + 1, levels - 1) : 0;
      return Square(next.previous - t[i]) + rest;
    });
    codes[i - 2] = code;
    s = MsNext(s, code);
  }
  return codes;
}

}  // namespace

void EncodeImaBlock(std::span<const float> samples, std::size_t channels,
                    std::span<std::uint8_t> block) {
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  const std::size_t frames = ImaFramesIn(block.size(), channels);
  if (frames == 0) return;
  const std::size_t groups = (frames - 1) / 8;
  for (std::size_t ch = 0; ch < channels; ++ch) {
    const std::vector<double> t = Targets(samples.first(frames * channels), channels, ch);
    const auto first = static_cast<std::int32_t>(Clamp16(std::llround(t[0])));
    const std::int32_t index = ImaStartIndex(t, first);
    std::uint8_t* head = block.data() + 4 * ch;
    StoreI16(head, first);
    head[2] = static_cast<std::uint8_t>(index);
    const std::vector<std::uint8_t> codes = ImaCodes(t, {first, index});
    // Each group gives each channel four bytes: eight codes, the low half of a byte first.
    for (std::size_t g = 0; g < groups; ++g) {
      std::uint8_t* at = block.data() + 4 * channels + (g * channels + ch) * 4;
      for (std::size_t b = 0; b < 4; ++b) {
        at[b] = static_cast<std::uint8_t>(codes[8 * g + 2 * b] | codes[8 * g + 2 * b + 1] << 4);
      }
    }
  }
}

void EncodeMsAdpcmBlock(std::span<const float> samples, std::size_t channels,
                        std::span<const std::array<std::int32_t, 2>> coefficients,
                        std::span<std::uint8_t> block) {
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  const std::size_t frames = MsAdpcmFramesIn(block.size(), channels);
  if (frames == 0 || coefficients.empty()) return;
  std::uint8_t* codes_at = block.data() + 7 * channels;
  for (std::size_t ch = 0; ch < channels; ++ch) {
    const std::vector<double> t = Targets(samples.first(frames * channels), channels, ch);
    const std::int64_t first = Clamp16(std::llround(t[0]));
    const std::int64_t second = Clamp16(std::llround(t[1]));
    std::uint8_t choice = 0;
    const Ms start = MsStart(t, first, second, coefficients, choice);
    block[ch] = choice;
    StoreI16(block.data() + channels + 2 * ch, start.delta);
    StoreI16(block.data() + 3 * channels + 2 * ch, second);
    StoreI16(block.data() + 5 * channels + 2 * ch, first);
    // Codes follow in frame order, the high half of a byte first.
    const std::vector<int> codes = MsCodes(t, start);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const std::size_t n = i * channels + ch;
      const auto nibble = static_cast<std::uint8_t>(codes[i] & 0xF);
      codes_at[n / 2] |= n % 2 == 0 ? static_cast<std::uint8_t>(nibble << 4) : nibble;
    }
  }
}

}  // namespace asrkit::preview
