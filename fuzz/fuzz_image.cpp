// The picture readers behind import-image: any bytes as a PNG, TGA or BMP
// file, and a picture that decodes re-encoded into small textures of two
// layouts, scaled to their size. Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dds_decode.h"
#include "dds_encode.h"
#include "image_file.h"

namespace {

// Enough for every form the readers know (interlacing, palettes, runs);
// few enough that the scaler's passes leave the time to the readers.
constexpr std::uint64_t kMaxPixels = 1 << 12;

void PutLE32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 12 x 6 texture with its four levels: DXT1, or 24-bit masks.
std::vector<std::uint8_t> Texture(bool dxt1) {
  std::vector<std::uint8_t> dds(128 + 12 * 6 * 3 * 2, 0);
  dds[0] = 'D', dds[1] = 'D', dds[2] = 'S', dds[3] = ' ';
  PutLE32(dds, 4, 124);
  PutLE32(dds, 8, 0x21007);
  PutLE32(dds, 12, 6);
  PutLE32(dds, 16, 12);
  PutLE32(dds, 28, 4);
  PutLE32(dds, 76, 32);
  if (dxt1) {
    PutLE32(dds, 80, 0x4);
    dds[84] = 'D', dds[85] = 'X', dds[86] = 'T', dds[87] = '1';
  } else {
    PutLE32(dds, 80, 0x40);
    PutLE32(dds, 88, 24);
    PutLE32(dds, 92, 0xFF0000);
    PutLE32(dds, 96, 0xFF00);
    PutLE32(dds, 100, 0xFF);
  }
  return dds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace asrkit::preview;
  const LoadedImage loaded = DecodeImage(std::span(data, size), "fuzz", kMaxPixels);
  if (!loaded.status.ok()) {
    if (!loaded.image.empty()) __builtin_trap();  // pixels only with an ok status
    return 0;
  }
  const RgbaImage& image = loaded.image;
  if (image.width == 0 || image.height == 0) __builtin_trap();
  if (std::uint64_t{image.width} * image.height > kMaxPixels) __builtin_trap();
  if (image.pixels.size() != std::size_t{image.width} * image.height * 4) __builtin_trap();

  for (const bool dxt1 : {true, false}) {
    const std::vector<std::uint8_t> original = Texture(dxt1);
    const EncodedTexture encoded = EncodeTextureLike(original, image, {.resize = true});
    if (!encoded.status.ok()) __builtin_trap();
    for (std::uint32_t level = 0; level < 4; ++level) {
      if (!DecodeDds(encoded.bytes, level).status.ok()) __builtin_trap();
    }
  }
  return 0;
}
