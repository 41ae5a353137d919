// The window's undo and redo of imports, and whether the table differs from
// what was last opened or saved. Each step keeps the blocks it swaps, which
// share their bytes with the table, never a copy of the archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive_state.h"

namespace gui {

// One chunk's entries of the table.
struct ChunkEntry {
  asrkit::ByteBuffer block;
  std::int32_t size = 0;
  std::int32_t tag = 0;
};

ChunkEntry TakeChunk(const asrkit::ArchiveState& state, std::int32_t index);
void PutChunk(asrkit::ArchiveState& state, std::int32_t index, const ChunkEntry& entry);

// A chunk file, a payload file, a picture re-encoded as the chunk's texture,
// or an audio file re-encoded as the chunk's sound.
enum class ImportKind { kChunk, kPayload, kTexture, kSound };

struct Import {
  ImportKind kind = ImportKind::kChunk;
  std::int32_t index = 0;
  std::string path;  // the file it was loaded from
  ChunkEntry before;
  ChunkEntry after;
};

class EditHistory {
 public:
  // An import that has just replaced chunk `index`; forgets what was undone.
  void Record(Import import);
  // Put the chunk back as it was before the last import, or as that import
  // made it again; nothing when there is no such step.
  const Import* Undo(asrkit::ArchiveState& state);
  const Import* Redo(asrkit::ArchiveState& state);
  // A new table: nothing to undo, and nothing unsaved.
  void Clear();
  // The table as it is now has been written.
  void MarkSaved() { saved_ = applied_; }
  bool Modified() const { return saved_ != applied_; }
  bool CanUndo() const { return applied_ > 0; }
  bool CanRedo() const { return applied_ < steps_.size(); }

 private:
  std::vector<Import> steps_;
  std::size_t applied_ = 0;
  // The step count the saved file holds; none once that state cannot be
  // reached again.
  std::optional<std::size_t> saved_ = 0;
};

// "Undone: chunk 5 loaded from PATH", "Redone: payload of chunk 5 loaded from PATH",
// "Undone: texture of chunk 5 loaded from PATH", "Redone: sound of chunk 5 loaded from PATH"
std::string UndoneLine(const Import& import);
std::string RedoneLine(const Import& import);

}  // namespace gui
