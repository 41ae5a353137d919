/*
 * Implements the undo history. TakeChunk snapshots a chunk's block, size and tag, and PutChunk
 * writes such a snapshot back. EditHistory keeps imports in order, with applied_ counting how many
 * are in effect. Undo and Redo move applied_ and put back the step's before or after entry. The
 * log lines are built from the step's kind, chunk number and path.
 */
#include "EditHistory.h"

#include <string_view>
#include <utility>

namespace gui {

ChunkEntry TakeChunk(const asrkit::ArchiveState& state, std::int32_t index) {
  const auto i = static_cast<std::size_t>(index);
  return {asrkit::ShareBlock(state, index), state.ChunkSizes[i], state.ChunkTags[i]};
}

void PutChunk(asrkit::ArchiveState& state, std::int32_t index, const ChunkEntry& entry) {
  const auto i = static_cast<std::size_t>(index);
  state.ChunkBlocks.Put(i, entry.block);
  state.ChunkSizes[i] = entry.size;
  state.ChunkTags[i] = entry.tag;
}

void EditHistory::Record(Import import) {
  // A new import drops the steps past applied_, which were undone. A saved point among them can no
  // longer be reached, so saved_ is reset.
  steps_.resize(applied_);
  if (saved_ && *saved_ > applied_) saved_.reset();
  steps_.push_back(std::move(import));
  applied_ = steps_.size();
}

const Import* EditHistory::Undo(asrkit::ArchiveState& state) {
  if (!CanUndo()) return nullptr;
  // With 3 steps applied, Undo restores steps_[2].before and leaves applied_ at 2. The returned
  // pointer lasts only until Record or Clear changes steps_.
  const Import& step = steps_[--applied_];
  PutChunk(state, step.index, step.before);
  return &step;
}

const Import* EditHistory::Redo(asrkit::ArchiveState& state) {
  if (!CanRedo()) return nullptr;
  const Import& step = steps_[applied_++];
  PutChunk(state, step.index, step.after);
  return &step;
}

void EditHistory::Clear() {
  steps_.clear();
  steps_.shrink_to_fit();
  applied_ = 0;
  // The fresh table counts as saved, so Modified stays false until the next Record.
  saved_ = 0;
}

namespace {

std::string_view WhatWasLoaded(ImportKind kind) {
  switch (kind) {
    case ImportKind::kPayload:
      return "payload of chunk ";
    case ImportKind::kTexture:
      return "texture of chunk ";
    case ImportKind::kSound:
      return "sound of chunk ";
    case ImportKind::kChunk:
      break;
  }
  return "chunk ";
}

std::string Describe(const Import& import) {
  // Adding one matches the grid's row numbers, so index 4 is logged as chunk 5.
  return std::string(WhatWasLoaded(import.kind)) + std::to_string(import.index + 1) +
         " loaded from " + import.path;
}

}  // namespace

std::string UndoneLine(const Import& import) { return "Undone: " + Describe(import); }

std::string RedoneLine(const Import& import) { return "Redone: " + Describe(import); }

}  // namespace gui
