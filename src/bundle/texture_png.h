// The PNG that stands beside a texture's DDS file in an unpacked folder, for
// those who edit textures as pictures: unpack --png writes it, and pack
// encodes it back into the texture's own layout once it was edited.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace asrkit {

inline constexpr std::string_view kTextureExtension = ".dds";
inline constexpr std::string_view kPngExtension = ".png";

// "tex/rock.png" for "tex/rock.dds"; empty when `file` does not end in ".dds".
std::string PngBeside(std::string_view file);

struct TexturePng {
  std::vector<std::uint8_t> bytes;  // the PNG file; empty unless status is ok
  Status status;                    // why the texture gets no PNG
};

// The top level of the DDS texture `dds` as a PNG file, for a texture whose
// layout an edited picture can be encoded back into (as import-image
// encodes); otherwise why not.
TexturePng MakeTexturePng(std::span<const std::uint8_t> dds);

struct TextureFromPng {
  std::vector<std::uint8_t> dds;  // the new DDS file; empty unless status is ok
  Status status;
};

// The PNG file `png` encoded as import-image encodes a picture, in the layout
// of the DDS file `texture`: its format, size and mip levels under its
// header. A picture of another size is refused with both sizes. Messages name
// the picture by `png_path`.
TextureFromPng EncodeTexturePng(std::span<const std::uint8_t> png, const std::string& png_path,
                                std::span<const std::uint8_t> texture);

}  // namespace asrkit
