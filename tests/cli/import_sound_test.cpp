// import-sound: a WAV or Ogg Vorbis file encoded in the sound's own layout
// replaces the payload, its other chunks kept, saved with its backup; and
// each refusal says why in one line and writes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "external_tools.h"
#include "table_cases.h"
#include "wav_builder.h"
#include "wav_samples.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;

// Walks the archive from offset 8, where the first chunk starts, reading each chunk's
// little-endian 32-bit length at its bytes 4 to 7; that length counts the whole chunk, tag
// included, so adding it lands on the next chunk's tag.
Bytes ChunkAt(const Bytes& archive, std::size_t index) {
  std::size_t at = 8;
  for (;;) {
    // The top byte is widened to size_t before its shift of 24; the three lower bytes stay within
    // int after promotion.
    const std::size_t length = archive[at + 4] | archive[at + 5] << 8 | archive[at + 6] << 16 |
                               std::size_t{archive[at + 7]} << 24;
    // The post-decrement compares before counting down, so index 0 returns the first chunk and
    // index 1 skips exactly one.
    if (index-- == 0) return Bytes(archive.begin() + at, archive.begin() + at + length);
    at += length;
  }
}

// Little-endian 32-bit read; the top byte is widened to uint32_t so a byte of 0x80 or more does
// not shift into an int's sign bit.
std::uint32_t Field(const Bytes& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// The payload size sits at offset 24 of a resource chunk and the payload ends the chunk, so taking
// that many bytes from the end needs no parsing of what lies before it.
Bytes PayloadOf(const Bytes& chunk) { return Bytes(chunk.end() - Field(chunk, 24), chunk.end()); }

// Each chunk of a RIFF file: its tag and body, in order.
std::vector<std::pair<std::string, Bytes>> RiffChunksOf(const Bytes& riff) {
  std::vector<std::pair<std::string, Bytes>> chunks;
  // Starts at 12 to skip "RIFF", the size and "WAVE", and stops once fewer than 8 bytes remain for
  // a chunk header.
  for (std::size_t at = 12; at + 8 <= riff.size();) {
    const std::uint32_t size = Field(riff, at + 4);
    chunks.emplace_back(std::string(riff.begin() + at, riff.begin() + at + 4),
                        Bytes(riff.begin() + at + 8, riff.begin() + at + 8 + size));
    // An odd-sized body is followed by one pad byte that its size does not count: a body of 5
    // bytes moves the cursor on by 14.
    at += 8 + size + (size & 1);
  }
  return chunks;
}

// The header facts and the interleaved samples as floats, which the tests compare against 16-bit
// values divided by 32768.
struct Decoded {
  preview::WavFacts facts;
  std::vector<float> samples;
};

// Sizes the buffer for every frame the header states, then shrinks it to the frames ReadFrames
// actually returned times the channels, so a short read leaves no trailing zeros.
Decoded Decode(const Bytes& payload) {
  preview::WavSamples reader(payload);
  Decoded out{reader.facts(), {}};
  out.samples.resize(static_cast<std::size_t>(out.facts.frames * out.facts.channels));
  out.samples.resize(reader.ReadFrames(out.samples) * static_cast<std::size_t>(out.facts.channels));
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Each value is cast to 16 bits, so a negative one such as -256 is stored in two's complement as
// 0xFF00.
Bytes Le16s(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) AppendLE16(out, static_cast<std::uint16_t>(v));
  return out;
}

// A tone of 16-bit samples, made without any library's sine, so that every
// platform makes the same one: a triangle wave with a little hashed noise.
std::vector<std::int16_t> Tone(std::size_t frames, std::size_t channels, int period) {
  std::vector<std::int16_t> out;
  // A fixed seed makes every call with the same arguments return the same samples.
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < frames; ++i) {
    const int phase = static_cast<int>(i % static_cast<std::size_t>(period));
    // Rises from -10000 at phase 0 to +10000 at half the period and falls back: with period 50,
    // phase 25 gives 25 * 40000 / 50 - 10000 = 10000.
    const int triangle = (phase < period / 2 ? phase : period - phase) * 40000 / period - 10000;
    for (std::size_t ch = 0; ch < channels; ++ch) {
      // One linear congruential step; unsigned arithmetic wraps modulo 2^32.
      noise = noise * 1664525u + 1013904223u;
      // Channel ch gets the triangle divided by ch + 1, so the channels differ, plus the top 8
      // bits of the noise minus 128, a value from -128 to 127.
      out.push_back(static_cast<std::int16_t>(triangle / static_cast<int>(ch + 1) +
                                              static_cast<int>(noise >> 24) - 128));
    }
  }
  return out;
}

