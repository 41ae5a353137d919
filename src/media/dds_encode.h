// A picture re-encoded in the layout of an existing DDS texture: the same
// header, pixel format, size and number of mip levels, so that it can take
// the texture's place wherever the texture was read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dds_header.h"
#include "result.h"
#include "rgba_image.h"

namespace asrkit::preview {

struct TextureEncodeOptions {
  // Scales a picture of another size to the texture's; without it such a
  // picture is refused.
  bool resize = false;
};

struct EncodedTexture {
  std::vector<std::uint8_t> bytes;  // the new DDS file; empty unless status is ok
  Status status;
  // Refused only because the picture's size is not the texture's: encoding
  // again with `resize` would scale it.
  bool size_differs = false;
};

// Ok when EncodeTextureLike can write textures of this header's layout: DXT1,
// DXT3, DXT5 or masks of 8 to 32 bits under the plain header; otherwise says
// which layout it is and why not (DX10 headers, other compressions, cube maps,
// volume textures, masks with gaps or overlaps).
Status EncodableStatus(const DdsHeader& header);

// `image` in the layout of the DDS file passed as `original`. Its header is
// copied byte for byte: size, format and mip count stay, so no field needs to
// change. The top level is `image`, scaled when `options.resize` asks; each
// level below is made from the one above by a gamma-correct filter, and every
// level is encoded in the header's format. Bytes after the last level are not
// written. DXT1 gets its 1-bit alpha when a pixel of the (scaled) picture has
// alpha below 128, whatever the header says of alpha, so that no pixel made
// transparent comes out opaque; an opaque picture is written in the
// four-colour mode throughout. The same picture and `original` give the same
// bytes on every platform.
EncodedTexture EncodeTextureLike(std::span<const std::uint8_t> original, const RgbaImage& image,
                                 const TextureEncodeOptions& options = {});

}  // namespace asrkit::preview
