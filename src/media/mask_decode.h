// Uncompressed pixels to RGBA by their channel masks. Internal to the preview
// library: callers see DecodeDds.
#pragma once

#include <cstdint>
#include <span>

#include "dds_header.h"

namespace asrkit::preview {

// Decodes `width` x `height` pixels of one mip level into `out` (width *
// height * 4 bytes). `data` must hold width * height pixels of the header's
// bit count; channels without a mask are 0, alpha without one is 255.
void DecodeMasks(const DdsHeader& header, std::span<const std::uint8_t> data, std::uint32_t width,
                 std::uint32_t height, std::uint8_t* out);

}  // namespace asrkit::preview
