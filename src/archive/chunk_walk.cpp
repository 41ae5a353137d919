#include "chunk_walk.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "archive_state.h"

namespace asrkit {

namespace {

Status Refuse(std::int32_t number, std::int64_t offset, const std::string& why) {
  return {ErrorKind::kMalformed, "Malformed archive: chunk " + std::to_string(number) +
                                     " at offset " + std::to_string(offset) + " " + why};
}

Status Unreadable(std::int32_t number, std::int64_t offset) {
  return {ErrorKind::kShortRead, "Cannot read chunk " + std::to_string(number) + " at offset " +
                                     std::to_string(offset) +
                                     ": the file changed or a read failed"};
}

// The walk over a file of `size` bytes, which `peek(offset, count)` hands
// out (nullptr when they cannot be read), calling `accepted(offset, length)`
// for each chunk it accepts; that returns false when it could not read what
// it needed of the chunk.
template <typename Peek, typename Accepted>
WalkResult Walk(std::int64_t size, const Peek& peek, const Accepted& accepted) {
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
    const std::uint8_t* header = peek(p, kChunkHeaderSize);
    if (header == nullptr) return {Unreadable(number, p), 0};
    const std::int32_t length = ReadLE32(header + 4);
    if (length < kChunkHeaderSize) {
      return {Refuse(number, p, "has length " + std::to_string(length) + ", below 8"), 0};
    }
    if (p + length > size) {
      return {Refuse(number, p,
                     "has length " + std::to_string(length) +
                         " and runs past the end of the file (" + std::to_string(size) + " bytes)"),
              0};
    }
    if (!accepted(p, length)) return {Unreadable(number, p), 0};
    p += length;
    ++n;
    if (!(p + 4 < size)) break;
    const std::uint8_t* next = peek(p, 3);
    if (next == nullptr) return {Unreadable(number + 1, p), 0};
    if (next[0] == 0 && next[1] == 0 && next[2] == 0) break;
  }
  return {Status::Ok(), n};
}

template <typename Accepted>
WalkResult Walk(std::span<const std::uint8_t> image, const Accepted& accepted) {
  return Walk(
      static_cast<std::int64_t>(image.size()),
      [image](std::int64_t offset, std::size_t) { return image.data() + offset; },
      [&accepted](std::int64_t offset, std::int32_t length) {
        accepted(offset, length);
        return true;
      });
}

}  // namespace

WalkResult CountChunks(std::span<const std::uint8_t> image) {
  return Walk(image, [](std::int64_t, std::int32_t) {});
}

WalkResult FindChunks(std::span<const std::uint8_t> image, ChunksFound& found) {
  // The count is known only at the end. Room is made for as many chunks as
  // the first ones' average length says the image holds, so that an archive
  // of like chunks grows its arrays once, not twenty times over a million
  // chunks; never for more than one chunk per 64 bytes.
  constexpr std::size_t kSample = 64;
  const auto reserve = [&found](std::size_t count) {
    found.offsets.reserve(count);
    found.sizes.reserve(count);
    found.tags.reserve(count);
  };
  found.offsets.clear();
  found.sizes.clear();
  found.tags.clear();
  reserve(kSample);
  return Walk(image, [&](std::int64_t offset, std::int32_t length) {
    const auto at = static_cast<std::size_t>(offset);
    if (found.offsets.size() == kSample) {
      const std::size_t average = (at - kHeaderSize) / kSample;
      const std::size_t expected = image.size() / average + image.size() / average / 8;
      reserve(std::min(expected, image.size() / 64) + kSample);
    }
    found.offsets.push_back(static_cast<std::uint32_t>(at));
    found.sizes.push_back(length);
    found.tags.push_back(TagCode(image.subspan(at, 4)));
  });
}

WalkResult WalkChunks(std::int64_t size, const PeekBytes& peek, const AcceptChunk& accepted) {
  return Walk(size, peek, accepted);
}

void BuildChunkTable(ArchiveState& state, ByteBuffer image, ChunksFound found) {
  // One unused entry past the last chunk, as the table's arrays carry.
  found.sizes.push_back(0);
  found.tags.push_back(0);
  found.offsets.push_back(0);
  state.ChunkSizes = std::move(found.sizes);
  state.ChunkTags = std::move(found.tags);
  state.ChunkBlocks.Adopt(std::move(image), std::move(found.offsets));
}

}  // namespace asrkit
