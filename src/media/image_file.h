// Pictures from PNG, TGA and BMP files as RGBA pixels, for replacing a
// texture. The reader is compiled in, so every platform reads the same pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "result.h"
#include "rgba_image.h"

namespace asrkit::preview {

// More pixels than the largest texture Direct3D allows (16384 x 16384) are
// refused before anything is decoded: four bytes each, they would already
// take 1 GiB.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{16384} * 16384;

struct LoadedImage {
  RgbaImage image;  // empty unless status is ok
  Status status;
};

// Decodes a PNG, TGA or BMP file held in memory, every pixel made RGBA
// (grey, palette, 16-bit and alpha-less pictures included). `name` is what
// the messages call it. A picture of more than `max_pixels` pixels is refused.
LoadedImage DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name,
                        std::uint64_t max_pixels = kMaxImagePixels);

// Reads the file at `path` (UTF-8, as every path in the core) and decodes it.
LoadedImage LoadImageFile(const std::string& path);

}  // namespace asrkit::preview
