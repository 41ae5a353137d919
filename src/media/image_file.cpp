#include "image_file.h"

#include <cstddef>
#include <cstdlib>
#include <limits>

namespace asrkit::preview {
namespace {

// stb_image trusts the lengths a file states: a PNG chunk's length or a zlib
// stream can make it grow a buffer to gigabytes for a picture of a few
// pixels. Each decode gives its own limit on any one allocation, from the
// size the file states (see AllocationLimit); stb takes a refused one as
// out of memory and fails cleanly.
thread_local std::size_t allocation_limit = std::numeric_limits<std::size_t>::max();
thread_local bool allocation_refused = false;

void* LimitedMalloc(std::size_t size) {
  if (size > allocation_limit) {
    allocation_refused = true;
    return nullptr;
  }
  return std::malloc(size);
}

void* LimitedRealloc(void* pointer, std::size_t size) {
  if (size > allocation_limit) {
    allocation_refused = true;
    return nullptr;
  }
  return std::realloc(pointer, size);
}

}  // namespace
}  // namespace asrkit::preview

#define STBI_MALLOC(size) asrkit::preview::LimitedMalloc(size)
#define STBI_REALLOC(pointer, size) asrkit::preview::LimitedRealloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)

// Static, so that no other copy of the reader in a program can clash with
// ours; the three formats a texture is made from, read from memory only.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "file_io.h"

namespace asrkit::preview {

namespace {

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// The most any one buffer needs for a picture of this many pixels and rows
// from a file of this size: the pixels at 16 bits in up to four channels,
// held twice where stb doubles a buffer as it grows; the compressed data,
// which stb gathers from a PNG's chunks, twice too; and room for palettes.
std::size_t AllocationLimit(std::size_t file_size, std::uint64_t pixels, std::uint64_t rows) {
  const std::uint64_t limit = 2 * std::uint64_t{file_size} + 16 * pixels + 2 * rows + (1u << 20);
  return limit > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                         : static_cast<std::size_t>(limit);
}

// Sets the limit for the decode on this thread and lifts it again.
class AllocationLimitScope {
 public:
  explicit AllocationLimitScope(std::size_t limit) {
    allocation_limit = limit;
    allocation_refused = false;
  }
  ~AllocationLimitScope() {
    allocation_limit = std::numeric_limits<std::size_t>::max();
    allocation_refused = false;
  }
  AllocationLimitScope(const AllocationLimitScope&) = delete;
  AllocationLimitScope& operator=(const AllocationLimitScope&) = delete;
};

Status CannotDecode(const std::string& name) {
  if (allocation_refused) {
    return {ErrorKind::kMalformed,
            "Cannot decode the image (it holds more data than its size needs): " + name};
  }
  const char* reason = stbi_failure_reason();
  return {ErrorKind::kMalformed, std::string("Cannot decode the image (") +
                                     (reason != nullptr ? reason : "unknown reason") +
                                     "): " + name};
}

}  // namespace

LoadedImage DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name,
                        std::uint64_t max_pixels) {
  LoadedImage result;
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    result.status = {ErrorKind::kTooLarge, "The image file is 2 GiB or more: " + name};
    return result;
  }
  const int length = static_cast<int>(bytes.size());
  // The size first, so that a picture too large is refused before its pixels
  // are allocated.
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
    result.status = CannotDecode(name);
    return result;
  }
  const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
  if (width <= 0 || height <= 0 || pixels > max_pixels) {
    result.status = {ErrorKind::kTooLarge, "The image is " + std::to_string(width) + " x " +
                                               std::to_string(height) + " pixels, more than " +
                                               std::to_string(max_pixels) +
                                               " pixels can be read: " + name};
    return result;
  }
  const AllocationLimitScope limit(AllocationLimit(bytes.size(), pixels, std::uint64_t(height)));
  const std::unique_ptr<stbi_uc, StbFree> decoded(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
  if (!decoded) {
    result.status = CannotDecode(name);
    return result;
  }
  const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
  try {
    result.image.pixels.assign(decoded.get(), decoded.get() + size);
  } catch (const std::bad_alloc&) {
    result.status = {ErrorKind::kTooLarge, "No memory for the pixels of the image: " + name};
    return result;
  }
  result.image.width = static_cast<std::uint32_t>(width);
  result.image.height = static_cast<std::uint32_t>(height);
  return result;
}

LoadedImage LoadImageFile(const std::string& path) {
  LoadedImage result;
  InputFile file;
  if (result.status = file.Open(path); !result.status.ok()) return result;
  const std::int64_t size = file.Size();
  if (size < 0) {
    result.status = {ErrorKind::kCannotOpen, "Cannot find the size of " + path};
    return result;
  }
  if (size > std::numeric_limits<int>::max()) {
    result.status = {ErrorKind::kTooLarge, "The image file is 2 GiB or more: " + path};
    return result;
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    result.status = {ErrorKind::kTooLarge, "No memory to read the image: " + path};
    return result;
  }
  const std::int64_t read = file.Read(bytes);
  if (read != size) {
    result.status = {ErrorKind::kShortRead, "Read " + std::to_string(read < 0 ? 0 : read) + " of " +
                                                std::to_string(size) +
                                                " bytes of the image: " + path};
    return result;
  }
  return DecodeImage(bytes, path);
}

}  // namespace asrkit::preview
