// The facts of a RIFF WAVE sound, read from its format and data chunks.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "result.h"

namespace asrkit::preview {

struct WavFacts {
  // Zero where they could not be read; bits is 0 for encodings without a
  // sample size (GSM and the like).
  std::int32_t channels = 0;
  std::int32_t sample_rate = 0;
  std::int32_t bits = 0;
  std::int64_t frames = 0;  // whole frames the data holds, or the best count the format allows
  double duration_seconds = 0;
  std::string encoding;  // "PCM", "IEEE float", "IMA ADPCM", "format 0x0160", ...
};

struct WavInfo {
  WavFacts facts;  // what could be read, also on failure
  // kMalformed when the format cannot be read or the data is missing or cut
  // short. Ok for a codec we have no decoder for: its facts are whole.
  Status status;
};

WavInfo ReadWavInfo(std::span<const std::uint8_t> payload);

// "Sound: 2 channels, 22050 Hz, 16 bits, 11025 frames, 0.500 s", with the
// encoding after the bits when it is not integer PCM.
std::string WavFactsLine(const WavFacts& facts);

}  // namespace asrkit::preview
