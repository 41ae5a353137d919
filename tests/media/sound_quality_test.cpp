// Our encoders against sox's: each target format, fed each input, decoded
// again by our decoder and compared by signal-to-noise ratio with the input
// as sox converts it to the target's rate and channels, in floating point.
// Sox's own encoding of the same format, decoded the same way, sets the bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "external_tools.h"
#include "sound_convert.h"
#include "sound_file.h"
#include "table_cases.h"
#include "wav_samples.h"

namespace asrkit::testing {
namespace {

// Where the rate changes, the comparison measures our resampler against sox's
// as well as the encoder: above this the two filters' differences decide, not
// the format, so the bar stops here.
constexpr double kResampledBar = 50;

std::vector<float> Samples(const Bytes& wav) {
  preview::WavSamples reader(wav);
  std::vector<float> all(static_cast<std::size_t>(reader.facts().frames * reader.facts().channels));
  all.resize(reader.ReadFrames(all) * static_cast<std::size_t>(reader.facts().channels));
  return all;
}

// Over the frames both have: the ADPCM formats fill out their last block.
double Snr(const std::vector<float>& ours, const std::vector<float>& reference) {
  const std::size_t n = std::min(ours.size(), reference.size());
  double signal = 0;
  double noise = 0;
  for (std::size_t i = 0; i < n; ++i) {
    signal += double{reference[i]} * reference[i];
    noise += (double{ours[i]} - reference[i]) * (double{ours[i]} - reference[i]);
  }
  return 10 * std::log10(signal / std::max(noise, 1e-30));
}

struct Target {
  const char* name;
  std::string sox;  // sox's output options for the target's layout
};

struct Input {
  const char* name;
  std::string make;  // what sox runs to make it, with OUT for the file
};

const Target kTargets[] = {
    {"Pcm8Mono", "-r 11025 -c 1 -b 8 -e unsigned-integer"},
    {"Pcm8Stereo", "-r 22050 -c 2 -b 8 -e unsigned-integer"},
    {"Pcm16", "-r 22050 -c 1 -b 16"},
    {"Pcm24", "-r 48000 -c 2 -b 24"},
    {"Float", "-r 48000 -c 1 -e floating-point -b 32"},
    {"ULaw", "-r 8000 -c 1 -e u-law"},
    {"ALaw", "-r 8000 -c 2 -e a-law"},
    {"ImaAdpcmMono", "-r 22050 -c 1 -e ima-adpcm"},
    {"ImaAdpcmStereo", "-r 22050 -c 2 -e ima-adpcm"},
    {"MsAdpcmMono", "-r 11025 -c 1 -e ms-adpcm"},
    {"MsAdpcmStereo", "-r 22050 -c 2 -e ms-adpcm"},
};

// A tone, then a sweep; the sweep stays within every target's passband, so
// that the two resamplers' edges are not what is measured.
const Input kInputs[] = {
    {"Wav44kStereo",
     "sox -n -r 44100 -c 2 -b 16 OUT synth 0.5 sine 440 sine 660 : synth 0.5 sine 100-3500 "
     "sine 3500-100 vol 0.9"},
    {"Ogg32kMono",
     "sox -n -r 32000 -c 1 -C 6 OUT synth 0.5 sine 523 : synth 0.5 sine 100-3500 vol 0.9"},
};

struct QualityCase {
  std::string name;
  Target target;
  Input input;
};

class SoundQualityTest : public ::testing::TestWithParam<QualityCase> {};

TEST_P(SoundQualityTest, OursIsAsFaithfulAsSoxs) {
  ASRKIT_REQUIRE_TOOL("sox");
  const QualityCase& c = GetParam();
  TempDir dir;
  const bool ogg = std::string(c.input.name).starts_with("Ogg");
  const std::string input = dir / (ogg ? "in.ogg" : "in.wav");
  std::string make = c.input.make;
  make.replace(make.find("OUT"), 3, input);
  ASSERT_TRUE(RunTool(make)) << make;
  const std::string layout = dir / "layout.wav";
  const std::string theirs = dir / "theirs.wav";
  const std::string reference = dir / "reference.wav";
  ASSERT_TRUE(RunTool("sox -n " + c.target.sox + " " + layout + " synth 0.2 sine 300"));
  ASSERT_TRUE(RunTool("sox " + input + " " + c.target.sox + " " + theirs));
  ASSERT_TRUE(
      RunTool("sox " + input + " " + c.target.sox + " -e floating-point -b 32 " + reference));

  const preview::LoadedSound sound = preview::LoadSoundFile(input);
  ASSERT_TRUE(sound.status.ok()) << sound.status.message();
  const Bytes payload = ReadFile(layout);
  const preview::ConvertedSound ours =
      preview::EncodeSoundLike(payload, sound.sound, {.resample = true});
  ASSERT_TRUE(ours.status.ok()) << ours.status.message();

  const std::vector<float> expected = Samples(ReadFile(reference));
  const std::vector<float> decoded = Samples(ours.bytes);
  ASSERT_GE(decoded.size(), expected.size() - expected.size() / 100) << "frames lost";
  const double our_snr = Snr(decoded, expected);
  const double sox_snr = Snr(Samples(ReadFile(theirs)), expected);
  const double bar = std::min(sox_snr - 1, kResampledBar);
  EXPECT_GE(our_snr, bar) << "ours " << our_snr << " dB, sox's " << sox_snr << " dB";
  RecordProperty("ours_db", std::to_string(our_snr));
  RecordProperty("sox_db", std::to_string(sox_snr));
}

std::vector<QualityCase> AllCases() {
  std::vector<QualityCase> cases;
  for (const Input& input : kInputs) {
    for (const Target& target : kTargets) {
      cases.push_back({std::string(target.name) + "From" + input.name, target, input});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundQualityTest, ::testing::ValuesIn(AllCases()), kCaseName);

}  // namespace
}  // namespace asrkit::testing
