/*
 * Each where_ entry places block i. Below kOwned it is an offset into the shared image storage_,
 * and kEmpty means no block. Any other value is kOwned plus an index into owned_.
 */
#include "chunk_blocks.h"

#include <utility>

namespace asrkit {

void ChunkBlockTable::Adopt(ByteBuffer storage, std::vector<std::uint32_t> offsets) {
  clear();
  storage_ = std::move(storage);
  where_ = std::move(offsets);
}

ByteBuffer ChunkBlockTable::Share(std::size_t i, std::int32_t size) const {
  const std::uint32_t where = where_[i];
  if (where < kOwned) return storage_.Slice(static_cast<std::int32_t>(where), size);
  if (where == kEmpty) return {};
  return owned_[where - kOwned].Slice(0, size);
}

void ChunkBlockTable::Put(std::size_t i, ByteBuffer block) {
  std::uint32_t& where = where_[i];
  // A block that already has its own buffer reuses its owned_ slot. A view or an empty entry gets
  // a new slot at the end, so owned_ only grows until clear.
  if (where >= kOwned && where != kEmpty) {
    owned_[where - kOwned] = std::move(block);
    return;
  }
  where = kOwned + static_cast<std::uint32_t>(owned_.size());
  owned_.push_back(std::move(block));
}

void ChunkBlockTable::resize(std::size_t count) { where_.resize(count, kEmpty); }

void ChunkBlockTable::clear() {
  where_ = {};
  owned_ = {};
  storage_ = ByteBuffer();
}

}  // namespace asrkit
