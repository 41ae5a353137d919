/*
 * Reads a file forward through one reused buffer. Next hands out views of what the buffer holds
 * and calls Refill only once the buffer is used up. ReadExactly copies pieces until its output is
 * full. position_ advances by each piece handed out, so it counts bytes consumed rather than bytes
 * read from the file.
 */
#include "buffered_input.h"

#include <algorithm>
#include <cstring>

#include "file_io.h"

namespace asrkit {

BufferedInput::BufferedInput(InputFile& file, std::int64_t position, std::size_t buffer_size)
    : file_(file), buffer_(buffer_size), position_(position) {}

bool BufferedInput::Refill() {
  if (failed_ || at_end_) return false;
  const std::int64_t read = file_.Read(buffer_);
  // A negative read marks a failure and also the end, so later calls return nothing without
  // reading again; a read of zero is a plain end.
  if (read < 0) failed_ = true;
  if (read <= 0) {
    at_end_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(read);
  return true;
}

std::span<const std::uint8_t> BufferedInput::Next(std::size_t most) {
  if (begin_ == end_ && !Refill()) return {};
  const std::size_t n = std::min(most, end_ - begin_);
  const std::span<const std::uint8_t> piece(buffer_.data() + begin_, n);
  begin_ += n;
  position_ += static_cast<std::int64_t>(n);
  return piece;
}

bool BufferedInput::ReadExactly(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const auto piece = Next(out.size());
    if (piece.empty()) return false;
    // Copied at once because the next call to Next may overwrite the buffer.
    std::memcpy(out.data(), piece.data(), piece.size());
    out = out.subspan(piece.size());
  }
  return true;
}

}  // namespace asrkit
