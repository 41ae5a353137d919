/*
 * Hands out an archive's plain bytes in file order as views into the chunk table: the header, each
 * chunk and then the terminator, in slices no larger than the caller asks for. Piece maps the
 * cursor's piece index to its bytes, Next advances the cursor across pieces, and chunks_done reads
 * progress from the same cursor.
 */
#include "archive_content.h"

#include <algorithm>
#include <array>

#include "archive_format.h"
#include "archive_state.h"

namespace asrkit {

namespace {

// Value-initialised, so all zero, and a namespace-scope array, so the span Piece returns stays
// valid after the call.
constexpr std::array<std::uint8_t, kTerminatorSize> kTerminator{};

}  // namespace

std::span<const std::uint8_t> ArchiveContent::Piece(std::int32_t index) const {
  if (index == 0) {
    return {reinterpret_cast<const std::uint8_t*>(kUncompressedHeader.data()),
            kUncompressedHeader.size()};
  }
  if (index <= state_.ChunkCount) return ChunkBytes(state_, index - 1);
  if (index == state_.ChunkCount + 1) return kTerminator;
  return {};
}

std::span<const std::uint8_t> ArchiveContent::Next(std::size_t most) {
  while (piece_ <= state_.ChunkCount + 1) {
    const auto piece = Piece(piece_);
    // An empty piece is skipped rather than returned, because an empty span is what tells the
    // caller the content has ended.
    if (used_ < piece.size()) {
      const std::size_t n = std::min(most, piece.size() - used_);
      const auto out = piece.subspan(used_, n);
      used_ += n;
      return out;
    }
    ++piece_;
    used_ = 0;
  }
  return {};
}

std::int32_t ArchiveContent::chunks_done() const {
  // Piece p is done once the cursor moved past it, or handed out all of it.
  std::int32_t done = piece_ - 1;
  if (piece_ >= 1 && piece_ <= state_.ChunkCount && used_ == Piece(piece_).size()) ++done;
  return std::clamp(done, 0, state_.ChunkCount);
}

}  // namespace asrkit
