// The resampler: a tone in the passband comes out as the same tone at the new
// rate, on time (no delay) and clean; a tone above the lower Nyquist
// frequency comes out as silence rather than as an alias.
#include "resample.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace asrkit::testing
