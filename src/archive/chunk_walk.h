// Finding the chunks of an uncompressed archive image: a counting walk that
// refuses lengths it cannot follow, then the chunk table built over the image.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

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

// The same walk over a file that is not held whole: `peek(offset, count)`
// gives `count` bytes at `offset` (always inside the file), or nullptr when
// they cannot be read; `accepted(offset, length)` is called for each chunk
// and returns false when it could not read what it needed. A read that fails
// ends the walk with kShortRead naming the chunk and its offset.
using PeekBytes = std::function<const std::uint8_t*(std::int64_t offset, std::size_t count)>;
using AcceptChunk = std::function<bool(std::int64_t offset, std::int32_t length)>;
WalkResult WalkChunks(std::int64_t size, const PeekBytes& peek, const AcceptChunk& accepted);

// What a table needs of each chunk the walk accepted, noted as it goes: one
// walk over the chunk headers instead of a second after the count.
struct ChunksFound {
  std::vector<std::uint32_t> offsets;  // where each chunk starts in the file
  std::vector<std::int32_t> sizes;
  std::vector<std::int32_t> tags;  // tag codes
};

// CountChunks, noting every chunk in `found` (cleared first). After a refusal
// `found` holds the chunks before the refused one.
WalkResult FindChunks(std::span<const std::uint8_t> image, ChunksFound& found);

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

// Fills the table with the chunks FindChunks found in `image`: lengths, tag
// codes, and blocks that view `image`, which the table keeps.
void BuildChunkTable(ArchiveState& state, ByteBuffer image, ChunksFound found);

}  // namespace asrkit
