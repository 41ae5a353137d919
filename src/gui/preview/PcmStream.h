// A sound's samples as 16-bit PCM, decoded a piece at a time while it plays,
// so that a long sound is never held decoded in full. Plain C++, so that
// every window port's sound output reads the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "wav_samples.h"

namespace gui_preview {

using PayloadBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class PcmStream {
 public:
  explicit PcmStream(PayloadBytes payload);

  // As the sound states them: channels and rate of the PCM that Read gives.
  const asrkit::preview::WavFacts& facts() const { return samples_->facts(); }
  // Ok while there is something to play.
  const asrkit::Status& status() const { return samples_->status(); }

  // Fills `out` with whole frames of signed 16-bit little-endian samples,
  // interleaved; returns the bytes written, 0 at the end.
  std::size_t Read(std::span<std::uint8_t> out);

  // Back to the first frame.
  void Rewind();

 private:
  PayloadBytes payload_;  // WavSamples reads from it
  std::optional<asrkit::preview::WavSamples> samples_;
  std::vector<float> scratch_;
};

}  // namespace gui_preview
