/*
 * Stores grid cell texts in one shared string, with each cell keeping an offset and length into
 * it. Writes that need fresh room append to the end, and clearing only zeroes lengths, so dead
 * bytes pile up. liveBytes_ counts the bytes in use, and Compact rebuilds the string once dead
 * bytes clearly outweigh live ones.
 */
#include "toolkit/CellBuffer.h"

#include <algorithm>

namespace toolkit {

TCellBuffer::TCellBuffer(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)) {}

std::string_view TCellBuffer::Get(int col, int row) const {
  // Cells outside the grid and empty cells both read as an empty view.
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
  const Slot& slot = cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
                            static_cast<std::size_t>(col)];
  if (slot.size == 0) return {};
  return std::string_view(texts_).substr(slot.offset, slot.size);
}

void TCellBuffer::SetElsewhere(Slot& slot, std::string_view text) {
  // liveBytes_ already counts the new text before the check is made.
  liveBytes_ = liveBytes_ + text.size() - slot.size;
  // Compacts when the string is more than twice the live bytes plus 1 MiB; for example, 4 MiB of
  // storage with 1 MiB live triggers it. The slot is emptied first so that Compact does not copy
  // its old text.
  if (texts_.size() > 2 * liveBytes_ + (std::size_t{1} << 20)) {
    slot = {};
    Compact();
  }
  slot.offset = static_cast<std::uint32_t>(texts_.size());
  slot.size = slot.room = static_cast<std::uint32_t>(text.size());
  texts_.append(text);
}

// Bounds are inclusive and clamped to the grid; the bytes stay in texts_ until the next
// compaction.
void TCellBuffer::Clear(int col0, int col1, int row0, int row1) {
  col0 = std::max(col0, 0);
  col1 = std::min(col1, cols_ - 1);
  row0 = std::max(row0, 0);
  row1 = std::min(row1, rows_ - 1);
  for (int row = row0; row <= row1 && col0 <= col1; ++row) {
    Slot* slot = &cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
                         static_cast<std::size_t>(col0)];
    for (int col = col0; col <= col1; ++col, ++slot) {
      liveBytes_ -= slot->size;
      slot->size = 0;
    }
  }
}

void TCellBuffer::Resize(int rows, int cols) {
  // With an unchanged width, the row-major layout still holds: cut rows have their sizes
  // subtracted, and new rows start empty.
  if (cols == cols_) {
    for (std::size_t i =
             static_cast<std::size_t>(std::min(rows, rows_)) * static_cast<std::size_t>(cols_);
         i < cells_.size(); ++i) {
      liveBytes_ -= cells_[i].size;
    }
    rows_ = rows;
    cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    return;
  }
  // A change of width re-indexes every row, so the overlapping cells are copied into a new array
  // and liveBytes_ is counted again from them.
  std::vector<Slot> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  liveBytes_ = 0;
  for (int r = 0; r < std::min(rows, rows_); ++r) {
    for (int c = 0; c < std::min(cols, cols_); ++c) {
      const Slot slot = cells_[static_cast<std::size_t>(r * cols_ + c)];
      cells[static_cast<std::size_t>(r * cols + c)] = slot;
      liveBytes_ += slot.size;
    }
  }
  cells_ = std::move(cells);
  rows_ = rows;
  cols_ = cols;
}

// Copies each live text into a new string in cell order and resets every empty slot, leaving no
// dead bytes behind.
void TCellBuffer::Compact() {
  std::string packed;
  packed.reserve(liveBytes_ + liveBytes_ / 2);
  for (Slot& slot : cells_) {
    if (slot.size == 0) {
      slot = {};
      continue;
    }
    const auto offset = static_cast<std::uint32_t>(packed.size());
    packed.append(texts_, slot.offset, slot.size);
    slot.offset = offset;
    slot.room = slot.size;
  }
  texts_ = std::move(packed);
}

}  // namespace toolkit
