// Inflating the blocks of an AsuraZbb: the file is read front to back on the
// calling thread, and the blocks inflate on every core, each into its place
// in the image.
#pragma once

#include <cstdint>
#include <span>

#include "result.h"

namespace asrkit {

class BufferedInput;

struct ZbbBlocks {
  Status status;
  std::int32_t first_block = 0;  // the first block's uncompressed size
  std::int32_t count = 0;
};

// Reads blocks from `in` until the image is full. Refuses a block whose
// sizes the file or the rest of the image cannot hold, or whose stream does
// not inflate to exactly its size; a failure names the block and its offset.
ZbbBlocks InflateZbbBlocks(BufferedInput& in, std::int64_t file_size,
                           std::span<std::uint8_t> image);

}  // namespace asrkit
