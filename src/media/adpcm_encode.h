// Samples to IMA ADPCM and Microsoft ADPCM blocks, the inverse of
// DecodeImaBlock and DecodeMsAdpcmBlock. Each block stands alone, so blocks
// can be encoded in any order or at the same time. Internal to the preview
// library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace asrkit::preview {

// Encodes the frames `samples` holds (interleaved, scaled to -1..1; exactly
// the block's ImaFramesIn(block.size(), channels) frames) into `block`. Each
// code is chosen by weighing it with the codes the next samples would then
// take, rather than by the sample at hand alone, and each channel's first
// step is the one that serves the block's start best.
void EncodeImaBlock(std::span<const float> samples, std::size_t channels,
                    std::span<std::uint8_t> block);

// The same for Microsoft ADPCM: each channel takes the predictor of
// `coefficients` (the first 256 at most, as a block can name no more) and
// the first step that encode the block with the least error.
void EncodeMsAdpcmBlock(std::span<const float> samples, std::size_t channels,
                        std::span<const std::array<std::int32_t, 2>> coefficients,
                        std::span<std::uint8_t> block);

}  // namespace asrkit::preview
