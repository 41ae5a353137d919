// An archive's plain bytes in file order, as views of the chunk table: the
// header, every chunk, the terminator. What a wrapper compresses.
#pragma once

#include <cstdint>
#include <span>

namespace asrkit {

struct ArchiveState;

class ArchiveContent {
 public:
  explicit ArchiveContent(const ArchiveState& state) : state_(state) {}

  // The next bytes, at most `most` and never across a chunk's end; empty at the end.
  std::span<const std::uint8_t> Next(std::size_t most);
  // Chunks wholly behind the bytes handed out.
  std::int32_t chunks_done() const;

 private:
  std::span<const std::uint8_t> Piece(std::int32_t index) const;

  const ArchiveState& state_;
  std::int32_t piece_ = 0;  // 0 the header, 1 + i chunk i, then the terminator
  std::size_t used_ = 0;    // of the current piece
};

}  // namespace asrkit
