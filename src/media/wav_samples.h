// The samples of a RIFF WAVE sound, decoded in order a block at a time: PCM
// of 8 to 32 bits, IEEE float of 32 and 64 bits, u-law, A-law, IMA ADPCM and
// Microsoft ADPCM, also inside WAVE_FORMAT_EXTENSIBLE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "result.h"
#include "wav_info.h"

namespace asrkit::preview {

// Channels beyond this are refused: a summary of each must stay small.
inline constexpr std::int32_t kMaxSoundChannels = 1024;

class WavSamples {
 public:
  // `payload` must outlive the reader.
  explicit WavSamples(std::span<const std::uint8_t> payload);
  ~WavSamples();
  WavSamples(WavSamples&&) noexcept;
  WavSamples& operator=(WavSamples&&) noexcept;

  // As ReadWavInfo gives them; frames is the count ReadFrames delivers in all.
  const WavFacts& facts() const;

  // Ok while samples can be decoded: kMalformed when the format cannot be
  // read, there is no data chunk or a block is damaged, kUnsupported for a codec we have no decoder
  // for or more than kMaxSoundChannels channels. A data chunk cut short is
  // not an error here: its whole frames are decoded.
  const Status& status() const;

  // Decodes the next frames into `out`, interleaved, each sample scaled to
  // -1..1: as many whole frames as fit, and no more than are left. Returns
  // the frames written; 0 at the end, or once status is not ok.
  std::size_t ReadFrames(std::span<float> out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace asrkit::preview
