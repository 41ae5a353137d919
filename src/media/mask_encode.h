// RGBA pixels to uncompressed pixels by their channel masks, the reverse of
// DecodeMasks. Internal to the preview library: callers see EncodeTextureLike.
#pragma once

#include <cstdint>
#include <span>

#include "dds_header.h"
#include "result.h"
#include "rgba_image.h"

namespace asrkit::preview {

// Ok when every mask is one run of bits inside the pixel, no two overlap and
// at least one channel is there; otherwise which masks and why.
Status CheckMasks(const DdsHeader& header);

// Packs `image` into `out` (width * height pixels of the header's bit count,
// little-endian). Each channel is scaled to its mask's levels, rounded to the
// nearest; luminance is the Rec. 709 weighting of red, green and blue, so a
// grey picture keeps its values. Bits outside every mask are 0.
void EncodeMasks(const DdsHeader& header, const RgbaImage& image, std::span<std::uint8_t> out);

}  // namespace asrkit::preview
