// A picture held in memory: rows of RGBA pixels, 8 bits each, top row
// first, no gap between rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolkit {

struct TRgba {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  std::uint8_t A = 0;
  friend bool operator==(const TRgba&, const TRgba&) = default;
};

struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width * Height * 4 bytes

  bool Empty() const { return Width <= 0 || Height <= 0; }
  TRgba Pixel(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                            static_cast<std::size_t>(x)) *
                           4;
    return {Pixels[at], Pixels[at + 1], Pixels[at + 2], Pixels[at + 3]};
  }
};

}  // namespace toolkit

using toolkit::TPicture;
using toolkit::TRgba;
