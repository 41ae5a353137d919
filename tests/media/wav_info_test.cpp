// Sound facts checked against soxi on files sox wrote, and against hand-made
// files that are cut short or lie.
#include "wav_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "archive_builder.h"
#include "byte_edits.h"
#include "external_tools.h"
#include "table_cases.h"
#include "wav_builder.h"

namespace asrkit::testing {
namespace {

using preview::ReadWavInfo;
using preview::WavFacts;
using preview::WavFactsLine;

// Each row names its test through kCaseName and prints as its name on failure; format holds the
// options sox puts before its output file, so they decide the layout of the file written.
struct SoxCase {
  const char* name;
  std::string format;  // sox output options
};

class SoxFactsTest : public ::testing::TestWithParam<SoxCase> {};

// Sox writes 0.3 s of a 440 Hz sine in the row's format into a temporary directory; our reader
// then works from the file's bytes, and each of its facts is set against what soxi prints for the
// matching option.
TEST_P(SoxFactsTest, AgreeWithSoxi) {
  ASRKIT_REQUIRE_TOOL("sox");
  ASRKIT_REQUIRE_TOOL("soxi");
  TempDir dir;
  const std::string wav = dir / "t.wav";
  ASSERT_TRUE(RunTool("sox -n " + GetParam().format + " " + wav + " synth 0.3 sine 440"));
  // Runs soxi with one option on the file; its output is compared as text with the decimal form of
  // our integer facts.
  const auto soxi = [&](const char* option) {
    return Output(dir, std::string("soxi ") + option + " " + wav);
  };

  const auto info = ReadWavInfo(ReadFile(wav));
  ASSERT_TRUE(info.status.ok()) << info.status.message();
  EXPECT_EQ(std::to_string(info.facts.channels), soxi("-c"));
  EXPECT_EQ(std::to_string(info.facts.sample_rate), soxi("-r"));
  EXPECT_EQ(std::to_string(info.facts.bits), soxi("-b"));
  EXPECT_EQ(std::to_string(info.facts.frames), soxi("-s"));
  // The duration is compared within a microsecond because soxi prints it as decimal text, which
  // atof parses back.
  EXPECT_NEAR(info.facts.duration_seconds, std::atof(soxi("-D").c_str()), 1e-6);
}

// Every integer width, both float widths, a three-channel file, both companded codes, both ADPCM
// codes and GSM; for GSM only the facts can be checked, since there is no decoder.
INSTANTIATE_TEST_SUITE_P(
    SoxFiles, SoxFactsTest,
    ::testing::Values(SoxCase{"Stereo16", "-r 22050 -c 2 -b 16"},
                      SoxCase{"Unsigned8", "-r 8000 -c 1 -b 8 -e unsigned-integer"},
                      SoxCase{"Mono24", "-r 44100 -c 1 -b 24"},
                      SoxCase{"Stereo32", "-r 44100 -c 2 -b 32"},
                      SoxCase{"Float32", "-r 48000 -c 2 -e floating-point -b 32"},
                      SoxCase{"Float64", "-r 8000 -c 1 -e floating-point -b 64"},
                      SoxCase{"ThreeChannelsExtensible", "-r 8000 -c 3 -b 16"},
                      SoxCase{"ULaw", "-r 8000 -c 1 -e u-law"},
                      SoxCase{"ALaw", "-r 8000 -c 2 -e a-law"},
                      // Both count the last block whole, as libsndfile does.
                      SoxCase{"ImaAdpcm", "-r 22050 -c 2 -e ima-adpcm"},
                      SoxCase{"MsAdpcm", "-r 11025 -c 1 -e ms-adpcm"},
                      // No decoder, but blocks of a known number of frames.
                      SoxCase{"Gsm", "-r 8000 -c 1 -e gsm-full-rate"}),
    kCaseName);

// payload is the whole input; error is only the start of the expected message; facts are what the
// reader must still report, and an empty brace means a value-initialised WavFacts.
struct BadWavCase {
  const char* name;
  Bytes payload;
  std::string error;  // the start of the message
  WavFacts facts;     // what could still be read
};

class BadWavTest : public ::testing::TestWithParam<BadWavCase> {};

// Every row must fail as kMalformed; the message is cut to the length of the expected start before
// comparing, and only channels, rate, bits and frames are checked, not duration or encoding.
TEST_P(BadWavTest, ReportsWhatCouldBeReadAndWhy) {
  const BadWavCase& c = GetParam();
  const auto info = ReadWavInfo(c.payload);
  EXPECT_EQ(info.status.kind(), ErrorKind::kMalformed);
  EXPECT_EQ(info.status.message().substr(0, c.error.size()), c.error) << info.status.message();
  EXPECT_EQ(info.facts.channels, c.facts.channels);
  EXPECT_EQ(info.facts.sample_rate, c.facts.sample_rate);
  EXPECT_EQ(info.facts.bits, c.facts.bits);
  EXPECT_EQ(info.facts.frames, c.facts.frames);
}

// Twenty 16-bit samples of 1000: ten stereo frames, 40 bytes of data.
const std::vector<std::int16_t> kTenFrames(20, 1000);

// The numbers in the messages follow from Wav's layout: 12 bytes of RIFF header, a 24-byte format
// chunk and an 8-byte data header put the data at byte 44, so cutting at 44 + 21 leaves 21 data
// bytes, five whole 4-byte frames, and cutting at 30 leaves 10 of the format body's 16 bytes. An
// extensible chunk with 10 extra bytes has 16 + 2 + 10 = 28 of the 40 bytes it needs.
INSTANTIATE_TEST_SUITE_P(
    Payloads, BadWavTest,
    ::testing::Values(
        BadWavCase{"Empty", {}, "not a RIFF WAVE sound", {}},
        BadWavCase{"RiffButNotWave",
                   ToBytes("RIFF\x04\x01\x02\x03"
                           "AVI LIST"),
                   "not a RIFF WAVE sound",
                   {}},
        // The data chunk says 1000 bytes; 40 (ten stereo frames) are there.
        BadWavCase{"DataSizeLies",
                   Wav({.channels = 2, .data_size = 1000}, kTenFrames),
                   "sound data cut short: the data chunk states 1000 bytes, the payload holds 40",
                   {2, 8000, 16, 10, 0}},
        BadWavCase{"CutInsideData",
                   Cut(Wav({.channels = 2}, kTenFrames), 44 + 21),
                   "sound data cut short: the data chunk states 40 bytes, the payload holds 21",
                   {2, 8000, 16, 5, 0}},
        BadWavCase{"NoChannels",
                   Wav({.channels = 0}, kTenFrames),
                   "cannot read the sound: ",
                   {0, 8000, 16, 0, 0}},
        BadWavCase{"CutInsideFormat",
                   Cut(Wav({}, kTenFrames), 30),
                   "cannot read the sound: the format chunk is cut short: 10 of 16 bytes",
                   {}},
        BadWavCase{"NoFormatChunk",
                   RiffWave({{"data", Bytes(40)}}),
                   "cannot read the sound: it has no format chunk",
                   {}},
        BadWavCase{"ZeroSampleRate",
                   WavOf({.rate = 0}, Bytes(40)),
                   "cannot read the sound: the format chunk states a sample rate of 0",
                   {1, 0, 16, 0, 0}},
        BadWavCase{"FloatOfSixteenBits",
                   WavOf({.tag = 3}, Bytes(40)),
                   "cannot read the sound: IEEE float samples of 16 bits",
                   {1, 8000, 16, 0, 0}},
        BadWavCase{"PcmOfNoBits",
                   WavOf({.bits = 0}, Bytes(40)),
                   "cannot read the sound: PCM samples of 0 bits",
                   {1, 8000, 0, 0, 0}},
        BadWavCase{
            "ExtensibleCutShort",
            WavOf({.tag = 0xFFFE, .extra = Bytes(10)}, Bytes(40)),
            "cannot read the sound: the extensible format chunk is cut short: 28 of 40 bytes",
            {1, 8000, 16, 0, 0}},
        BadWavCase{"AdpcmBlockSmallerThanItsHeaders",
                   WavOf({.tag = 0x11, .channels = 2, .block_align = 7, .bits = 4}, Bytes(40)),
                   "cannot read the sound: IMA ADPCM blocks of 7 bytes are too small for the "
                   "headers of 2 channels",
                   {2, 8000, 4, 0, 0}}),
    kCaseName);

// The whole is 84 bytes, 44 of header and 40 of data; every shorter prefix, the empty one
// included, must be reported malformed and never claim more than the ten frames the whole holds.
TEST(WavTruncationTest, EveryPrefixOfASoundIsReportedAndOnlyTheWholeIsClean) {
  const Bytes whole = Wav({.channels = 2}, kTenFrames);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    const auto info = ReadWavInfo(cut);
    EXPECT_EQ(info.status.kind(), ErrorKind::kMalformed) << size << " bytes";
    EXPECT_LE(info.facts.frames, 10) << size << " bytes";
  }
  const auto info = ReadWavInfo(whole);
  EXPECT_TRUE(info.status.ok()) << info.status.message();
  EXPECT_EQ(info.facts.frames, 10);
}

TEST(WavFactsLineTest, SaysEachFactWithItsUnit) {
  EXPECT_EQ(WavFactsLine({2, 22050, 16, 11025, 0.5}),
            "Sound: 2 channels, 22050 Hz, 16 bits, 11025 frames, 0.500 s");
  EXPECT_EQ(WavFactsLine({1, 8000, 0, 1, 0.000125}),
            "Sound: 1 channel, 8000 Hz, ? bits, 1 frame, 0.000 s");
  EXPECT_EQ(WavFactsLine({1, 8000, 4, 2525, 0.315625, "IMA ADPCM"}),
            "Sound: 1 channel, 8000 Hz, 4 bits, IMA ADPCM, 2525 frames, 0.316 s");
  EXPECT_EQ(WavFactsLine({2, 44100, 16, 10, 0.0002, "PCM"}),
            "Sound: 2 channels, 44100 Hz, 16 bits, 10 frames, 0.000 s");
}

// Codecs we have no decoder for: their facts are whole, and the frame count
// comes from the codec's blocks, the fact chunk or the byte rate, in that order.
struct CodecCase {
  const char* name;
  Bytes payload;
  WavFacts facts;
};

class CodecFactsTest : public ::testing::TestWithParam<CodecCase> {};

// Each payload must read without error; the sample rate is not compared, every other fact is.
TEST_P(CodecFactsTest, AreWholeWithoutADecoder) {
  const CodecCase& c = GetParam();
  const auto info = ReadWavInfo(c.payload);
  EXPECT_TRUE(info.status.ok()) << info.status.message();
  EXPECT_EQ(info.facts.channels, c.facts.channels);
  EXPECT_EQ(info.facts.bits, c.facts.bits);
  EXPECT_EQ(info.facts.frames, c.facts.frames);
  // Duration is frames over rate: 4000 frames at 8000 Hz is 0.5 s and 20 frames is 0.0025 s, and
  // it must come out exact as a double.
  EXPECT_DOUBLE_EQ(info.facts.duration_seconds, c.facts.duration_seconds);
  EXPECT_EQ(info.facts.encoding, c.facts.encoding);
}

// GSM: three whole 65-byte blocks of 320 frames give 960, the 20-byte rest adds none, and 960 /
// 8000 is 0.12 s. MP3: the fact chunk's bytes 0x80 0x04, read little-endian, are 1152 frames,
// taken before the byte rate. Unknown tag: 500 bytes at 1000 bytes a second is 0.5 s, so 4000
// frames. Extensible: 40 bytes in 2-byte blocks give 20 frames.
INSTANTIATE_TEST_SUITE_P(
    Codecs, CodecFactsTest,
    ::testing::Values(
        // Three blocks of 65 bytes and a part of one: 320 frames a whole block.
        CodecCase{"GsmBlocks",
                  WavOf({.tag = 0x31, .byte_rate = 1625, .block_align = 65, .bits = 0},
                        Bytes(3 * 65 + 20)),
                  {1, 8000, 0, 960, 0.12, "GSM 6.10"}},
        CodecCase{"Mp3WithFactChunk",
                  RiffWave({{"fmt ", FormatBody({.tag = 0x55, .byte_rate = 4000, .bits = 0})},
                            {"fact", {0x80, 0x04, 0, 0}},
                            {"data", Bytes(417)}}),
                  {1, 8000, 0, 1152, 0.144, "MPEG Layer 3"}},
        CodecCase{
            "UnknownByByteRate",
            WavOf({.tag = 0x1234, .byte_rate = 1000, .block_align = 1, .bits = 0}, Bytes(500)),
            {1, 8000, 0, 4000, 0.5, "format 0x1234"}},
        CodecCase{"ExtensibleWithAnUnknownSubFormat",
                  WavOf({.tag = 0xFFFE, .extra = Bytes(22, 0x77)}, Bytes(40)),
                  {1, 8000, 16, 20, 0.0025, "extensible, unknown sub-format"}}),
    kCaseName);

}  // namespace
}  // namespace asrkit::testing
