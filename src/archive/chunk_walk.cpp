#include "chunk_walk.h"

#include <utility>
#include <vector>

#include "archive_state.h"

namespace asrkit {

namespace {

Status Refuse(std::int32_t number, std::int64_t offset, const std::string& why) {
  return {ErrorKind::kMalformed, "Malformed archive: chunk " + std::to_string(number) +
                                     " at offset " + std::to_string(offset) + " " + why};
}

}  // namespace

WalkResult CountChunks(std::span<const std::uint8_t> image) {
  const auto size = static_cast<std::int64_t>(image.size());
  std::int64_t p = kHeaderSize;
  std::int32_t n = 0;
  while (true) {
    const std::int32_t number = n + 1;
    if (p + kChunkHeaderSize > size) {
      return {Refuse(number, p,
                     "has no room for its 8-byte header in a file of " + std::to_string(size) +
                         " bytes"),
              0};
    }
    const std::int32_t length = ReadLE32(image.data() + p + 4);
    if (length < kChunkHeaderSize) {
      return {Refuse(number, p, "has length " + std::to_string(length) + ", below 8"), 0};
    }
    if (p + length > size) {
      return {Refuse(number, p,
                     "has length " + std::to_string(length) +
                         " and runs past the end of the file (" + std::to_string(size) + " bytes)"),
              0};
    }
    p += length;
    ++n;
    if (!(p + 4 < size && (image[p] != 0 || image[p + 1] != 0 || image[p + 2] != 0))) break;
  }
  return {Status::Ok(), n};
}

void BuildChunkTable(ArchiveState& state, ByteBuffer image, std::int32_t count) {
  const auto entries = static_cast<std::size_t>(count) + 1;
  state.ChunkSizes.assign(entries, 0);
  state.ChunkTags.assign(entries, 0);
  std::vector<std::uint32_t> offsets(entries, 0);
  ChunkCursor cursor(std::as_const(image).bytes());
  for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
    offsets[j] = static_cast<std::uint32_t>(cursor.offset());
    const auto chunk = cursor.Next();
    state.ChunkTags[j] = TagCode(chunk);
    state.ChunkSizes[j] = static_cast<std::int32_t>(chunk.size());
  }
  state.ChunkBlocks.Adopt(std::move(image), std::move(offsets));
}

}  // namespace asrkit
