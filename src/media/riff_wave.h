// The layout of a RIFF WAVE sound: its format chunk read and checked, where
// its samples lie, and how many frames they hold. Internal to the preview
// library: callers see ReadWavInfo and WavSamples.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "result.h"
#include "wav_info.h"

namespace asrkit::preview {

// How the samples are stored, as far as we decode them; kOther has facts only.
enum class WaveEncoding { kPcm, kFloat, kULaw, kALaw, kImaAdpcm, kMsAdpcm, kOther };

struct WaveLayout {
  WavFacts facts;  // what could be read, also when status is not ok
  WaveEncoding encoding = WaveEncoding::kOther;
  std::uint32_t channels = 0;
  std::uint32_t sample_bytes = 0;       // kPcm, kFloat: bytes a sample takes
  std::uint32_t block_bytes = 0;        // the ADPCM codecs: bytes a block takes
  std::uint32_t samples_per_block = 0;  // the ADPCM codecs: frames in a whole block
  std::vector<std::array<std::int32_t, 2>> coefficients;  // kMsAdpcm: the predictors

  std::span<const std::uint8_t> data;  // the data chunk's bytes that are there
  bool has_data = false;
  std::uint64_t data_declared = 0;  // the size the data chunk states

  // Ok when the format chunk is there and makes sense; the facts and the data
  // are then whatever the payload holds, which may be cut short.
  Status status;
};

// True for "RIFF", four bytes, "WAVE".
bool IsRiffWave(std::span<const std::uint8_t> bytes);

// Walks the chunks within the payload only; a chunk that states more bytes
// than there are ends the walk.
WaveLayout ReadWaveLayout(std::span<const std::uint8_t> payload);

}  // namespace asrkit::preview