// The sound to replace: a stereo IMA ADPCM sound with its loop and cue
// marks and tags around the samples.
const Bytes kList =
    Join({ToBytes("INFO"), ToBytes("ISFT"), Bytes{6, 0, 0, 0}, ToBytes("tools"), {0}});
const Bytes kSampler = Bytes(60, 7);
const Bytes kCue = Bytes(28, 3);
// The extra word 505 is the frames per 512-byte block; the first test expects 2000 frames to fill
// four such blocks.
const WavFormat kImaStereo{.tag = 0x11,
                           .channels = 2,
                           .rate = 22050,
                           .byte_rate = 22311,
                           .block_align = 512,
                           .bits = 4,
                           .extra = Le16s({505})};

// LIST comes before fmt, and smpl and cue surround the data chunk, so an import that rebuilt the
// file from its format and data alone would lose them or reorder them.
Bytes ImaSound() {
  return RiffWave({{"LIST", kList},
                   {"fmt ", FormatBody(kImaStereo)},
                   {"fact", Bytes{0xF9, 1, 0, 0}},
                   {"smpl", kSampler},
                   {"data", Bytes(1024, 0x11)},
                   {"cue ", kCue}});
}

// Members are initialized in declaration order: archive_ needs dir_, and original_ needs chunks_,
// so their order must stay.
class ImportSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(archive_, original_); }

  // Returns the full path as a string, which is the form the command line takes.
  std::string Audio(const std::string& name, const Bytes& bytes) {
    WriteFile(dir_ / name, bytes);
    return dir_ / name;
  }

  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
  // The tool numbers chunks from 1 while ChunkAt counts from 0: chunk 2 is the IMA sound, 4 has a
  // 10-byte format chunk, 5 is GSM, 6 is 64-bit float at 2,048,000 Hz and 7 is 16-bit mono PCM at
  // 22,050 Hz.
  const std::vector<Bytes> chunks_ = {
      PlainChunk("ENVS", 24),
      ResourceChunk("snd\\loop.wav", ImaSound(), ToBytes("gap")),
      ResourceChunk("tex\\wall.tga", Payload("DDS ", 40)),
      ResourceChunk("snd\\cut.wav", RiffWave({{"fmt ", Bytes(10, 0)}})),
      ResourceChunk(
          "snd\\gsm.wav",
          WavOf({.tag = 0x31, .byte_rate = 1625, .block_align = 65, .bits = 0}, Bytes(65, 0))),
      ResourceChunk("snd\\huge.wav",
                    WavOf({.tag = 3, .rate = 2048000, .byte_rate = 0, .block_align = 8, .bits = 64},
                          Bytes(8, 0))),
      ResourceChunk("snd\\step.wav", Wav({.rate = 22050}, {1, 2, 3})),
  };
  // The exact bytes every test compares the archive and its backup against.
  const Bytes original_ = Archive(chunks_);
};

