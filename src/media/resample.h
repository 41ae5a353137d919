// Band-limited resampling: a windowed-sinc filter (Kaiser window) centred on
// each output sample's exact time, so that nothing is delayed, with its cutoff
// below the lower of the two rates' Nyquist frequencies, so that nothing
// aliases. The same numbers on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace asrkit::preview {

// The most one rate may be of the other: real sounds lie within 8,000 and
// 192,000 Hz, and further apart the filter would outgrow any sound.
inline constexpr std::uint32_t kMaxRateRatio = 256;

// True when the rates lie within kMaxRateRatio of each other.
constexpr bool CanResample(std::uint32_t from_rate, std::uint32_t to_rate) {
  return from_rate > 0 && to_rate > 0 &&
         std::uint64_t{from_rate} <= std::uint64_t{to_rate} * kMaxRateRatio &&
         std::uint64_t{to_rate} <= std::uint64_t{from_rate} * kMaxRateRatio;
}

// Frames a sound of `frames` frames has once resampled: its duration at the
// new rate, a partial frame counted whole.
std::uint64_t ResampledFrames(std::uint64_t frames, std::uint32_t from_rate, std::uint32_t to_rate);

// `samples` (interleaved, `channels` a frame) from `from_rate` to `to_rate`,
// which CanResample must accept,
// ResampledFrames of them. Output frame n is the input at time n / to_rate;
// beyond both ends the input is silence. Passes up to 90% of the lower
// Nyquist frequency within 0.01 dB and stops what lies above it by 100 dB.
// Runs on every core when there is enough to do.
std::vector<float> Resample(std::span<const float> samples, std::size_t channels,
                            std::uint32_t from_rate, std::uint32_t to_rate);

}  // namespace asrkit::preview
