// IMA ADPCM (Intel/DVI, as in WAVE files) and Microsoft ADPCM blocks to
// 16-bit samples. Internal to the preview library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace asrkit::preview {

// Frames that `bytes` of a block hold: a whole block's count, or for the
// start of one, the frames whose codes are all there.
std::size_t ImaFramesIn(std::size_t bytes, std::size_t channels);
std::size_t MsAdpcmFramesIn(std::size_t bytes, std::size_t channels);

// Decodes the frames `block` holds (whole or cut) into `out`, interleaved;
// `out` must have room for ImaFramesIn(block.size(), channels) frames.
// Returns the frames written.
std::size_t DecodeImaBlock(std::span<const std::uint8_t> block, std::size_t channels,
                           std::span<std::int16_t> out);

// The same for Microsoft ADPCM, with the format's predictor coefficients.
// Returns 0 when the block names a predictor the format does not have.
std::size_t DecodeMsAdpcmBlock(std::span<const std::uint8_t> block, std::size_t channels,
                               std::span<const std::array<std::int32_t, 2>> coefficients,
                               std::span<std::int16_t> out);

// The seven predictors every Microsoft ADPCM format starts with.
inline constexpr std::array<std::array<std::int32_t, 2>, 7> kMsAdpcmStandardCoefficients = {{
    {256, 0},
    {512, -256},
    {0, 0},
    {192, 64},
    {240, 0},
    {460, -208},
    {392, -232},
}};

}  // namespace asrkit::preview
