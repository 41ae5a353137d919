// Pictures for the encoder's tests, made from fixed numbers: the generator's
// raw output is the same on every platform (its distributions are not), so
// the same picture comes out under Linux and under Windows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "rgba_image.h"

namespace asrkit::testing {

using preview::RgbaImage;

inline RgbaImage BlankImage(std::uint32_t width, std::uint32_t height) {
  RgbaImage image{width, height, {}};
  image.pixels.resize(std::size_t{width} * height * 4);
  return image;
}

inline std::uint8_t* PixelAt(RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  return &image.pixels[(std::size_t{y} * image.width + x) * 4];
}

// Like a photograph: smooth ramps of three colours with a little noise;
// alpha ramps from right to left when asked, opaque otherwise.
inline RgbaImage GradientWithNoise(std::uint32_t width, std::uint32_t height, bool alpha = false,
                                   std::uint32_t seed = 1) {
  RgbaImage image = BlankImage(width, height);
  std::mt19937 random(seed);
  const auto noisy = [&](std::uint32_t value) {
    const int v = static_cast<int>(value) + static_cast<int>(random() % 13) - 6;
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = PixelAt(image, x, y);
      p[0] = noisy(255 * x / std::max(width - 1, 1u));
      p[1] = noisy(255 * y / std::max(height - 1, 1u));
      p[2] = noisy(255 - 255 * (x + y) / std::max(width + height - 2, 1u));
      p[3] = alpha ? static_cast<std::uint8_t>(255 - 255 * x / std::max(width - 1, 1u)) : 255;
    }
  }
  return image;
}

// The same ramp in grey, for the luminance formats, with alpha as above.
inline RgbaImage GreyRamp(std::uint32_t width, std::uint32_t height, bool alpha = false) {
  RgbaImage image = GradientWithNoise(width, height, alpha);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i + 1] = image.pixels[i + 2] = image.pixels[i];
  }
  return image;
}

// Flat stripes of six colours, 7 pixels wide so that block edges do not
// follow them (a block holds two colours at most, as DXT can keep), under a
// disc of full alpha whose outside is transparent: hard edges in colour and
// in alpha.
inline RgbaImage FlatColoursWithHardAlpha(std::uint32_t width, std::uint32_t height) {
  static constexpr std::uint8_t kColours[6][3] = {{200, 30, 40},  {20, 160, 60}, {30, 50, 220},
                                                  {240, 230, 20}, {90, 90, 90},  {250, 250, 250}};
  RgbaImage image = BlankImage(width, height);
  const double cx = width / 2.0, cy = height / 2.0, r = std::min(width, height) * 0.45;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = PixelAt(image, x, y);
      const auto& colour = kColours[(x / 7) % 6];
      p[0] = colour[0], p[1] = colour[1], p[2] = colour[2];
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      p[3] = dx * dx + dy * dy <= r * r ? 255 : 0;
    }
  }
  return image;
}

// Four flat quadrants of colours every format keeps exactly: red, blue over
// green, white; or, for the grey formats, four greys. Whatever filter makes
// a smaller level, its pixels away from the middle lines keep their
// quadrant's colour.
inline RgbaImage Quadrants(std::uint32_t width, std::uint32_t height, bool grey = false) {
  static constexpr std::uint8_t kColours[2][4][3] = {
      {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}},
      {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}};
  RgbaImage image = BlankImage(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto& colour = kColours[grey][(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
      std::uint8_t* p = PixelAt(image, x, y);
      p[0] = colour[0], p[1] = colour[1], p[2] = colour[2], p[3] = 255;
    }
  }
  return image;
}

// Peak signal-to-noise ratio in dB over the channels [first, first + count),
// of the pixels whose source pixel `only` accepts; infinity when they are equal.
template <typename Only>
double Psnr(const RgbaImage& decoded, const RgbaImage& source, int first, int count, Only only) {
  const RgbaImage& a = decoded;
  const RgbaImage& b = source;
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
    if (!only(&b.pixels[i])) continue;
    for (int c = first; c < first + count; ++c) {
      const double d = double(a.pixels[i + c]) - double(b.pixels[i + c]);
      sum += d * d;
      ++n;
    }
  }
  if (sum == 0 || n == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

// Over the pixels that are not wholly transparent in the source, whose
// colour a DXT1 texture does not keep.
inline double ColourPsnr(const RgbaImage& decoded, const RgbaImage& source) {
  return Psnr(decoded, source, 0, 3, [](const std::uint8_t* p) { return p[3] != 0; });
}

// The largest difference of one channel between a decoded picture and its
// source; colours only where the source is not wholly transparent.
inline int MaxError(const RgbaImage& decoded, const RgbaImage& source, int channel) {
  int worst = 0;
  for (std::size_t i = 0; i < source.pixels.size(); i += 4) {
    if (channel < 3 && source.pixels[i + 3] == 0) continue;
    const std::size_t at = i + static_cast<std::size_t>(channel);
    worst = std::max(worst, std::abs(int{decoded.pixels[at]} - int{source.pixels[at]}));
  }
  return worst;
}

}  // namespace asrkit::testing
