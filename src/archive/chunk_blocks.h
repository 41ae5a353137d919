// The blocks of the chunk table. An opened archive's blocks are views into
// the file image, which the table keeps as its storage: an open copies no
// chunk, and a block costs one 32-bit word. A block put in place of one is a
// buffer of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_buffer.h"

namespace asrkit {

class ChunkBlockTable {
 public:
  // Block i becomes the bytes of `storage` from offsets[i] on; whatever the
  // table held is released.
  void Adopt(ByteBuffer storage, std::vector<std::uint32_t> offsets);

  // Block i's first byte; null for an empty block.
  const std::uint8_t* data(std::size_t i) const {
    const std::uint32_t where = where_[i];
    if (where < kOwned) return storage_.data() + where;
    return where == kEmpty ? nullptr : owned_[where - kOwned].data();
  }

  // The first `size` bytes of block i as a buffer that shares them, so that
  // they outlive a replacement of the block (the window's undo keeps them).
  ByteBuffer Share(std::size_t i, std::int32_t size) const;

  // `block` in place of block i; the old block's bytes go when nothing else
  // shares them.
  void Put(std::size_t i, ByteBuffer block);

  std::size_t size() const { return where_.size(); }
  bool empty() const { return where_.empty(); }
  // Grows with empty blocks, or drops the last ones (bytes of their own stay
  // until clear).
  void resize(std::size_t count);
  // Releases every block and the storage.
  void clear();

 private:
  // Entries below kOwned are offsets into the storage (archives stay below
  // 2 GiB); from kOwned on they count the blocks of owned_.
  static constexpr std::uint32_t kOwned = 0x80000000u;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  ByteBuffer storage_;
  std::vector<std::uint32_t> where_;
  std::vector<ByteBuffer> owned_;
};

}  // namespace asrkit
