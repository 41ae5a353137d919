// Samples scaled to -1..1 written back in the layouts of whole bytes a
// sample (PCM, IEEE float, u-law, A-law): the inverse of ConvertSamples.
// Internal to the preview library.
#pragma once

#include <cstdint>
#include <span>

#include "riff_wave.h"

namespace asrkit::preview {

// Writes `in` as samples of `sample_bytes` bytes each to `out`, which must
// have room for in.size() * sample_bytes bytes. PCM keeps `bits` of precision
// (the top bits of its bytes, the rest zero), rounded and clipped; at 8 bits
// or fewer it is dithered (triangular, one step wide) unless every sample
// already lies on a step, so that a sound of that depth goes through
// unchanged. u-law and A-law take the code that decodes nearest to each
// sample. The dither is the same numbers on every platform.
void EncodeSamples(WaveEncoding encoding, std::uint32_t sample_bytes, std::uint32_t bits,
                   std::span<const float> in, std::uint8_t* out);

}  // namespace asrkit::preview
