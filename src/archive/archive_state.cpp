/*
 * Frees and edits the chunk table held in ArchiveState, keeping the three entries for chunk i (its
 * size, its tag code and its block) in step. FreeImage and FreeChunkTable test their flags first,
 * so calling either twice, or before anything was loaded, does nothing. ReplaceBlock and
 * ShareBlock work through ChunkBlockTable, which decides whether a block is a view of the image or
 * a buffer of its own.
 */
#include "archive_state.h"

#include <utility>

#include "archive_format.h"

namespace asrkit {

void FreeImage(ArchiveState& state) {
  if (!state.ImageLoaded) return;
  state.ArchiveImage = ByteBuffer();
  state.ImageLoaded = false;
}

void FreeChunkTable(ArchiveState& state) {
  if (!state.TableBuilt) return;
  // The blocks with the storage they view, then the arrays.
  state.ChunkBlocks.clear();
  state.ChunkTags = std::vector<std::int32_t>();
  state.ChunkSizes = std::vector<std::int32_t>();
  state.TableBuilt = false;
  state.ChunkCount = 0;
}

std::span<const std::uint8_t> ChunkBytes(const ArchiveState& state, std::int32_t index) {
  const auto i = static_cast<std::size_t>(index);
  // The length comes from ChunkSizes rather than from the block, so only the chunk's own bytes are
  // shown.
  return {state.ChunkBlocks.data(i), static_cast<std::size_t>(state.ChunkSizes[i])};
}

bool IsChunkRow(const ArchiveState& state, std::int32_t row) {
  return row >= 1 && row <= state.ChunkCount;
}

void ReplaceBlock(ArchiveState& state, std::int32_t index, ByteBuffer block) {
  const auto i = static_cast<std::size_t>(index);
  // Size and tag are read from the new block before it is moved into the table, because `block` is
  // empty after the move.
  state.ChunkSizes[i] = block.size();
  state.ChunkTags[i] = TagCode(block.bytes());
  state.ChunkBlocks.Put(i, std::move(block));
}

ByteBuffer ShareBlock(const ArchiveState& state, std::int32_t index) {
  const auto i = static_cast<std::size_t>(index);
  return state.ChunkBlocks.Share(i, state.ChunkSizes[i]);
}

}  // namespace asrkit
