// Which channels of a texture are shown: all four over the checkerboard, the
// colours alone, or the alpha alone as grey. Plain C++, so that every window
// port shows them alike.
#pragma once

#include "rgba_image.h"

namespace gui_preview {

enum class Channels {
  kRgba,   // as decoded; the view shows alpha over a checkerboard
  kRgb,    // the colours, opaque
  kAlpha,  // the alpha as grey, opaque
};

// The pixels that show `channels` of `image`, of the same size.
asrkit::preview::RgbaImage ShowChannels(const asrkit::preview::RgbaImage& image, Channels channels);

}  // namespace gui_preview
