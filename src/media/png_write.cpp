#include "png_write.h"

// Static, so that no other copy of the encoder in a program can clash with ours.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstdint>
#include <new>

#include "file_io.h"

namespace asrkit::preview {

namespace {

// The encoder counts bytes in int and doubles its output buffer as it grows,
// so the filtered rows (a filter byte and four bytes a pixel) must stay well
// below 2 GiB: this lets even data that does not compress at all through.
constexpr std::uint64_t kMaxFilteredBytes = 0x30000000;

struct Output {
  std::vector<std::uint8_t>& bytes;
  bool out_of_memory = false;
};

// Called from inside the encoder, which must not be unwound: it would leak.
void Append(void* context, void* data, int size) {
  auto& output = *static_cast<Output*>(context);
  const auto* from = static_cast<const std::uint8_t*>(data);
  try {
    output.bytes.insert(output.bytes.end(), from, from + size);
  } catch (const std::bad_alloc&) {
    output.out_of_memory = true;
  }
}

}  // namespace

PngBytes EncodePng(const RgbaImage& image) {
  PngBytes result;
  const std::uint64_t stride = std::uint64_t{image.width} * 4;
  if (image.width == 0 || image.height == 0) {
    result.status = {ErrorKind::kMalformed, "no picture to write as PNG"};
    return result;
  }
  if ((stride + 1) * image.height > kMaxFilteredBytes) {
    result.status = {ErrorKind::kTooLarge, "a picture of " + std::to_string(image.width) + " x " +
                                               std::to_string(image.height) +
                                               " pixels is too large to write as PNG"};
    return result;
  }
  if (image.pixels.size() != stride * image.height) {
    result.status = {ErrorKind::kMalformed, "no picture to write as PNG"};
    return result;
  }
  Output output{result.bytes};
  const int written = stbi_write_png_to_func(&Append, &output, static_cast<int>(image.width),
                                             static_cast<int>(image.height), 4, image.pixels.data(),
                                             static_cast<int>(stride));
  if (written == 0 || output.out_of_memory) {
    result.bytes.clear();
    result.status = {ErrorKind::kTooLarge, "no memory to encode the PNG"};
  }
  return result;
}

Status WritePng(const RgbaImage& image, const std::string& path) {
  const PngBytes png = EncodePng(image);
  if (!png.status.ok()) return png.status;
  return WriteWholeFile(path, png.bytes);
}

}  // namespace asrkit::preview
