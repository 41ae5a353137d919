/*
 * Decodes a shared WAV payload through WavSamples and converts its float frames into interleaved
 * signed 16-bit little-endian bytes for a player. Rewind rebuilds the decoder from the start of
 * the payload, which the constructor also does, and each Read decodes only as many whole frames as
 * `out` holds.
 */
#include "PcmStream.h"

#include <algorithm>
#include <cmath>

namespace gui_preview {

PcmStream::PcmStream(PayloadBytes payload) : payload_(std::move(payload)) { Rewind(); }

// Emplacing a new WavSamples is what restarts decoding at the first frame.
void PcmStream::Rewind() { samples_.emplace(std::span<const std::uint8_t>(*payload_)); }

std::size_t PcmStream::Read(std::span<std::uint8_t> out) {
  // At least one channel, so the frame count below never divides by zero.
  const auto channels = static_cast<std::size_t>(std::max(1, facts().channels));
  // A 1001-byte buffer for stereo holds 250 frames, 1000 bytes; the spare byte stays unwritten.
  const std::size_t frames = out.size() / (2 * channels);
  if (frames == 0) return 0;
  scratch_.resize(frames * channels);
  const std::size_t read = samples_->ReadFrames(scratch_);
  const std::size_t count = read * channels;
  for (std::size_t i = 0; i < count; ++i) {
    // The decoder's scale is 1/32768, so 16-bit sounds come back as they were.
    const float sample = std::isnan(scratch_[i]) ? 0.0F : scratch_[i];
    const auto value =
        static_cast<std::int16_t>(std::clamp(std::lround(sample * 32768.0F), -32768L, 32767L));
    const auto bits = static_cast<std::uint16_t>(value);
    // Low byte first, for little-endian output.
    out[2 * i] = static_cast<std::uint8_t>(bits);
    out[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
  }
  return count * 2;
}

}  // namespace gui_preview
