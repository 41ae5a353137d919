// Finding the chunks of an uncompressed archive image: a counting walk that
// refuses lengths it cannot follow, then the chunk table built over the image.
#pragma once

#include <cstdint>
#include <span>

#include "archive_format.h"
#include "byte_buffer.h"
#include "result.h"

namespace asrkit {

struct ArchiveState;

struct WalkResult {
  Status status;
  std::int32_t count = 0;  // chunks found; 0 when the walk was refused
};

// Walks from offset 8. After each chunk the walk goes on while four more bytes
// fit (p + 4 < size) and the next three bytes are not all zero. A length below
// 8, or a chunk (or chunk header) reaching past the image, is refused with the
// chunk's number and offset: such a walk would stall, run backwards or read
// outside the image.
WalkResult CountChunks(std::span<const std::uint8_t> image);

// Steps through the chunks of an image that CountChunks accepted, trusting
// the lengths, as many times as it counted.
class ChunkCursor {
 public:
  explicit ChunkCursor(std::span<const std::uint8_t> image) : image_(image) {}
  // Where the next chunk starts in the file.
  std::int64_t offset() const { return static_cast<std::int64_t>(at_); }
  // The next chunk's bytes, header included.
  std::span<const std::uint8_t> Next() {
    const auto length = static_cast<std::size_t>(ReadLE32(image_.data() + at_ + 4));
    const auto chunk = image_.subspan(at_, length);
    at_ += length;
    return chunk;
  }

 private:
  std::span<const std::uint8_t> image_;
  std::size_t at_ = kHeaderSize;
};

// Fills the table for `count` chunks: lengths, tag codes, and blocks that
// view `image`, which the table keeps. Trusts the lengths: call it only
// after CountChunks accepted them.
void BuildChunkTable(ArchiveState& state, ByteBuffer image, std::int32_t count);

}  // namespace asrkit
