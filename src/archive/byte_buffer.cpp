/*
 * Reference-counted byte storage with a view onto it: storage_ owns an allocation one byte larger
 * than asked for, and data_ and size_ say which part this buffer shows. Copies, Share and Slice
 * add owners of the same storage instead of copying bytes. The allocation is freed only when the
 * last buffer showing any part of it goes.
 */
#include "byte_buffer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace asrkit {

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : storage_(std::move(other.storage_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  storage_ = std::move(other.storage_);
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

ByteBuffer ByteBuffer::Uninitialised(std::int32_t size) {
  ByteBuffer buffer;
  buffer.storage_ =
      std::make_shared_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size) + 1);
  buffer.data_ = buffer.storage_.get();
  // Only the spare byte is zeroed here, while the data bytes are left as they are; Zeroed gets the
  // same byte from value-initialisation.
  buffer.data_[size] = 0;
  buffer.size_ = size;
  return buffer;
}

ByteBuffer ByteBuffer::Zeroed(std::int32_t size) {
  ByteBuffer buffer;
  buffer.storage_ = std::make_shared<std::uint8_t[]>(static_cast<std::size_t>(size) + 1);
  buffer.data_ = buffer.storage_.get();
  buffer.size_ = size;
  return buffer;
}

ByteBuffer ByteBuffer::CopyOf(std::span<const std::uint8_t> bytes) {
  ByteBuffer buffer = Uninitialised(static_cast<std::int32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer.data());
  return buffer;
}

void ByteBuffer::Truncate(std::int32_t size) {
  // Truncate only shrinks: a negative size, or one not below the current size, leaves the buffer
  // unchanged. The byte just past the new end becomes 0, as the spare byte is in a fresh buffer.
  if (size < 0 || size >= size_) return;
  size_ = size;
  data_[size] = 0;
}

std::vector<ByteBuffer> ByteBuffer::Share(ByteBuffer buffer, std::span<const std::int32_t> sizes) {
  std::vector<ByteBuffer> blocks(sizes.size());
  // Blocks follow each other from the buffer's start, so sizes {8, 20} give blocks at offsets 0
  // and 8. The sum of the sizes is not compared with the buffer's size here.
  std::uint8_t* at = buffer.data_;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    blocks[i].storage_ = buffer.storage_;
    blocks[i].data_ = at;
    blocks[i].size_ = sizes[i];
    at += sizes[i];
  }
  return blocks;
}

ByteBuffer ByteBuffer::Slice(std::int32_t offset, std::int32_t size) const {
  ByteBuffer slice;
  slice.storage_ = storage_;
  // Offset and size are taken as given, with no bounds check against this buffer.
  slice.data_ = data_ + offset;
  slice.size_ = size;
  return slice;
}

}  // namespace asrkit
