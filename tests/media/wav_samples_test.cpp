// Decoded samples: against libsndfile on files sox wrote in every encoding we
// decode, against values worked out by hand (which need no library), and for
// sounds we cannot or should not decode.
#include "wav_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "byte_edits.h"
#include "external_tools.h"
#include "oracles.h"
#include "table_cases.h"
#include "wav_builder.h"
#include "waveform.h"

namespace asrkit::testing {
namespace {

using preview::WavSamples;

// Every frame, read in pieces of an odd size so that reads end inside blocks.
std::vector<float> ReadAll(WavSamples& sound) {
  // At least one channel, so a sound that reports none still gets a buffer and ReadAll can run on
  // refused sounds; 777 frames make reads stop part-way through codec blocks.
  const auto channels = static_cast<std::size_t>(std::max(sound.facts().channels, 1));
  std::vector<float> all;
  std::vector<float> piece(777 * channels);
  // Reading stops at the first call that returns no frames; from a short last piece only frames ×
  // channels samples are kept.
  while (const std::size_t frames = sound.ReadFrames(piece)) {
    all.insert(all.end(), piece.begin(),
               piece.begin() + static_cast<std::ptrdiff_t>(frames * channels));
  }
  return all;
}

// A size mismatch is reported first, since std::mismatch walks ours and needs theirs to be no
// shorter; equal vectors give none.
std::string FirstDifference(const std::vector<float>& ours, const std::vector<float>& theirs) {
  if (ours.size() != theirs.size()) {
    return std::to_string(ours.size()) + " samples against " + std::to_string(theirs.size());
  }
  const auto at = std::mismatch(ours.begin(), ours.end(), theirs.begin());
  if (at.first == ours.end()) return "none";
  return "sample " + std::to_string(at.first - ours.begin()) + ": ours " +
         std::to_string(*at.first) + ", theirs " + std::to_string(*at.second);
}

struct SoxCase {
  const char* name;
  std::string format;  // sox output options
};

class SndfileMatchTest : public ::testing::TestWithParam<SoxCase> {};

// libsndfile, through SndfileDecode, is the oracle: the facts must match and every sample must be
// equal as a float, with no tolerance.
TEST_P(SndfileMatchTest, FactsAndEverySampleEqualLibsndfiles) {
  ASRKIT_REQUIRE_ORACLES();
  ASRKIT_REQUIRE_TOOL("sox");
  TempDir dir;
  const std::string wav = dir / "t.wav";
  // A rising tone that ends loud, so that codecs meet large steps.
  ASSERT_TRUE(RunTool("sox -n " + GetParam().format + " " + wav +
                      " synth 0.3 sine 200-4000 synth 0.3 sine amod 3 vol 0.95"));
  const auto theirs = SndfileDecode(wav);
  ASSERT_TRUE(theirs) << "libsndfile cannot read " << wav;

  const Bytes payload = ReadFile(wav);
  WavSamples ours(payload);
  ASSERT_TRUE(ours.status().ok()) << ours.status().message();
  EXPECT_EQ(ours.facts().channels, theirs->channels);
  EXPECT_EQ(ours.facts().sample_rate, theirs->sample_rate);
  EXPECT_EQ(ours.facts().frames, theirs->frames);
  const std::vector<float> samples = ReadAll(ours);
  EXPECT_TRUE(samples == theirs->samples)
      << "first difference: " << FirstDifference(samples, theirs->samples);
  // Checked again after reading, because a fault found only while decoding shows up in the status
  // then, as the MS ADPCM predictor test below shows.
  EXPECT_TRUE(ours.status().ok()) << ours.status().message();
}

// Every encoding with a decoder, both ADPCM codes in mono and stereo.
INSTANTIATE_TEST_SUITE_P(
    SoxFiles, SndfileMatchTest,
    ::testing::Values(SoxCase{"Unsigned8", "-r 8000 -c 1 -b 8 -e unsigned-integer"},
                      SoxCase{"Stereo16", "-r 22050 -c 2 -b 16"},
                      SoxCase{"Mono24", "-r 44100 -c 1 -b 24"},
                      SoxCase{"Stereo32", "-r 44100 -c 2 -b 32"},
                      SoxCase{"Float32", "-r 48000 -c 2 -e floating-point -b 32"},
                      SoxCase{"Float64", "-r 8000 -c 1 -e floating-point -b 64"},
                      // sox writes WAVE_FORMAT_EXTENSIBLE for more than two channels.
                      SoxCase{"ThreeChannelsExtensible", "-r 8000 -c 3 -b 16"},
                      SoxCase{"ULaw", "-r 8000 -c 2 -e u-law"},
                      SoxCase{"ALaw", "-r 8000 -c 1 -e a-law"},
                      SoxCase{"ImaAdpcmMono", "-r 8000 -c 1 -e ima-adpcm"},
                      SoxCase{"ImaAdpcmStereo", "-r 22050 -c 2 -e ima-adpcm"},
                      SoxCase{"MsAdpcmMono", "-r 8000 -c 1 -e ms-adpcm"},
                      SoxCase{"MsAdpcmStereo", "-r 22050 -c 2 -e ms-adpcm"}),
    kCaseName);

// Each value as two little-endian bytes, written through the unsigned form so negatives keep their
// bit pattern; builds format extras and ADPCM headers.
Bytes Le16(std::initializer_list<std::int16_t> values) {
  Bytes out;
  for (std::int16_t v : values) AppendLE16(out, static_cast<std::uint16_t>(v));
  return out;
}

// Values as this machine stores them: little-endian, as WAVE files are.
template <typename T>
Bytes Raw(std::initializer_list<T> values) {
  // Copies the values' bytes as stored, so the result is little-endian only on a little-endian
  // machine.
  Bytes out(values.size() * sizeof(T));
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

// Divides by 32768, so -32768 maps to -1 and 16384 to 0.5; the hand cases give codec outputs as
// 16-bit integers through it.
std::vector<float> Scaled16(std::initializer_list<int> values) {
  std::vector<float> out;
  for (int v : values) out.push_back(static_cast<float>(v) / 32768.0f);
  return out;
}

// Microsoft ADPCM's format extra: samples per block, then the seven standard predictors.
Bytes MsAdpcmExtra(std::uint16_t samples_per_block) {
  // The count 7 follows the samples per block, then seven pairs of coefficients. In a 9-byte mono
  // block a predictor byte and three 16-bit header words take 7 bytes, two of the words being
  // samples, and the last 2 bytes hold 4 codes, so 6 samples per block.
  return Join({Le16({static_cast<std::int16_t>(samples_per_block), 7}),
               Le16({256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232})});
}

struct HandCase {
  const char* name;
  WavFormat format;
  Bytes data;
  // Expected floats, interleaved: 8-bit unsigned 0, 128 and 255 become -1, 0 and 127/128; 24-bit
  // 0x800000, 0x400000 and 0x7FFFFF become -1, 0.5 and 1 - 2^-23; a double of 1e300 overflows
  // float to infinity.
  std::vector<float> samples;
};

class HandSamplesTest : public ::testing::TestWithParam<HandCase> {};

// The expected frame count is the sample count over channels. In the mono IMA row the 4-byte
// header gives the first sample, 100, at step index 0, and the 4 bytes of codes hold 8 more, 9 in
// all as the extra states; the low nibble 4 at the first step of 7 adds 7, giving 107.
TEST_P(HandSamplesTest, DecodeToTheValuesWorkedOutByHand) {
  const HandCase& c = GetParam();
  const Bytes payload = WavOf(c.format, c.data);
  WavSamples sound(payload);
  ASSERT_TRUE(sound.status().ok()) << sound.status().message();
  EXPECT_EQ(sound.facts().frames, static_cast<std::int64_t>(c.samples.size() / c.format.channels));
  EXPECT_EQ(ReadAll(sound), c.samples);
}

// The ADPCM blocks were checked against sox's decoder when they were written.
INSTANTIATE_TEST_SUITE_P(
    Encodings, HandSamplesTest,
    ::testing::Values(
        HandCase{"Unsigned8", {.block_align = 1, .bits = 8}, {0, 128, 255}, {-1, 0, 127 / 128.0f}},
        HandCase{"Signed24",
                 {.block_align = 3, .bits = 24},
                 {0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0x7F},
                 {-1, 0.5f, 1 - 1 / 8388608.0f}},
        HandCase{"Signed32",
                 {.channels = 2, .block_align = 8, .bits = 32},
                 Raw<std::int32_t>({INT32_MIN, 0x40000000}),
                 {-1, 0.5f}},
        HandCase{"Float64",
                 {.tag = 3, .block_align = 8, .bits = 64},
                 Raw<double>({0.25, -0.75, 1e300}),
                 {0.25f, -0.75f, std::numeric_limits<float>::infinity()}},
        HandCase{"ULaw",
                 {.tag = 7, .block_align = 1, .bits = 8},
                 {0x00, 0x80, 0xFF, 0x7F},
                 Scaled16({-32124, 32124, 0, 0})},
        HandCase{"ALaw",
                 {.tag = 6, .block_align = 1, .bits = 8},
                 {0x55, 0xD5, 0x2A},
                 Scaled16({-8, 8, -32256})},
        HandCase{"ImaAdpcm",
                 {.tag = 0x11, .block_align = 8, .bits = 4, .extra = Le16({9})},
                 {100, 0, 0, 0, 0x74, 0x0C, 0, 0},
                 Scaled16({100, 107, 123, 102, 104, 106, 108, 110, 112})},
        HandCase{"MsAdpcmFirstPredictor",
                 {.tag = 2, .block_align = 9, .bits = 4, .extra = MsAdpcmExtra(6)},
                 Join({{0}, Le16({16, 200, 100}), {0x71, 0x90}}),
                 Scaled16({100, 200, 312, 350, 112, 112})},
        HandCase{"MsAdpcmSecondPredictor",
                 {.tag = 2, .block_align = 9, .bits = 4, .extra = MsAdpcmExtra(6)},
                 Join({{1}, Le16({20, -300, 50}), {0x3C, 0xF8}}),
                 Scaled16({50, -300, -590, -948, -1326, -1840})},
        // Two channels, each with its own header and its own groups of codes.
        HandCase{"ImaAdpcmStereo",
                 {.tag = 0x11, .channels = 2, .block_align = 16, .bits = 4, .extra = Le16({9})},
                 {100, 0, 0, 0, 0x9C, 0xFF, 0, 0, 0x74, 0x0C, 0, 0, 0x21, 0x43, 0x65, 0x87},
                 Scaled16({100, -100, 107, -99, 123, -96, 102, -92, 104, -85, 106, -73, 108, -53,
                           110, -12, 112, -18})}),
    kCaseName);

// Mono, so each sample read is one frame.
TEST(WavSamplesTest, AnAdpcmSoundCutAnywhereDecodesTheFramesItHolds) {
  // Three IMA blocks of nine frames: every prefix gives whole frames only,
  // as many as the facts say, and reads nothing past its end.
  const Bytes block = {100, 0, 0, 0, 0x74, 0x0C, 0x33, 0x91};
  const Bytes whole = WavOf({.tag = 0x11, .block_align = 8, .bits = 4, .extra = Le16({9})},
                            Join({block, block, block}));
  std::int64_t last = 0;
  // Sizes run from the data header with no data bytes, whole minus 24, up to all three 8-byte
  // blocks; each prefix must read without error, yield what its facts claim and never fewer frames
  // than a shorter prefix.
  for (std::size_t size = whole.size() - 24; size <= whole.size(); ++size) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    WavSamples sound(cut);
    ASSERT_TRUE(sound.status().ok()) << size << " bytes: " << sound.status().message();
    const auto frames = static_cast<std::int64_t>(ReadAll(sound).size());
    EXPECT_EQ(frames, sound.facts().frames) << size << " bytes";
    EXPECT_GE(frames, last) << size << " bytes";
    last = frames;
  }
  // Three whole blocks of nine frames.
  EXPECT_EQ(last, 27);
}

// Unlike the malformed facts cases, kind and message are matched in full here.
struct RefusedCase {
  const char* name;
  Bytes payload;
  ErrorKind kind;
  std::string message;
};

class RefusedSamplesTest : public ::testing::TestWithParam<RefusedCase> {};

// Reading is tried before the status is checked, so the refusal must hold after reads; the
// waveform summary of the same payload must fail with the same kind, though its message is not
// compared.
TEST_P(RefusedSamplesTest, GiveNoSamplesAndSayWhy) {
  const RefusedCase& c = GetParam();
  WavSamples sound(c.payload);
  std::vector<float> all = ReadAll(sound);
  EXPECT_EQ(sound.status().kind(), c.kind);
  EXPECT_EQ(sound.status().message(), c.message);
  const auto waveform = preview::SummariseWaveform(c.payload, 16);
  EXPECT_EQ(waveform.status.kind(), c.kind);
}

// MP3's facts read whole, yet its samples are refused as unsupported; 2000 channels exceed the
// limit of 1024 the message states; a missing data or format chunk is malformed instead.
INSTANTIATE_TEST_SUITE_P(
    Sounds, RefusedSamplesTest,
    ::testing::Values(
        RefusedCase{"Mp3",
                    RiffWave({{"fmt ", FormatBody({.tag = 0x55, .byte_rate = 4000, .bits = 0})},
                              {"fact", Raw<std::uint32_t>({1152})},
                              {"data", Bytes(417)}}),
                    ErrorKind::kUnsupported, "cannot decode the samples of MPEG Layer 3"},
        RefusedCase{"TooManyChannels", WavOf({.channels = 2000, .block_align = 4000}, Bytes(8000)),
                    ErrorKind::kUnsupported, "cannot decode 2000 channels: at most 1024"},
        RefusedCase{"NoDataChunk", RiffWave({{"fmt ", FormatBody({})}}), ErrorKind::kMalformed,
                    "no data chunk: the sound holds no samples"},
        RefusedCase{"NoFormat", RiffWave({{"data", Bytes(8)}}), ErrorKind::kMalformed,
                    "cannot read the sound: it has no format chunk"}),
    kCaseName);

// Three 9-byte blocks of six frames give 18 in the facts. The second, block 2 in the message,
// names predictor 7 while the extra defines seven, so only the first block's 6 samples come out
// and the good third block is never reached.
TEST(WavSamplesTest, AnMsAdpcmBlockNamingAPredictorTheFormatLacksEndsTheSamples) {
  const Bytes good = Join({{0}, Le16({16, 200, 100}), {0x71, 0x90}});
  const Bytes bad = Join({{7}, Le16({16, 200, 100}), {0x71, 0x90}});
  const Bytes payload = WavOf({.tag = 2, .block_align = 9, .bits = 4, .extra = MsAdpcmExtra(6)},
                              Join({good, bad, good}));
  WavSamples sound(payload);
  EXPECT_EQ(sound.facts().frames, 18);
  EXPECT_EQ(ReadAll(sound).size(), 6u);
  EXPECT_EQ(sound.status().kind(), ErrorKind::kMalformed);
  EXPECT_EQ(sound.status().message(),
            "MS ADPCM block 2 names a predictor the format does not have (it has 7)");
  // The summary puts how far the samples got in front of the decoder's message and still keeps the
  // one channel it drew.
  const auto waveform = preview::SummariseWaveform(payload, 4);
  EXPECT_EQ(waveform.status.message(),
            "the samples end after 6 of 18 frames: MS ADPCM block 2 names a predictor the "
            "format does not have (it has 7)");
  ASSERT_EQ(waveform.channels.size(), 1u);  // what was there is still drawn
}

}  // namespace
}  // namespace asrkit::testing