TEST_F(ImportSoundTest, EncodesInTheSoundsLayoutAndKeepsItsOtherChunks) {
  const std::vector<std::int16_t> tone = Tone(2000, 2, 50);
  const std::string wav = Audio("new.wav", Wav({.channels = 2, .rate = 22050}, tone));
  // "2" is the tool's number for chunks_[1], the stereo IMA sound the stereo 22,050 Hz tone fits
  // without resampling.
  const CliResult result = RunAsrkit({"import-sound", archive_, "2", wav});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "File loaded: 2: " + wav + "\nSaved.\n");
  EXPECT_EQ(result.err, "");
  // Saving in place first keeps the archive as it was before the import in the backup.
  EXPECT_EQ(ReadFile(archive_ + ".backup"), original_);

  const Bytes saved = ReadFile(archive_);
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    // Index 1 is the replaced sound; every other chunk must come back byte for byte.
    if (i == 1) continue;
    EXPECT_EQ(ChunkAt(saved, i), chunks_[i]) << "chunk " << i + 1;
  }
  const Bytes payload = PayloadOf(ChunkAt(saved, 1));
  const auto chunks = RiffChunksOf(payload);
  ASSERT_EQ(chunks.size(), 6u);
  EXPECT_EQ(chunks[0], std::make_pair(std::string("LIST"), kList));
  EXPECT_EQ(chunks[1], std::make_pair(std::string("fmt "), FormatBody(kImaStereo)));
  // 0x07D0 is 2000: the fact chunk records the true frame count, not the 2020 frames the padded
  // blocks hold.
  EXPECT_EQ(chunks[2], std::make_pair(std::string("fact"), Bytes{0xD0, 7, 0, 0}));  // 2000 frames
  EXPECT_EQ(chunks[3], std::make_pair(std::string("smpl"), kSampler));
  EXPECT_EQ(chunks[4].first, "data");
  // 505 * 3 = 1515 frames are too few, so four blocks are needed, 2020 frames in 2048 bytes.
  EXPECT_EQ(chunks[4].second.size(), 4u * 512) << "2000 frames in whole blocks of 505";
  EXPECT_EQ(chunks[5], std::make_pair(std::string("cue "), kCue));
  // The RIFF size counts "WAVE" (4 bytes) plus each chunk's 8-byte header and its body rounded up
  // to even.
  std::uint32_t riff_size = 4;
  for (const auto& [tag, body] : chunks) riff_size += 8 + (body.size() + 1) / 2 * 2;
  EXPECT_EQ(Field(payload, 4), riff_size);

  const Decoded decoded = Decode(payload);
  // The decoder returns the padded frames too: 2020 frames of 2 channels.
  ASSERT_EQ(decoded.samples.size(), 4u * 505 * 2);
  double signal = 0;
  double noise = 0;
  // Only the tone's own samples are compared, so the padding frames at the end do not count.
  for (std::size_t i = 0; i < tone.size(); ++i) {
    const double x = tone[i] / 32768.0;
    signal += x * x;
    noise += (decoded.samples[i] - x) * (decoded.samples[i] - x);
  }
  // A ratio of at least 30 dB: the tone's energy is at least 1000 times that of the coding error.
  EXPECT_GE(10 * std::log10(signal / noise), 30.0);
}

// 16-bit PCM of the sound's own rate and channels goes through unchanged,
// also when the file is an extensible WAVE of other chunks.
TEST_F(ImportSoundTest, APcmSoundOfTheSameLayoutIsKeptExactly) {
  const std::vector<std::int16_t> tone = Tone(3, 1, 4);
  const Bytes data = Le16s({tone[0], tone[1], tone[2]});
  // The extensible format's extra holds 16 valid bits, a channel mask and the PCM subformat GUID,
  // written as 16-bit words.
  const Bytes extensible =
      Join({Le16s({16, 4, 0}), Le16s({1, 0, 0, 0x10, 0x80, 0xAA00, 0x3800, 0x719B})});
  const std::string wav = Audio(
      "new.wav",
      RiffWave(
          {{"fmt ",
            FormatBody({.tag = 0xFFFE, .rate = 22050, .byte_rate = 44100, .extra = extensible})},
           {"junk", Bytes(5, 1)},
           {"data", data}}));
  // With -o the result goes to another file: the archive is left unchanged and no backup is made.
  const std::string out = dir_ / "out.asr";
  const CliResult result = RunAsrkit({"import-sound", archive_, "7", wav, "-o", out});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadFile(archive_), original_);
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
  // Index 6 is chunk 7, the mono 16-bit 22,050 Hz sound whose layout the input already has.
  const Bytes payload = PayloadOf(ChunkAt(ReadFile(out), 6));
  const Bytes expected = Wav({.rate = 22050}, tone);
  // The payload must begin with exactly the bytes Wav builds from the same three samples, so the
  // extensible format and the junk chunk do not reach the payload.
  EXPECT_EQ(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
}

