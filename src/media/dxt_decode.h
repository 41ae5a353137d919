// DXT1, DXT3 and DXT5 blocks to RGBA pixels. Internal to the preview library:
// callers see DecodeDds.
#pragma once

#include <cstdint>
#include <span>

#include "dds_header.h"

namespace asrkit::preview {

// Which block decoder: the SSSE3 one where the processor has it, or the
// portable one that every processor runs (and that the tests check too).
enum class DxtPath { kFastest, kPortable };

// Decodes `width` x `height` pixels of one mip level into `out` (width *
// height * 4 bytes, rows top to bottom). `blocks` must hold the level's whole
// blocks, as DdsLevels gives its size; blocks cut by the right or bottom edge
// write only their pixels inside the picture. Every byte of `out` is written.
void DecodeDxt(DdsEncoding encoding, std::span<const std::uint8_t> blocks, std::uint32_t width,
               std::uint32_t height, std::uint8_t* out, DxtPath path = DxtPath::kFastest);

}  // namespace asrkit::preview
