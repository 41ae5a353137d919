/*
 * Decodes one mip level of a DDS payload into RGBA pixels. DecodeDds reads the header and stops
 * unless DecodableStatus allows it. It then takes the level's place from DdsLevels and checks that
 * the level's bytes lie inside the payload. Next it allocates 4 bytes per pixel and passes the
 * level's bytes to the mask decoder or the DXT decoder. Each failure returns early with the header
 * filled in and the image left empty.
 */
#include "dds_decode.h"

#include <new>
#include <string>
#include <vector>

#include "dxt_decode.h"
#include "mask_decode.h"

namespace asrkit::preview {

namespace {

std::string Bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

std::string Levels(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " mip level" : " mip levels");
}

}  // namespace

// A header error is passed on unchanged. Beyond that, only a kOther encoding is refused. Cube maps
// and volume textures are let through, and their first face or slice is decoded.
Status DecodableStatus(const DdsHeader& header) {
  if (!header.status.ok()) return header.status;
  if (header.encoding == DdsEncoding::kOther) {
    return {ErrorKind::kUnsupported, "cannot decode " + header.format};
  }
  return Status::Ok();
}

DdsImage DecodeDds(std::span<const std::uint8_t> payload, std::uint32_t level) {
  DdsImage result;
  result.header = ReadDdsHeader(payload);
  result.status = DecodableStatus(result.header);
  if (!result.status.ok()) return result;

  const DdsHeader& header = result.header;
  const std::vector<DdsLevel> levels = DdsLevels(header);
  // Levels count from 0, so for a texture with 7 levels, level 7 and above are refused.
  if (level >= levels.size()) {
    result.status = {ErrorKind::kOutOfRange, "mip level " + std::to_string(level) +
                                                 " does not exist: the texture has " +
                                                 Levels(levels.size())};
    return result;
  }
  const DdsLevel& place = levels[level];
  // The offset is compared with the payload size first, and the size with what remains after it,
  // so offset plus size is never computed and cannot wrap. ReadDdsHeader checked only the top
  // level, so a lower level can still lie past the end of the payload.
  if (place.offset > payload.size() || place.size > payload.size() - place.offset) {
    result.status = {ErrorKind::kMalformed,
                     "texture data cut short: mip level " + std::to_string(level) + " needs " +
                         Bytes(place.size) + " at offset " + std::to_string(place.offset) +
                         ", the payload holds " + Bytes(payload.size())};
    return result;
  }
  const auto data =
      payload.subspan(static_cast<std::size_t>(place.offset), static_cast<std::size_t>(place.size));

  RgbaImage& image = result.image;
  // The product is taken in 64 bits because the largest allowed level, 32768 x 32768 x 4, is
  // 4294967296 bytes and would wrap in 32 bits.
  const std::uint64_t pixel_bytes = std::uint64_t{place.width} * place.height * 4;
  // An allocation failure becomes a kTooLarge status rather than an exception thrown to the
  // caller.
  try {
    image.pixels.resize(static_cast<std::size_t>(pixel_bytes));
  } catch (const std::bad_alloc&) {
    result.status = {ErrorKind::kTooLarge, "no memory for the " + std::to_string(place.width) +
                                               " x " + std::to_string(place.height) +
                                               " pixels of mip level " + std::to_string(level) +
                                               " (" + Bytes(pixel_bytes) + ")"};
    return result;
  }
  // The size is set only after the allocation succeeds, so a failed decode leaves the image empty.
  image.width = place.width;
  image.height = place.height;
  if (header.encoding == DdsEncoding::kMasks) {
    DecodeMasks(header, data, image.width, image.height, image.pixels.data());
  } else {
    DecodeDxt(header.encoding, data, image.width, image.height, image.pixels.data());
  }
  return result;
}

}  // namespace asrkit::preview
