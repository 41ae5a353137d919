// zlib's streams with the parameters pinned, so that every build writes the
// same bytes for the same archive: level 6, a 32 KiB window, memLevel 8.
#pragma once

#include <array>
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

// A zlib stream (RFC 1950), or a raw deflate stream (RFC 1951) that is one
// piece of a zlib stream put together by the caller.
enum class DeflateFormat { kZlib, kRaw };

// Deflates one stream after another, handing each full output buffer to a
// sink; Reset starts the next stream without allocating again.
class Deflater {
 public:
  // Takes the compressed bytes; they are only valid during the call.
  using Sink = std::function<bool(std::span<const std::uint8_t>)>;

  explicit Deflater(std::size_t buffer_size = 256 * 1024,
                    DeflateFormat format = DeflateFormat::kZlib);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses `in`; with `finish`, ends the stream and hands over the rest.
  // false once a sink call has returned false.
  bool Compress(std::span<const std::uint8_t> in, bool finish, const Sink& sink);
  // Hands over all that was compressed, ending on a byte boundary without
  // ending the stream (a sync flush): another piece may follow it.
  bool Flush(const Sink& sink);
  // Before the first Compress of a raw stream: the bytes just before it in
  // the whole, which its matches may reach back into (at most a window).
  void SetDictionary(std::span<const std::uint8_t> before);
  void Reset();
  // Compressed bytes of the current stream so far, handed over or not.
  std::int64_t total_out() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The most bytes deflate can make of `size` bytes.
std::int64_t DeflateBound(std::int64_t size);

// The window a raw piece's dictionary fills.
inline constexpr std::size_t kDeflateWindow = 32 * 1024;

// The two bytes zlib begins a stream with at the pinned parameters.
inline constexpr std::array<std::uint8_t, 2> kZlibStreamHeader{0x78, 0x9C};

// zlib's Adler-32 of `bytes` after `adler` (kAdler32Start for none), and of
// two runs of bytes from their sums, the second `second_size` bytes long.
inline constexpr std::uint32_t kAdler32Start = 1;
std::uint32_t Adler32(std::uint32_t adler, std::span<const std::uint8_t> bytes);
std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::int64_t second_size);

}  // namespace asrkit
