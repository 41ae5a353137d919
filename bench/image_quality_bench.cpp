#include "image_quality_bench.h"

#include <squish.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dds_decode.h"
#include "dds_encode.h"

namespace asrkit::bench {

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
using preview::RgbaImage;

// A multiple of 4, so that 4 x 4 blocks tile every picture exactly with no partial blocks at the
// edges.
constexpr std::uint32_t kSide = 512;

// Every pixel is four bytes, R, G, B, A, and all of them start at zero.
RgbaImage Blank() {
  RgbaImage image{kSide, kSide, {}};
  image.pixels.resize(std::size_t{kSide} * kSide * 4);
  return image;
}

// Adding 0.5 before truncation rounds to the nearest value, and values outside 0..255 are held at
// the ends: 127.6 gives 128, -3 gives 0 and 300 gives 255.
std::uint8_t Clamp(double v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
}

// Smooth waves of colour under fine noise, as a photograph has; alpha a
// smooth ramp, for the formats that keep it.
RgbaImage Photograph() {
  RgbaImage image = Blank();
  // A fixed seed makes the noise, and so every table row, the same from run to run.
  std::mt19937 random(11);
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      // random() % 25 gives 0..24, so each call adds an integer from -12 to 12. R, G and B each
      // make their own call, so their noise differs.
      const auto noise = [&] { return static_cast<double>(random() % 25) - 12; };
      std::uint8_t* p = &image.pixels[(std::size_t{y} * kSide + x) * 4];
      p[0] = Clamp(128 + 100 * std::sin(x / 37.0 + y / 53.0) + noise());
      p[1] = Clamp(128 + 90 * std::sin(x / 23.0 - y / 41.0 + 1) + noise());
      p[2] = Clamp(128 + 80 * std::cos((x + y) / 61.0) + noise());
      // Alpha grows with the distance from the centre, from 0 there to about 254 in the corners,
      // where hypot gives 362.0 against 0.71 x 512 = 363.5.
      p[3] = Clamp(255.0 * std::hypot(x - kSide / 2.0, y - kSide / 2.0) / (kSide * 0.71));
    }
  }
  return image;
}

// Rectangles of eight flat colours, their edges off the block grid.
RgbaImage FlatColours() {
  static constexpr std::uint8_t kColours[8][3] = {{200, 30, 40},  {20, 160, 60}, {30, 50, 220},
                                                  {240, 230, 20}, {90, 90, 90},  {250, 250, 250},
                                                  {10, 10, 10},   {140, 60, 180}};
  RgbaImage image = Blank();
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      std::uint8_t* p = &image.pixels[(std::size_t{y} * kSide + x) * 4];
      // The rectangles are 19 wide and 13 tall, neither a multiple of 4, so their edges cut
      // through blocks. Each band of rows shifts the colour index by three: x 40, y 30 gives (2 +
      // 6) % 8 = colour 0.
      const auto& c = kColours[(x / 19 + 3 * (y / 13)) % 8];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
  }
  return image;
}

// The photograph's colours inside discs of full alpha on a transparent ground.
RgbaImage HardAlpha() {
  RgbaImage image = Photograph();
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      // The picture is split into 64-pixel cells, each holding a disc of radius 26 around its
      // centre at 31.5. Alpha is 255 inside the disc and 0 outside, with no soft edge.
      const double dx = (x % 64) - 31.5, dy = (y % 64) - 31.5;
      image.pixels[(std::size_t{y} * kSide + x) * 4 + 3] =
          dx * dx + dy * dy < 26.0 * 26.0 ? 255 : 0;
    }
  }
  return image;
}

// The image is taken by value, so the caller's picture keeps its alpha.
RgbaImage Opaque(RgbaImage image) {
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

void PutLE32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A texture layout: a FourCC, or masks of `bits` bits; libsquish's format
// for the compressed ones (0 for none: libsquish writes DXT alone).
struct Layout {
  const char* name;
  const char* four_cc;
  std::uint32_t bits;  // per pixel
  std::uint32_t masks[4];
  int squish;
};

// DDS pixel-format flags: a FourCC is present, RGB masks are present, or an alpha mask is present.
constexpr std::uint32_t kFourCc = 0x4, kRgb = 0x40, kAlphaPixels = 0x1;

// A one-level texture of the layout: its header, and room for its pixels.
Bytes Texture(const Layout& layout) {
  // The 128 bytes cover the "DDS " magic and its 124-byte header, followed by side x side x bits /
  // 8 bytes of pixels. DXT1 at 4 bits gives 131072 bytes; A8R8G8B8 at 32 bits gives 1 MiB.
  Bytes dds(128 + std::size_t{kSide} * kSide * layout.bits / 8);
  std::memcpy(dds.data(), "DDS ", 4);
  PutLE32(dds, 4, 124);
  PutLE32(dds, 8, 0x1007);
  PutLE32(dds, 12, kSide);
  PutLE32(dds, 16, kSide);
  PutLE32(dds, 28, 1);
  PutLE32(dds, 76, 32);
  if (layout.four_cc != nullptr) {
    PutLE32(dds, 80, kFourCc);
    std::memcpy(dds.data() + 84, layout.four_cc, 4);
  } else {
    // An uncompressed layout sets the alpha flag only when it has an alpha mask. Its bit count
    // goes at 88 and its masks at 92 to 104, in the order R, G, B, A.
    PutLE32(dds, 80, kRgb | (layout.masks[3] != 0 ? kAlphaPixels : 0));
    PutLE32(dds, 88, layout.bits);
    for (std::size_t i = 0; i < 4; ++i) PutLE32(dds, 92 + 4 * i, layout.masks[i]);
  }
  return dds;
}

// PSNR over the colours of the pixels the source does not hide (alpha 0),
// and over alpha.
struct Quality {
  double colour, alpha;
};

// PSNR is 10 log10(255² x count / squared error): a mean squared error of 1 gives 48.13 dB. No
// error at all gives infinity, which Cell prints as "exact".
double Db(double sum, double count) {
  return sum == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 * count / sum);
}

