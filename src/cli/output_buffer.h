// Text for standard output gathered in one large buffer and written a
// megabyte at a time, for commands that print a line for each of a million
// chunks: no string per line or cell, and few system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace asrkit::cli {

class OutputBuffer {
 public:
  OutputBuffer();
  // Writes what is left.
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Append(std::string_view text) {
    if (text.empty()) return;  // may have no data at all, which memcpy must not see
    if (text.size() > kCapacity - size_) {
      AppendLong(text);
      return;
    }
    std::memcpy(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  // A literal's length is known here, so that its copy is a few moves.
  template <std::size_t N>
  void Append(const char (&literal)[N]) {
    static_assert(N - 1 <= kCapacity);
    if (N - 1 > kCapacity - size_) Flush();
    std::memcpy(data_.get() + size_, literal, N - 1);
    size_ += N - 1;
  }
  void Append(char c) {
    if (size_ == kCapacity) Flush();
    data_[size_++] = c;
  }
  void AppendDecimal(std::int64_t value) {
    if (kCapacity - size_ < kMostDigits) Flush();
    if (value < 0) data_[size_++] = '-';
    auto rest =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Written from the last digit back, two at a time, straight into place.
    const std::size_t count = DecimalDigits(rest);
    char* at = data_.get() + size_ + count;
    size_ += count;
    for (; rest >= 100; rest /= 100) {
      at -= 2;
      std::memcpy(at, kPairs + rest % 100 * 2, 2);
    }
    if (rest >= 10) {
      std::memcpy(at - 2, kPairs + rest * 2, 2);
    } else {
      at[-1] = static_cast<char>('0' + rest);
    }
  }
  void AppendBlanks(std::size_t count) {
    if (count > kCapacity - size_) {
      AppendLongBlanks(count);
      return;
    }
    std::memset(data_.get() + size_, ' ', count);
    size_ += count;
  }

  // How many digits AppendDecimal writes for `value`.
  static std::size_t DecimalDigits(std::uint64_t value) {
    std::size_t count = 1;
    for (; value >= 10000; value /= 10000) count += 4;
    return count + (value >= 10) + (value >= 100) + (value >= 1000);
  }

  // Call at the end of a line: writes the buffer once it is full enough.
  void EndLine() {
    if (size_ >= kFlushAt) Flush();
  }
  // Hands what has gathered to stdout; whether it arrived, FlushStandardOutput says.
  void Flush();

 private:
  static constexpr std::size_t kFlushAt = std::size_t{1} << 20;
  // Room past the mark for the longest line, so that a line is one piece.
  static constexpr std::size_t kCapacity = kFlushAt + (std::size_t{64} << 10);

  static constexpr std::size_t kMostDigits = 20;  // "-9223372036854775808"
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  void AppendLong(std::string_view text);
  void AppendLongBlanks(std::size_t count);
  static void WriteOut(std::string_view text);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};

}  // namespace asrkit::cli
