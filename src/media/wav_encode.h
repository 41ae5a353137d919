// Samples written as the data of a RIFF WAVE sound in a layout read from
// another sound: the inverse of WavSamples, for every encoding it decodes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "riff_wave.h"

namespace asrkit::preview {

// Bytes the data of `frames` frames takes in `layout`. The ADPCM codecs take
// whole blocks, as players expect, so the last block is filled out with
// silence.
std::uint64_t EncodedDataSize(const WaveLayout& layout, std::uint64_t frames);

// `samples` (interleaved, layout.channels a frame, scaled to -1..1) as the
// data bytes of `layout`, whose status must be ok and encoding not kOther.
// The same bytes on every platform and with any number of threads.
std::vector<std::uint8_t> EncodeWaveData(const WaveLayout& layout, std::span<const float> samples);

}  // namespace asrkit::preview
