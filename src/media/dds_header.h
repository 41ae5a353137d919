// The facts of a DDS texture, read from its header with every field and size
// checked against the payload's bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "result.h"

namespace asrkit::preview {

// How the top level's pixels are stored; kOther is anything we cannot decode.
enum class DdsEncoding { kOther, kMasks, kDxt1, kDxt3, kDxt5 };

inline constexpr std::size_t kDdsHeaderSize = 128;        // "DDS " and the 124-byte header
inline constexpr std::size_t kDdsDx10HeaderSize = 20;     // follows when the FourCC is "DX10"
inline constexpr std::uint32_t kDdsMaxDimension = 32768;  // twice what Direct3D allows

struct DdsHeader {
  // What could be read; zero or empty where the payload ended first.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t mip_count = 0;
  std::string format;  // "DXT5", "A8R8G8B8", "L8", "DX10 BC7_UNORM", ...

  DdsEncoding encoding = DdsEncoding::kOther;
  // For kMasks: bits per pixel (8, 16, 24 or 32) and the red, green, blue and
  // alpha masks; luminance puts the red mask's value in all three colours.
  std::uint32_t bit_count = 0;
  std::array<std::uint32_t, 4> masks{};
  bool luminance = false;

  // Six faces, or a stack of slices, as the plain header's caps say; the
  // decoder shows the first face or slice alone.
  bool cube_map = false;
  bool volume = false;

  std::size_t data_offset = 0;     // where the top level starts
  std::size_t top_level_size = 0;  // its bytes; 0 for kOther

  // Ok when the header is whole, the sizes are sane and the top level lies
  // within the payload; otherwise says what is wrong.
  Status status;
};

DdsHeader ReadDdsHeader(std::span<const std::uint8_t> payload);

// Where one mip level's bytes lie; 64-bit so that no stated size can wrap.
struct DdsLevel {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t offset = 0;  // from the start of the payload
  std::uint64_t size = 0;
};

// The mip levels the header states, top level first: no more than halving
// down to 1 x 1 allows, whatever the count says. Whether each lies within the
// payload is the caller's check. Empty when the header is not ok or its
// format's layout is unknown (kOther).
std::vector<DdsLevel> DdsLevels(const DdsHeader& header);

// "Texture: 64 x 32, DXT5, 7 mip levels", with "?" for what could not be read.
std::string DdsFactsLine(const DdsHeader& header);

}  // namespace asrkit::preview
