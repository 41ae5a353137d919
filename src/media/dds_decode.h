// One mip level of a DDS texture as RGBA pixels: uncompressed formats by
// their channel masks, DXT1, DXT3 and DXT5 by our own block decoder.
#pragma once

#include <cstdint>
#include <span>

#include "dds_header.h"
#include "result.h"
#include "rgba_image.h"

namespace asrkit::preview {

struct DdsImage {
  DdsHeader header;  // the facts, also when nothing could be decoded
  RgbaImage image;   // empty unless status is ok; the level's own size
  // kMalformed as the header says or when the level lies past the payload's
  // end, kOutOfRange for a level the texture does not have, kUnsupported for
  // a format we cannot decode, kTooLarge when the pixels do not fit in memory.
  Status status;
};

// Level 0 is the top level; DdsLevels(header) lists the levels there are.
DdsImage DecodeDds(std::span<const std::uint8_t> payload, std::uint32_t level = 0);

// Ok when DecodeDds would give pixels of the top level for this header; else why not.
Status DecodableStatus(const DdsHeader& header);

}  // namespace asrkit::preview
