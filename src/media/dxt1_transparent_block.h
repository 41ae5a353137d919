// DXT1 blocks that hold transparent pixels, which stb_dxt cannot write.
// Internal to the preview library: callers see EncodeTextureLike.
#pragma once

#include <cstdint>
#include <span>

namespace asrkit::preview {

// Pixels whose alpha is below this are transparent in a DXT1 texture with
// 1-bit alpha, the rest opaque.
inline constexpr std::uint8_t kDxt1AlphaThreshold = 128;

// Writes the 8 bytes of a DXT1 block in its three-colour mode (first colour
// not above the second): index 3 for the pixels with alpha below 128, which
// decode as transparent black, and for the others the nearest of the two
// end colours and their midpoint, the ends fitted to those pixels alone.
// `pixels` holds 4 rows of 4 RGBA pixels.
void EncodeDxt1TransparentBlock(std::span<const std::uint8_t, 64> pixels,
                                std::span<std::uint8_t, 8> block);

}  // namespace asrkit::preview
