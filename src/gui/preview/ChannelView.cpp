/*
 * Copies a decoded RGBA image with only the chosen channels shown, leaving the input untouched:
 * colours with alpha forced opaque, or alpha copied into red, green and blue as grey.
 */
#include "ChannelView.h"

#include <cstddef>

namespace gui_preview {

asrkit::preview::RgbaImage ShowChannels(const asrkit::preview::RgbaImage& image,
                                        Channels channels) {
  asrkit::preview::RgbaImage out = image;
  auto& pixels = out.pixels;
  switch (channels) {
    case Channels::kRgba:
      break;
    case Channels::kRgb:
      for (std::size_t at = 3; at < pixels.size(); at += 4) pixels[at] = 0xFF;
      break;
    case Channels::kAlpha:
      // Stops before any trailing bytes that do not make a whole pixel.
      for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
        pixels[at] = pixels[at + 1] = pixels[at + 2] = pixels[at + 3];
        pixels[at + 3] = 0xFF;
      }
      break;
  }
  return out;
}

}  // namespace gui_preview
