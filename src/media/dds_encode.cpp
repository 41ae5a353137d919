/*
 * Re-encodes an RGBA picture into the layout of an existing DDS file. EncodableStatus decides
 * whether that layout can be written. EncodeTextureLike then checks the picture, the sizes and the
 * total byte count, and copies the original header bytes. It walks the levels from DdsLevels top
 * first, scaling from the previous level whenever the size changes, and encodes each level into
 * its own slice of the output. On any failure the bytes are left empty and the status says why.
 */
#include "dds_encode.h"

#include <limits>
#include <new>
#include <string>

#include "dxt_encode.h"
#include "image_file.h"
#include "mask_encode.h"
#include "mip_levels.h"

namespace asrkit::preview {

namespace {

std::string SizeText(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

Status Unsupported(std::string message) { return {ErrorKind::kUnsupported, std::move(message)}; }

}  // namespace

// The checks run in a fixed order: header errors first, then the DX10 extension (data_offset
// differs from 128 only when that extension is present), then cube maps, volume textures and
// finally the encoding. Whether a mask layout can be written is left to CheckMasks.
Status EncodableStatus(const DdsHeader& header) {
  if (!header.status.ok()) return header.status;
  if (header.data_offset != kDdsHeaderSize) {
    return Unsupported("cannot encode textures with a DX10 header (" + header.format + ")");
  }
  if (header.cube_map) return Unsupported("cannot encode cube maps");
  if (header.volume) return Unsupported("cannot encode volume textures");
  switch (header.encoding) {
    case DdsEncoding::kDxt1:
    case DdsEncoding::kDxt3:
    case DdsEncoding::kDxt5:
      return Status::Ok();
    case DdsEncoding::kMasks:
      return CheckMasks(header);
    case DdsEncoding::kOther:
      break;
  }
  return Unsupported("cannot encode " + header.format + " textures");
}

EncodedTexture EncodeTextureLike(std::span<const std::uint8_t> original, const RgbaImage& image,
                                 const TextureEncodeOptions& options) {
  EncodedTexture result;
  const DdsHeader header = ReadDdsHeader(original);
  if (result.status = EncodableStatus(header); !result.status.ok()) return result;
  // The pixel buffer must hold exactly 4 bytes per pixel; for example, a 3 x 2 picture needs 24
  // bytes.
  if (image.empty() || image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    result.status = {ErrorKind::kMalformed, "no picture to encode"};
    return result;
  }
  const ImageSize size{header.width, header.height};
  const bool same_size = image.width == size.width && image.height == size.height;
  // This is the only refusal that sets size_differs, so a caller can tell it apart from the others
  // and try again with resize.
  if (!same_size && !options.resize) {
    result.size_differs = true;
    result.status = Unsupported("the image is " + SizeText(image.width, image.height) +
                                " pixels, the texture " + SizeText(size.width, size.height));
    return result;
  }
  // The limit is applied to the texture's size, which the output takes whatever size the picture
  // has.
  if (std::uint64_t{size.width} * size.height > kMaxImagePixels) {
    result.status = {ErrorKind::kTooLarge, "cannot encode a texture of " +
                                               SizeText(size.width, size.height) +
                                               " pixels: more than a picture may have"};
    return result;
  }
  const std::vector<DdsLevel> levels = DdsLevels(header);
  // The header is ok and its encoding is not kOther, so there is at least one level. The total is
  // where the last level ends, and any bytes the original holds after that point are dropped.
  const std::uint64_t total = levels.back().offset + levels.back().size;
  // The limit is 2147483647 bytes, the largest int32 value.
  if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    result.status = {ErrorKind::kTooLarge, "the texture would take " + std::to_string(total) +
                                               " bytes: a chunk holds less than 2 GiB"};
    return result;
  }

  try {
    result.bytes.resize(static_cast<std::size_t>(total));
    // Copies the first data_offset bytes of the original, which is the 128-byte header. The
    // original has that many bytes because its header read ok, and the total is at least that
    // large because the levels start at data_offset.
    std::copy(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(header.data_offset),
              result.bytes.begin());
    // The top level is the picture, scaled when it must be; each level below
    // is made from the one above.
    ScaledImage scaled;
    const RgbaImage* pixels = &image;
    // Stays opaque unless the top level turns out to have a transparent pixel.
    Dxt1Alpha dxt1_alpha = Dxt1Alpha::kOpaque;
    for (const DdsLevel& level : levels) {
      // The top level is scaled only when the picture's size differs from the texture's. Each
      // later level is scaled from the image used for the level before it, not from the original
      // picture.
      if (level.width != pixels->width || level.height != pixels->height) {
        scaled = ScaleImage(*pixels, {level.width, level.height});
        if (!scaled.status.ok()) {
          result.bytes.clear();
          result.status = std::move(scaled.status);
          return result;
        }
        pixels = &scaled.image;
      }
      // The top level decides, so that a filter's overshoot in a smaller
      // level cannot make an opaque picture transparent there.
      if (&level == &levels.front() && HasTransparentPixels(*pixels)) {
        dxt1_alpha = Dxt1Alpha::kOneBit;
      }
      // This slice always lies inside the output, because the output's size was set to where the
      // last level ends.
      const auto out = std::span(result.bytes)
                           .subspan(static_cast<std::size_t>(level.offset),
                                    static_cast<std::size_t>(level.size));
      if (header.encoding == DdsEncoding::kMasks) {
        EncodeMasks(header, *pixels, out);
      } else {
        EncodeDxt(header.encoding, *pixels, dxt1_alpha, out);
      }
    }
  } catch (const std::bad_alloc&) {
    result.bytes.clear();
    result.status = {ErrorKind::kTooLarge, "no memory to encode the texture of " +
                                               SizeText(size.width, size.height) + " pixels"};
  }
  return result;
}

}  // namespace asrkit::preview
