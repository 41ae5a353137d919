// The resampler: a tone in the passband comes out as the same tone at the new
// rate, on time (no delay) and clean; a tone above the lower Nyquist
// frequency comes out as silence rather than as an alias; the fast path
// gives what each output's own filter gives, wherever the output falls; and
// every platform gives the same bits.
#include "resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "table_cases.h"

namespace asrkit::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Tone(double frequency, std::uint32_t rate, std::size_t frames,
                        std::size_t channels) {
  std::vector<float> out;
  for (std::size_t i = 0; i < frames; ++i) {
    const double x = 0.5 * std::sin(2 * kPi * frequency * static_cast<double>(i) / rate);
    for (std::size_t ch = 0; ch < channels; ++ch) out.push_back(static_cast<float>(x));
  }
  return out;
}

struct ToneCase {
  const char* name;
  std::uint32_t from;
  std::uint32_t to;
  double frequency;
  bool passes;  // else stopped
};

class ResampleToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ResampleToneTest, PassesOnTimeOrStops) {
  const ToneCase& c = GetParam();
  const std::size_t frames = c.from / 2;  // half a second
  const std::vector<float> in = Tone(c.frequency, c.from, frames, 2);
  const std::vector<float> out = preview::Resample(in, 2, c.from, c.to);
  ASSERT_EQ(out.size(), 2 * preview::ResampledFrames(frames, c.from, c.to));
  // Away from the ends, where the filter reaches past the sound.
  const std::vector<float> expected = Tone(c.frequency, c.to, out.size() / 2, 2);
  const std::size_t edge = c.to / 20;
  double signal = 0;
  double error = 0;
  double level = 0;
  for (std::size_t i = 2 * edge; i < out.size() - 2 * edge; ++i) {
    signal += double{expected[i]} * expected[i];
    error += (double{out[i]} - expected[i]) * (double{out[i]} - expected[i]);
    level += double{out[i]} * out[i];
  }
  if (c.passes) {
    EXPECT_GE(10 * std::log10(signal / error), 90.0) << "the same tone, at the same time";
  } else {
    EXPECT_LE(10 * std::log10(level / signal), -95.0) << "no alias of the tone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, ResampleToneTest,
    ::testing::Values(ToneCase{"HalfRatePassband", 44100, 22050, 1000, true},
                      ToneCase{"HalfRateNearTheEdge", 44100, 22050, 9500, true},
                      ToneCase{"HalfRateAboveNyquist", 44100, 22050, 15000, false},
                      ToneCase{"HalfRateJustAboveNyquist", 44100, 22050, 11100, false},
                      ToneCase{"UpTo22050", 8000, 22050, 1000, true},
                      ToneCase{"OddRatio", 48000, 44100, 5000, true},
                      ToneCase{"OddRatioAboveNyquist", 48000, 44100, 23000, false}),
    kCaseName);

TEST(ResampleTest, KeepsTheDurationAndChannelsApart) {
  EXPECT_EQ(preview::ResampledFrames(44101, 44100, 22050), 22051u);
  EXPECT_EQ(preview::ResampledFrames(1, 44100, 8000), 1u);
  std::vector<float> in;
  for (int i = 0; i < 1000; ++i) in.insert(in.end(), {0.25f, -0.5f});
  const std::vector<float> out = preview::Resample(in, 2, 32000, 11025);
  ASSERT_EQ(out.size(), 2u * 345);
  // A constant stays that constant in each channel once the filter is inside.
  for (std::size_t i = 2 * 100; i < 2 * 245; i += 2) {
    EXPECT_NEAR(out[i], 0.25f, 1e-6);
    EXPECT_NEAR(out[i + 1], -0.5f, 1e-6);
  }
}

// Noise from integer arithmetic alone, the same on every platform.
std::vector<float> Noise(std::size_t samples, std::uint32_t seed) {
  std::vector<float> out(samples);
  for (float& sample : out) {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(static_cast<std::int32_t>(seed >> 8) - (1 << 23)) / (1 << 24);
  }
  return out;
}

struct PathCase {
  const char* name;
  std::uint32_t from;
  std::uint32_t to;
  std::size_t frames;  // few enough that there are fewer outputs than phases
  std::size_t channels;
};

class ResamplePathTest : public ::testing::TestWithParam<PathCase> {};

// A sound with fewer outputs than its rates have phases has each output's
// filter worked out on its own; the same sound set in a long silence goes
// through the table, the input's rows and the blocks of outputs. Set a
// whole number of steps in, and far enough to land in a later band and
// part-way through a block, each of its outputs must come out to the bit.
TEST_P(ResamplePathTest, TableAndOwnFilterAgreeToTheBit) {
  const PathCase& c = GetParam();
  const std::vector<float> sound = Noise(c.frames * c.channels, 7);
  const std::vector<float> alone = preview::Resample(sound, c.channels, c.from, c.to);

  const std::uint32_t common = std::gcd(c.from, c.to);
  const std::size_t phases = c.to / common;
  const std::size_t steps = 70;  // outputs steps * phases on, inputs steps * step
  ASSERT_LT(alone.size() / c.channels, phases) << "the short sound must take the slow path";
  std::vector<float> long_sound(steps * (c.from / common) * c.channels, 0.0f);
  long_sound.insert(long_sound.end(), sound.begin(), sound.end());
  long_sound.resize(long_sound.size() + c.from / 10 * c.channels, 0.0f);
  const std::vector<float> within = preview::Resample(long_sound, c.channels, c.from, c.to);

  const std::size_t offset = steps * phases * c.channels;
  ASSERT_GE(within.size(), offset + alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::memcpy(&a, &alone[i], sizeof a);
    std::memcpy(&b, &within[offset + i], sizeof b);
    ASSERT_EQ(a, b) << "frame " << i / c.channels << " channel " << i % c.channels << ": "
                    << alone[i] << " alone, " << within[offset + i] << " within";
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, ResamplePathTest,
                         ::testing::Values(PathCase{"OddRatioDown", 48000, 44100, 150, 2},
                                           PathCase{"UpManyPhases", 8000, 44100, 70, 1},
                                           PathCase{"DownLongStep", 32000, 11025, 1200, 3},
                                           PathCase{"DownFarLongStep", 44100, 8000, 400, 2},
                                           PathCase{"RatesSharingLittle", 11127, 22050, 1000, 1}),
                         kCaseName);

// The resampled bits, hashed: the Linux and the Windows build (under Wine)
// must agree with this number, whichever vector width the processor has.
TEST(ResampleSameBitsEverywhereTest, FixedSoundsGiveRecordedBits) {
  struct Fixed {
    std::uint32_t from;
    std::uint32_t to;
    std::size_t frames;
    std::size_t channels;
  };
  const Fixed cases[] = {
      {44100, 22050, 20000, 2},  // one phase
      {48000, 44100, 20000, 1},  // 147 phases, a step of 160
      {22050, 44100, 5000, 2},   // up
      {44100, 22051, 300, 1},    // too many phases for a table
  };
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const Fixed& c : cases) {
    const std::vector<float> out =
        preview::Resample(Noise(c.frames * c.channels, 11), c.channels, c.from, c.to);
    for (const float sample : out) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &sample, sizeof bits);
      for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    }
  }
  EXPECT_EQ(hash, 0x808F3C2D9216F768ull) << std::hex << hash;
}

}  // namespace
}  // namespace asrkit::testing
