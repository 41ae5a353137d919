// Samples stored a whole number of bytes each (PCM, IEEE float, u-law,
// A-law) to floats. Internal to the preview library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "riff_wave.h"

namespace asrkit::preview {

// Converts `count` samples of `sample_bytes` bytes each, scaled to -1..1 the
// way libsndfile scales them: integers by the power of two of their full
// width (8-bit PCM is unsigned), floats as they are.
void ConvertSamples(WaveEncoding encoding, std::uint32_t sample_bytes, const std::uint8_t* in,
                    std::size_t count, float* out);

// A 16-bit sample on the same scale.
constexpr float ScaleSample16(std::int16_t sample) { return sample * (1.0f / 32768.0f); }

}  // namespace asrkit::preview
