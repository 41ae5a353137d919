// The chunks of a RIFF file, walked within the bytes there are: for reading a
// sound, and for writing it again with some chunks replaced and the rest kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace asrkit::preview {

struct RiffChunk {
  std::string_view tag;                    // four bytes, pointing into the walked bytes
  std::size_t offset = 0;                  // of the chunk's header
  std::uint32_t declared = 0;              // the size the header states
  std::span<const std::uint8_t> contents;  // as much of the body as there is
  std::size_t end = 0;                     // past the body and its pad byte, as far as present

  bool whole() const { return contents.size() == declared; }
};

// The chunks after the twelve bytes "RIFF", size, form type, in order. A
// chunk that states more bytes than there are is the last one listed.
std::vector<RiffChunk> WalkRiffChunks(std::span<const std::uint8_t> bytes);

}  // namespace asrkit::preview
