// zlib's streams with the parameters pinned, so that every build writes the
// same bytes for the same archive: level 6, a 32 KiB window, memLevel 8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace asrkit {

// How an inflate into a buffer of the declared size ended.
enum class InflateEnd {
  kComplete,    // the stream filled the buffer exactly and ended with its input
  kDamaged,     // zlib refused the data (the reason is in the detail)
  kShorter,     // the stream ended before the buffer was full
  kLonger,      // the stream goes on past the buffer: nothing beyond it is inflated
  kUnfinished,  // the input ran out before the stream ended
  kTrailing,    // the stream ended before its input did
};

struct InflateOutcome {
  InflateEnd end = InflateEnd::kComplete;
  std::string detail;         // zlib's reason, for kDamaged
  std::int64_t produced = 0;  // bytes inflated into the buffer
};

// Inflates one stream, given in pieces, into a buffer it must fill exactly.
// A zlib stream (RFC 1950) is expected; input whose first two bytes are no
// zlib header is taken as a raw deflate stream (RFC 1951).
class ExactInflater {
 public:
  explicit ExactInflater(std::span<std::uint8_t> out);
  ~ExactInflater();
  ExactInflater(const ExactInflater&) = delete;
  ExactInflater& operator=(const ExactInflater&) = delete;

  // The next piece of input; `last` when none follows. Nothing while the
  // stream wants more input, else how it ended.
  std::optional<InflateOutcome> Feed(std::span<const std::uint8_t> in, bool last);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The whole of `in` inflated into `out`.
InflateOutcome InflateExactly(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// true when the two bytes begin a zlib stream.
bool IsZlibHeader(std::span<const std::uint8_t> first);

// Deflates one zlib stream after another, handing each full output buffer to
// a sink; Reset starts the next stream without allocating again.
class Deflater {
 public:
  // Takes the compressed bytes; they are only valid during the call.
  using Sink = std::function<bool(std::span<const std::uint8_t>)>;

  explicit Deflater(std::size_t buffer_size = 256 * 1024);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses `in`; with `finish`, ends the stream and hands over the rest.
  // false once a sink call has returned false.
  bool Compress(std::span<const std::uint8_t> in, bool finish, const Sink& sink);
  void Reset();
  // Compressed bytes of the current stream so far, handed over or not.
  std::int64_t total_out() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The most bytes deflate can make of `size` bytes.
std::int64_t DeflateBound(std::int64_t size);

}  // namespace asrkit
