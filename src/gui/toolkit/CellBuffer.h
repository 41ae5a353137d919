// The texts of a table of cells, packed back to back in one buffer: writing
// a cell copies its bytes and allocates nothing per cell, and a rewrite that
// fits where the cell's old text was stays in place. When more than half of
// the buffer is left over from rewritten texts, it is compacted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class TCellBuffer {
 public:
  TCellBuffer(int rows, int cols);

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Keeps the cells of the rows and columns that stay; new cells are empty.
  void Resize(int rows, int cols);

  // Empty outside the table.
  std::string_view Get(int col, int row) const;
  // False, and nothing written, outside the table.
  bool Set(int col, int row, std::string_view text);
  // Empties columns col0..col1 of rows row0..row1, clipped to the table.
  void Clear(int col0, int col1, int row0, int row1);

 private:
  struct Slot {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t room = 0;
  };
  void SetElsewhere(Slot& slot, std::string_view text);
  void Compact();

  int rows_;
  int cols_;
  std::vector<Slot> cells_;  // row-major, rows_ x cols_, into texts_
  std::string texts_;        // every cell's bytes; rewritten cells leave garbage
  std::size_t liveBytes_ = 0;
};

// Written once per cell of every listing: kept inline, the common case of a
// text that fits where the cell's old text was allocates and calls nothing.
inline bool TCellBuffer::Set(int col, int row, std::string_view text) {
  if (static_cast<unsigned>(col) >= static_cast<unsigned>(cols_) ||
      static_cast<unsigned>(row) >= static_cast<unsigned>(rows_)) {
    return false;
  }
  Slot& slot = cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
                      static_cast<std::size_t>(col)];
  if (text.size() > slot.room) {
    SetElsewhere(slot, text);
    return true;
  }
  liveBytes_ = liveBytes_ + text.size() - slot.size;
  if (!text.empty()) std::memcpy(texts_.data() + slot.offset, text.data(), text.size());
  slot.size = static_cast<std::uint32_t>(text.size());
  return true;
}

}  // namespace toolkit
