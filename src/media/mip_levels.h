// The pictures of a texture's mip levels, made from one picture by a
// gamma-correct filter. Internal to the preview library: callers see
// EncodeTextureLike.
#pragma once

#include <cstdint>

#include "result.h"
#include "rgba_image.h"

namespace asrkit::preview {

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct ScaledImage {
  RgbaImage image;  // empty unless status is ok
  Status status;
};

// `image` scaled to `size`. Colours are filtered as light, not as sRGB numbers
// (sRGB to linear, filter, back), weighted by alpha so that transparent
// pixels lend no colour to their neighbours; alpha is filtered as it is.
// Mitchell's filter when shrinking, Catmull-Rom's when enlarging; the edges
// are clamped, since a texture need not tile.
ScaledImage ScaleImage(const RgbaImage& image, ImageSize size);

}  // namespace asrkit::preview
