/*
 * Lists a RIFF file's chunks by reading each 8-byte header (four tag bytes, then a little-endian
 * size) and stepping past the body and any pad byte, never reading beyond the given bytes.
 */
#include "riff_chunks.h"

#include <algorithm>

namespace asrkit::preview {

std::vector<RiffChunk> WalkRiffChunks(std::span<const std::uint8_t> bytes) {
  std::vector<RiffChunk> chunks;
  std::size_t at = 12;
  while (bytes.size() >= 8 && at <= bytes.size() - 8) {
    const std::uint8_t* head = bytes.data() + at;
    const std::uint32_t declared =
        static_cast<std::uint32_t>(head[4]) | static_cast<std::uint32_t>(head[5]) << 8 |
        static_cast<std::uint32_t>(head[6]) << 16 | static_cast<std::uint32_t>(head[7]) << 24;
    const std::size_t body = at + 8;
    // Clamped to the bytes left: in a 100-byte file, a chunk at 12 that states 1000 bytes gets 80
    // of them and an end of 100, and it stops the walk.
    const std::size_t present = std::min<std::size_t>(declared, bytes.size() - body);
    // Chunks of odd size are followed by a pad byte.
    const std::size_t end = std::min(bytes.size(), body + present + (declared & 1));
    chunks.push_back({std::string_view(reinterpret_cast<const char*>(head), 4), at, declared,
                      bytes.subspan(body, present), end});
    if (present < declared) break;
    at = end;
  }
  return chunks;
}

}  // namespace asrkit::preview
