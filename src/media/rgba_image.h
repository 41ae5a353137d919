// A decoded picture: 8-bit red, green, blue, alpha per pixel, rows top to
// bottom with no padding, as the window and the PNG writer both take it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace asrkit::preview {

// Leaves the bytes a resize adds as the system hands them out, so that a
// decoder writes each byte of a large picture once, from the thread that
// decodes it, instead of after a pass that zeroes them all on one thread.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using PixelBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

inline bool operator==(const PixelBytes& pixels, const std::vector<std::uint8_t>& bytes) {
  return std::equal(pixels.begin(), pixels.end(), bytes.begin(), bytes.end());
}

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelBytes pixels;  // width * height * 4 bytes

  bool empty() const { return pixels.empty(); }
};

}  // namespace asrkit::preview
