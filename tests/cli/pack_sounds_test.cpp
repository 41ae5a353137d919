// pack --convert-sounds: a changed .wav, or an .ogg put in its place, goes
// back into the sound's own layout exactly as import-sound --resample would
// put it; without the option pack takes files as they are.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "external_tools.h"
#include "table_cases.h"
#include "wav_builder.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A stereo IMA ADPCM sound with a loop chunk after its samples.
Bytes LoopSound() {
  // The 505 frames each 512-byte block holds, as the format's extra field.
  Bytes extra;
  AppendLE16(extra, 505);
  return RiffWave({{"fmt ", FormatBody({.tag = 0x11,
                                        .channels = 2,
                                        .rate = 22050,
                                        .byte_rate = 22311,
                                        .block_align = 512,
                                        .bits = 4,
                                        .extra = extra})},
                   {"data", Bytes(1024, 0x11)},
                   {"smpl", Bytes(60, 7)}});
}

// A sawtooth of period 64, from -16,000 up to +15,500 in steps of 500.
std::vector<std::int16_t> Tone(std::size_t samples) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < samples; ++i) {
    out.push_back(static_cast<std::int16_t>((static_cast<int>(i % 64) - 32) * 500));
  }
  return out;
}

class PackSoundsTest : public ::testing::Test {
 protected:
  // Unpacks the archive into folder_, writing each chunk's file and the manifest that pack reads
  // back.
  void SetUp() override {
    WriteFile(archive_, Archive({PlainChunk("ENVS", 24),
                                 ResourceChunk("snd\\loop.wav", LoopSound(), ToBytes("gap"))}));
    const CliResult unpacked = RunAsrkit({"unpack", archive_, folder_});
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  }

  // The same folder as folder_, with a path inside it.
  std::string In(const std::string& relative) const { return dir_ / ("out/" + relative); }

  CliResult Pack(bool convert = true) {
    std::vector<std::string> args = {"pack", folder_, "-o", packed_};
    if (convert) args.push_back("--convert-sounds");
    return RunAsrkit(args);
  }

  // What import-sound --resample makes of `audio` in place of the sound.
  Bytes Imported(const std::string& audio) {
    const std::string imported = dir_ / "imported.asr";
    // Imports into a separate file, so archive_ stays the unpacked original that pack compares
    // against.
    const CliResult result =
        RunAsrkit({"import-sound", "--resample", archive_, "2", audio, "-o", imported});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return ReadFile(imported);
  }

  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
  std::string folder_ = dir_ / "out";
  std::string packed_ = dir_ / "packed.asr";
};

TEST_F(PackSoundsTest, AChangedWavIsEncodedAsImportSoundEncodesIt) {
  const Bytes edited = Wav({.channels = 1, .rate = 44100}, Tone(3000));
  WriteFile(In("snd/loop.wav"), edited);
  const CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  // The replaced file is named on its own line before the summary.
  EXPECT_EQ(packed.out,
            "Changed: snd/loop.wav\nPacked 2 chunks (1 changed) into " + packed_ + "\n");
  // Byte for byte the archive import-sound makes from the same file.
  EXPECT_TRUE(ReadFile(packed_) == Imported(In("snd/loop.wav")));

  // Without the option the file goes in as it is.
  ASSERT_EQ(Pack(false).exit_code, 0);
  const Bytes plain = ReadFile(packed_);
  // Without the option, the edited WAV's bytes appear unchanged inside the packed archive.
  EXPECT_TRUE(std::search(plain.begin(), plain.end(), edited.begin(), edited.end()) != plain.end());
}

TEST_F(PackSoundsTest, AnOggInPlaceOfTheWavIsEncodedAsImportSoundEncodesIt) {
  ASRKIT_REQUIRE_TOOL("sox");
  const std::string ogg = In("snd/loop.ogg");
  ASSERT_TRUE(RunTool("sox -n -r 44100 -c 2 " + ogg + " synth 0.3 sine 440"));
  // The .ogg is made a minute newer than the .wav so pack takes it in the sound's place.
  fs::last_write_time(PathOf(ogg),
                      fs::last_write_time(PathOf(In("snd/loop.wav"))) + std::chrono::minutes(1));
  CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_EQ(packed.out,
            "Changed: snd/loop.ogg\nPacked 2 chunks (1 changed) into " + packed_ + "\n");
  EXPECT_TRUE(ReadFile(packed_) == Imported(ogg));

  // Without the option, or once the .wav is the newer, the .ogg is left alone.
  for (const bool convert : {false, true}) {
    if (convert) {
      fs::last_write_time(PathOf(In("snd/loop.wav")),
                          fs::last_write_time(PathOf(ogg)) + std::chrono::minutes(1));
    }
    packed = Pack(convert);
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    EXPECT_EQ(packed.out, "Packed 2 chunks (0 changed) into " + packed_ + "\n");
    // With nothing taken, the packed archive is byte for byte the original.
    EXPECT_TRUE(ReadFile(packed_) == ReadFile(archive_));
  }
}

struct PackRefusalCase {
  const char* name;
  bool forget_layout;   // the manifest as an unpack before this option wrote it
  std::string message;  // after "asrkit: "; PATH stands for the changed file's path
};

class PackSoundsRefusalTest : public PackSoundsTest,
                              public ::testing::WithParamInterface<PackRefusalCase> {};

TEST_P(PackSoundsRefusalTest, SaysWhyAndWritesNothing) {
  const PackRefusalCase& c = GetParam();
  // Removes the recorded layout from the second chunk's manifest entry and writes a valid WAV, so
  // the only thing that can fail is the missing layout.
  if (c.forget_layout) {
    const Bytes text = ReadFile(In("asrkit-manifest.json"));
    Json manifest = Json::parse(text.begin(), text.end());
    manifest["chunks"][1].erase("sound_layout");
    WriteFile(In("asrkit-manifest.json"), ToBytes(manifest.dump()));
    WriteFile(In("snd/loop.wav"), Wav({.rate = 22050}, Tone(100)));
  } else {
    // Bytes that are neither WAV nor Ogg.
    WriteFile(In("snd/loop.wav"), ToBytes("not a sound"));
  }
  const CliResult packed = Pack();
  EXPECT_EQ(packed.exit_code, 1);
  EXPECT_EQ(packed.out, "");
  std::string message = c.message;
  if (const auto at = message.find("PATH"); at != std::string::npos) {
    // PATH stands for the .wav inside the unpack folder.
    message.replace(at, 4, In("snd/loop.wav"));
  }
  EXPECT_EQ(packed.err, "asrkit: " + message + "\n");
  // A refusal leaves no packed archive behind.
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PackSoundsRefusalTest,
    ::testing::Values(PackRefusalCase{"NotASound", false, "Not a WAV or Ogg Vorbis file: PATH"},
                      PackRefusalCase{"NoRecordedLayout", true,
                                      "Cannot convert PATH: the manifest records no sound layout "
                                      "for snd/loop.wav (unpack records it for every sound it "
                                      "can encode)"}),
    kCaseName);

}  // namespace
}  // namespace asrkit::testing
