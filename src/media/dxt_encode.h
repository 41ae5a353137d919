// RGBA pixels to DXT1, DXT3 and DXT5 blocks. Internal to the preview library:
// callers see EncodeTextureLike.
#pragma once

#include <cstdint>
#include <span>

#include "dds_header.h"
#include "rgba_image.h"

namespace asrkit::preview {

// How DXT1 treats alpha: kOpaque writes every block in the four-colour mode
// and ignores alpha; kOneBit writes the blocks that hold a pixel of alpha
// below 128 in the three-colour mode, those pixels transparent.
enum class Dxt1Alpha { kOpaque, kOneBit };

// Encodes `image` into `blocks`, which must hold its whole blocks (as
// DdsLevels sizes a level). Blocks cut by the right or bottom edge repeat the
// last column and row. Colour blocks come from stb_dxt in its high-quality
// mode, DXT5's alpha too; DXT3's 4-bit alpha is rounded to the nearest.
void EncodeDxt(DdsEncoding encoding, const RgbaImage& image, Dxt1Alpha dxt1_alpha,
               std::span<std::uint8_t> blocks);

// True when some pixel's alpha is below 128: DXT1 then needs its 1-bit alpha.
bool HasTransparentPixels(const RgbaImage& image);

}  // namespace asrkit::preview
