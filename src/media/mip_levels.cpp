/*
 * Scales an RGBA8 picture to a given size with stb_image_resize. A failed allocation or a failed
 * resize becomes a kTooLarge status with an empty image.
 */
#include "mip_levels.h"

#include <cstdlib>
#include <new>
#include <string>

// Static, so that no other copy of the resizer in a program can clash with ours.
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace asrkit::preview {

namespace {

Status NoMemory(ImageSize size) {
  return {ErrorKind::kTooLarge, "no memory to scale the image to " + std::to_string(size.width) +
                                    " x " + std::to_string(size.height) + " pixels"};
}

}  // namespace

ScaledImage ScaleImage(const RgbaImage& image, ImageSize size) {
  ScaledImage result;
  try {
    // The output is allocated up front at four bytes a pixel, so a size too large for memory is
    // reported as a status instead of escaping as an exception.
    result.image.pixels.resize(std::size_t{size.width} * size.height * 4);
  } catch (const std::bad_alloc&) {
    result.status = NoMemory(size);
    return result;
  }
  result.image.width = size.width;
  result.image.height = size.height;
  // Four channels with alpha at index 3 and strides of 0, meaning tightly packed rows. The sRGB
  // colour space makes the filter work on linear light.
  const int done = stbir_resize_uint8_generic(
      image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 0,
      result.image.pixels.data(), static_cast<int>(size.width), static_cast<int>(size.height), 0, 4,
      3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_SRGB, nullptr);
  if (done == 0) {
    result.image = {};
    result.status = NoMemory(size);
  }
  return result;
}

}  // namespace asrkit::preview