// Alpha error is summed over every pixel. Colour error only counts where the source alpha is not
// 0, and it is averaged over three channels per counted pixel.
Quality Measure(const RgbaImage& decoded, const RgbaImage& source) {
  double colour = 0, alpha = 0, pixels = 0;
  for (std::size_t i = 0; i < source.pixels.size(); i += 4) {
    const double da = double(decoded.pixels[i + 3]) - source.pixels[i + 3];
    alpha += da * da;
    if (source.pixels[i + 3] == 0) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      const double d = double(decoded.pixels[i + c]) - source.pixels[i + c];
      colour += d * d;
    }
    pixels += 1;
  }
  // If every source pixel had alpha 0, the colour sum would stay 0 and Db would report infinity.
  return {Db(colour, pixels * 3), Db(alpha, double(source.pixels.size() / 4))};
}

struct Result {
  Quality quality{};
  double ms = 0;
  bool ok = false;
};

// Only the encode is inside the clock; the decode and the measurement are not. Any failure returns
// a default Result, whose ok is false.
Result Ours(const RgbaImage& picture, const Bytes& texture) {
  const auto start = Clock::now();
  // The empty texture is passed as the layout to encode into.
  const auto encoded = preview::EncodeTextureLike(texture, picture);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!encoded.status.ok()) return {};
  const auto decoded = preview::DecodeDds(encoded.bytes);
  if (!decoded.status.ok()) return {};
  return {Measure(decoded.image, picture), ms, true};
}

// Cluster fit, with libsquish's default metric: uniform, as PSNR weighs.
Result Squish(const RgbaImage& picture, Bytes texture, int format) {
  const auto start = Clock::now();
  squish::CompressImage(picture.pixels.data(), kSide, kSide, texture.data() + 128,
                        format | squish::kColourClusterFit);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const auto decoded = preview::DecodeDds(texture);
  if (!decoded.status.ok()) return {};
  return {Measure(decoded.image, picture), ms, true};
}

// With 16 bytes, any PSNR fits, as do the times seen here.
std::string Cell(double value, int decimals = 2) {
  char text[16];
  if (std::isinf(value)) return "exact";
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

int RunImageQualityBench() {
  struct Picture {
    const char* name;
    RgbaImage pixels;
    // Set only where alpha is a smooth ramp; a one-bit alpha layout then receives the picture
    // opaque.
    bool smooth_alpha;
  };
  const Picture pictures[] = {{"photograph", Photograph(), true},
                              {"flat colours", FlatColours(), false},
                              {"hard alpha", HardAlpha(), false}};
  // A squish value of 0 marks a layout libsquish cannot write; those rows get no libsquish
  // columns.
  const Layout layouts[] = {
      {"DXT1", "DXT1", 4, {}, squish::kDxt1},
      {"DXT3", "DXT3", 8, {}, squish::kDxt3},
      {"DXT5", "DXT5", 8, {}, squish::kDxt5},
      {"R5G6B5", nullptr, 16, {0xF800, 0x07E0, 0x001F, 0}, 0},
      {"A1R5G5B5", nullptr, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0},
      {"A4R4G4B4", nullptr, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0},
      {"A8R8G8B8", nullptr, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0},
  };

  std::printf(
      "\nTexture encoding, %u x %u, PSNR in dB against the picture (colour over the pixels "
      "it does not hide, alpha over all), decoded by DecodeDds; time of one encode\n",
      kSide, kSide);
  std::printf("| %-13s | %-8s | %11s | %11s | %10s | %10s | %8s | %9s |\n", "picture", "layout",
              "colour ours", "libsquish", "alpha ours", "libsquish", "ours ms", "squish ms");
  bool ok = true;
  for (const Picture& picture : pictures) {
    for (const Layout& layout : layouts) {
      // DXT1 and A1R5G5B5 keep only 1-bit alpha: a smooth ramp would cut
      // holes in the picture, so it is encoded opaque there, as it is where
      // the layout has no alpha at all.
      const bool no_alpha = layout.four_cc == nullptr && layout.masks[3] == 0;
      const bool one_bit = layout.squish == squish::kDxt1 || layout.masks[3] == 0x8000;
      // The hard-alpha picture keeps its alpha even in the one-bit layouts, because its alpha is
      // only 0 or 255.
      const RgbaImage source =
          no_alpha || (one_bit && picture.smooth_alpha) ? Opaque(picture.pixels) : picture.pixels;
      // Both encoders start from the same empty texture of this layout.
      const Bytes texture = Texture(layout);
      const Result ours = Ours(source, texture);
      ok = ok && ours.ok;
      std::string colour = "-", alpha = "-", ms = "-";
      if (layout.squish != 0) {
        const Result theirs = Squish(source, texture, layout.squish);
        ok = ok && theirs.ok;
        colour = Cell(theirs.quality.colour);
        alpha = Cell(theirs.quality.alpha);
        ms = Cell(theirs.ms, 1);
      }
      std::printf("| %-13s | %-8s | %11s | %11s | %10s | %10s | %8s | %9s |\n", picture.name,
                  layout.name, Cell(ours.quality.colour).c_str(), colour.c_str(),
                  Cell(ours.quality.alpha).c_str(), alpha.c_str(), Cell(ours.ms, 1).c_str(),
                  ms.c_str());
    }
  }
  std::printf("Ours encodes rows of blocks on every core; libsquish on one.\n");
  return ok ? 0 : 1;
}

}  // namespace asrkit::bench