// 4410 frames at 44,100 Hz are 0.1 s, which at the chunk's 22,050 Hz is 2205 frames.
TEST_F(ImportSoundTest, ResampleConvertsASoundOfAnotherRate) {
  const std::string wav = Audio("fast.wav", Wav({.rate = 44100}, Tone(4410, 1, 100)));
  const CliResult result = RunAsrkit({"import-sound", "--resample", archive_, "7", wav});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const Decoded decoded = Decode(PayloadOf(ChunkAt(ReadFile(archive_), 6)));
  EXPECT_EQ(decoded.facts.sample_rate, 22050);
  EXPECT_EQ(decoded.facts.channels, 1);
  EXPECT_EQ(decoded.facts.frames, 2205);
}

TEST_F(ImportSoundTest, ReadsOggVorbis) {
  // Skips the test where sox is not installed, since sox makes the Ogg file.
  ASRKIT_REQUIRE_TOOL("sox");
  const std::string ogg = dir_ / "new.ogg";
  // Half a second of a 440 Hz sine at half scale, mono at 32 kHz: both the rate and the channel
  // count differ from chunk 2's.
  ASSERT_TRUE(RunTool("sox -n -r 32000 -c 1 " + ogg + " synth 0.5 sine 440 vol 0.5"));
  const CliResult result = RunAsrkit({"import-sound", "--resample", archive_, "2", ogg});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const Decoded decoded = Decode(PayloadOf(ChunkAt(ReadFile(archive_), 1)));
  EXPECT_EQ(decoded.facts.sample_rate, 22050);
  EXPECT_EQ(decoded.facts.channels, 2);
  // 21 blocks hold 10,605 frames, too few for 11,025, so 22 blocks of 505 are written.
  EXPECT_EQ(decoded.facts.frames, 22 * 505) << "11025 frames in whole blocks";
  // The tone copied to both channels, at its level.
  double left = 0;
  double right = 0;
  // Frames 2000 to 9999 keep the measurement away from the start and the end of the tone.
  for (std::size_t i = 2000; i < 10000; ++i) {
    left += decoded.samples[2 * i] * decoded.samples[2 * i];
    right += decoded.samples[2 * i + 1] * decoded.samples[2 * i + 1];
  }
  // A sine of peak 0.5 has an RMS level of 0.5 / sqrt(2), about 0.354.
  EXPECT_NEAR(std::sqrt(left / 8000), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(std::sqrt(right / 8000), 0.5 / std::sqrt(2.0), 0.02);
}

// Each refusal: status 1, one line on stderr, nothing on stdout, the archive
// as it was and no backup.
struct RefusalCase {
  const char* name;
  std::vector<std::string> options;
  // The tool's chunk number as typed on the command line, counting from 1.
  std::string chunk;
  std::string audio;    // a file in the test's folder: "good.wav" fits chunk 2
  std::string message;  // the line after "asrkit: "; PATH stands for the audio's path
};

class ImportSoundRefusalTest : public ImportSoundTest,
                               public ::testing::WithParamInterface<RefusalCase> {};

// Every audio file is written for each case, so each case finds the file it names.
TEST_P(ImportSoundRefusalTest, SaysWhyAndWritesNothing) {
  const RefusalCase& c = GetParam();
  // Stereo at 22,050 Hz, the layout of chunk 2, so cases naming it fail on the chunk alone.
  Audio("good.wav", Wav({.channels = 2, .rate = 22050}, Tone(100, 2, 20)));
  Audio("fast.wav", Wav({.rate = 44100}, Tone(100, 1, 20)));
  Audio("text.wav", ToBytes("not a sound at all"));
  // States 400 bytes of data where 50 mono 16-bit frames give only 100.
  Audio("cut.wav", Wav({.data_size = 400}, Tone(50, 1, 20)));
  Audio("empty.wav", Wav({}, {}));
  Audio("gsm.wav",
        WavOf({.tag = 0x31, .byte_rate = 1625, .block_align = 65, .bits = 0}, Bytes(65, 0)));
  // The Ogg page signature followed by zeros.
  Audio("broken.ogg", Join({ToBytes("OggS"), Bytes(60, 0)}));
  // 22,050 / 50 is 441 times, past the 256 times the resampler allows.
  Audio("crawl.wav", Wav({.rate = 50}, Tone(100, 1, 20)));
  // 137.5 s at 8,000 Hz: at 256 times the rate, as doubles, 2.25 GB.
  if (c.audio == "long.wav") Audio("long.wav", Wav({.rate = 8000}, Tone(1100000, 1, 20)));
  const std::string audio = dir_ / c.audio;
  std::vector<std::string> args = {"import-sound"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  // Options go before the archive, the chunk and the audio file.
  args.insert(args.end(), {archive_, c.chunk, audio});
  const CliResult result = RunAsrkit(args);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  std::string message = c.message;
  // Only the first PATH is replaced, with the full path the command was given.
  if (const auto at = message.find("PATH"); at != std::string::npos) message.replace(at, 4, audio);
  EXPECT_EQ(result.err, "asrkit: " + message + "\n");
  EXPECT_EQ(ReadFile(archive_), original_);
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
}

// In TwoGibOrMore, 1,100,000 frames at 8000 Hz become 256 times as many at 2,048,000 Hz, and at 8
// bytes each that is 2,252,800,000 bytes, plus 44 for the header.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ImportSoundRefusalTest,
    ::testing::Values(
        RefusalCase{"NotAResourceChunk", {}, "1", "good.wav", "Chunk 1 is not a resource chunk"},
        RefusalCase{"NotASound",
                    {},
                    "3",
                    "good.wav",
                    "Chunk 3 holds no RIFF WAVE sound: its payload does not start with \"RIFF\" "
                    "and \"WAVE\""},
        RefusalCase{"SoundUnreadable",
                    {},
                    "4",
                    "good.wav",
                    "Chunk 4: cannot read the sound: the format chunk is cut short: 10 of 16 "
                    "bytes"},
        RefusalCase{
            "FormatWithoutEncoder", {}, "5", "good.wav", "Chunk 5: cannot encode GSM 6.10 sounds"},
        RefusalCase{"NotAudio", {}, "2", "text.wav", "Not a WAV or Ogg Vorbis file: PATH"},
        RefusalCase{"WavCutShort",
                    {},
                    "2",
                    "cut.wav",
                    "Cannot decode the sound (sound data cut short: the data chunk states 400 "
                    "bytes, the payload holds 100): PATH"},
        RefusalCase{"WavWithoutDecoder",
                    {},
                    "2",
                    "gsm.wav",
                    "Cannot decode the sound (cannot decode the samples of GSM 6.10): PATH"},
        RefusalCase{
            "OggDamaged",
            {},
            "2",
            "broken.ogg",
            "Cannot decode the Ogg Vorbis sound (the stream is damaged or cut short): PATH"},
        RefusalCase{"NoSamples", {}, "2", "empty.wav", "The sound holds no samples: PATH"},
        RefusalCase{"OtherRate",
                    {},
                    "7",
                    "fast.wav",
                    "Chunk 7: the sound is 44,100 Hz, the chunk's 22,050 Hz (--resample "
                    "converts it to the chunk's rate)"},
        RefusalCase{"RatesTooFarApart",
                    {"--resample"},
                    "7",
                    "crawl.wav",
                    "Chunk 7: the sound is 50 Hz, the chunk's 22,050 Hz: too far apart to "
                    "resample (at most 256 times)"},
        RefusalCase{"TwoGibOrMore",
                    {"--resample"},
                    "6",
                    "long.wav",
                    "Chunk 6: the sound would take 2,252,800,044 bytes in the chunk's format: "
                    "2 GiB or more"}),
    kCaseName);

TEST_F(ImportSoundTest, AMissingFileIsReported) {
  const std::string audio = dir_ / "missing.wav";
  const CliResult result = RunAsrkit({"import-sound", archive_, "2", audio});
  EXPECT_EQ(result.exit_code, 1);
  // The message is checked only for its start and for the path it names, not as a whole line.
  EXPECT_EQ(result.err.rfind("asrkit: Cannot open", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(audio), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(archive_), original_);
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
}

// The bytes import-sound writes, hashed: the Linux and the Windows build
// (under Wine) must both give this number, so a sound made on one is the
// sound made on the other. One import per encoder, each through the
// resampler, down and up: dithered 8-bit PCM, 16-bit PCM, u-law, and both
// ADPCM codecs.
TEST(ImportSoundSameBytesTest, LinuxAndWindowsWriteTheseBytes) {
  TempDir dir;
  // Each layout chunk holds zeros of the given data size, enough for the import to take its format
  // from.
  const auto layout = [](WavFormat format, std::size_t data) {
    return ResourceChunk("snd\\a.wav", WavOf(format, Bytes(data, 0)));
  };
  // In order: 8-bit mono PCM at 11,025 Hz, 16-bit stereo at 32,000 Hz, u-law (tag 7) at 8000 Hz,
  // the stereo IMA layout, and MS ADPCM (tag 2) with 500 frames per block and seven coefficient
  // pairs.
  WriteFile(
      dir / "level.asr",
      Archive({layout({.rate = 11025, .byte_rate = 11025, .block_align = 1, .bits = 8}, 8),
               layout({.channels = 2, .rate = 32000, .byte_rate = 128000, .block_align = 4}, 8),
               layout({.tag = 7, .rate = 8000, .byte_rate = 8000, .block_align = 1, .bits = 8}, 8),
               layout(kImaStereo, 512),
               layout({.tag = 2,
                       .rate = 11025,
                       .byte_rate = 5675,
                       .block_align = 256,
                       .bits = 4,
                       .extra = Join({Le16s({500, 7}), Le16s({256, 0, 512, -256, 0, 0, 192, 64, 240,
                                                              0, 460, -208, 392, -232})})},
                      256)}));
  WriteFile(dir / "in.wav", Wav({.channels = 2, .rate = 44100}, Tone(9000, 2, 73)));
  const std::string out = dir / "out.asr";
  std::string from = dir / "level.asr";
  // Each import reads the previous one's output, so after the first pass all five chunks end up
  // converted in one file.
  for (const char* chunk : {"1", "2", "3", "4", "5"}) {
    const CliResult result =
        RunAsrkit({"import-sound", "--resample", from, chunk, dir / "in.wav", "-o", out});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    from = out;
  }
  // XOR then multiply by the FNV prime; the product wraps modulo 2^64.
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  for (const std::uint8_t byte : ReadFile(out)) hash = (hash ^ byte) * 0x100000001B3ull;
  // On failure the hash is printed in hex, the form the expected constant is written in.
  EXPECT_EQ(hash, 0xD7EFEAE4EFE430A0ull) << std::hex << hash;
}

}  // namespace
}  // namespace asrkit::testing
