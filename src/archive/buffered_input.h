// A file read front to back through a small buffer, so that a compressed
// archive is never held whole.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace asrkit {

class InputFile;

class BufferedInput {
 public:
  // `file` is read from its current position, `position` bytes into it.
  BufferedInput(InputFile& file, std::int64_t position, std::size_t buffer_size = 256 * 1024);

  // Up to `most` bytes, fewer only at the end of the file (none there) or
  // after a read error. The bytes stay valid until the next call.
  std::span<const std::uint8_t> Next(std::size_t most);
  // Exactly `out.size()` bytes, or false at the end of the file or on an error.
  bool ReadExactly(std::span<std::uint8_t> out);

  // Where the next byte comes from, counted from the file's start.
  std::int64_t position() const { return position_; }
  // A read failed, as opposed to the file ending.
  bool failed() const { return failed_; }

 private:
  bool Refill();

  InputFile& file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::int64_t position_ = 0;
  bool failed_ = false;
  bool at_end_ = false;
};

}  // namespace asrkit
