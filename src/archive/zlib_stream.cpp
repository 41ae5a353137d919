/*
 * Wraps zlib at the pinned parameters. ExactInflater inflates one stream, fed in pieces, into a
 * fixed buffer and classifies how the stream ended. Deflater pushes compressed streams through one
 * reused output buffer to a sink. The file also holds a zlib header check, Adler-32 helpers and a
 * 64-bit output bound. Every count handed to zlib goes through Clamp, so spans longer than uInt
 * can hold are fed in several steps. Each Impl owns its z_stream and ends it in its destructor.
 */
#include "zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <vector>

namespace asrkit {

namespace {

constexpr int kLevel = 6;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;

// zlib counts in 32-bit words.
uInt Clamp(std::size_t size) {
  // Lengths past uInt's range are cut to its maximum, and the caller feeds the remainder
  // afterwards.
  return static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
}

}  // namespace

bool IsZlibHeader(std::span<const std::uint8_t> first) {
  if (first.size() < 2) return false;
  const unsigned cmf = first[0];
  const unsigned flg = first[1];
  // Checks three things: the method nibble is deflate, the window field is at most 7, and CMF and
  // FLG read as one big-endian number are a multiple of 31. For example, 0x78 0x9C gives 30876,
  // which is 31 × 996.
  return (cmf & 0x0F) == Z_DEFLATED && (cmf >> 4) <= 7 && (cmf << 8 | flg) % 31 == 0;
}

struct ExactInflater::Impl {
  z_stream stream{};
  bool started = false;
  bool overflowing = false;  // the buffer is full: is there more?
  std::span<std::uint8_t> out;
  std::int64_t produced = 0;
  // One-byte scratch output used once the buffer is full: any byte inflated into it means the
  // stream is longer than declared.
  std::array<std::uint8_t, 1> beyond{};

  ~Impl() {
    if (started) inflateEnd(&stream);
  }

  InflateOutcome Ended(InflateEnd end, std::string detail = {}) const {
    return {end, std::move(detail), produced};
  }
};

ExactInflater::ExactInflater(std::span<std::uint8_t> out) : impl_(std::make_unique<Impl>()) {
  impl_->out = out;
}

ExactInflater::~ExactInflater() = default;

std::optional<InflateOutcome> ExactInflater::Feed(std::span<const std::uint8_t> in, bool last) {
  Impl& s = *impl_;
  z_stream& z = s.stream;
  // Initialisation waits for the first piece so the format can be chosen from its first two bytes.
  // A first piece shorter than two bytes is taken as raw.
  if (!s.started) {
    const int bits = IsZlibHeader(in) ? kWindowBits : -kWindowBits;
    if (inflateInit2(&z, bits) != Z_OK) throw std::bad_alloc();
    s.started = true;
  }
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = Clamp(in.size());
  // The part of this piece beyond what avail_in can hold, handed to zlib later.
  std::size_t unfed = in.size() - z.avail_in;
  for (;;) {
    if (s.overflowing) {
      z.next_out = s.beyond.data();
      z.avail_out = 1;
    } else {
      z.next_out = s.out.data() + s.produced;
      z.avail_out = Clamp(s.out.size() - static_cast<std::size_t>(s.produced));
    }
    const uInt room = z.avail_out;
    const int result = inflate(&z, Z_NO_FLUSH);
    if (s.overflowing) {
      // A zip bomb stops here: one byte past the declared size says enough.
      if (z.avail_out == 0) return s.Ended(InflateEnd::kLonger);
    } else {
      // For example, with room 4096 and 96 bytes of avail_out left, 4000 bytes were produced.
      s.produced += room - z.avail_out;
    }
    if (result == Z_STREAM_END) {
      // A short stream is reported first. Otherwise the stream is trailing if bytes remain in this
      // piece or more pieces were announced by last being false.
      if (static_cast<std::size_t>(s.produced) < s.out.size()) return s.Ended(InflateEnd::kShorter);
      if (z.avail_in > 0 || unfed > 0 || !last) return s.Ended(InflateEnd::kTrailing);
      return s.Ended(InflateEnd::kComplete);
    }
    // Z_BUF_ERROR only means no progress was possible, which the checks below handle.
    if (result != Z_OK && result != Z_BUF_ERROR) {
      return s.Ended(InflateEnd::kDamaged, result == Z_NEED_DICT ? "it needs a preset dictionary"
                                           : z.msg != nullptr    ? z.msg
                                                                 : "invalid data");
    }
    // Once the buffer is exactly full, inflate runs again into the one-byte scratch. A stream that
    // ends there returns Z_STREAM_END and completes, and one that goes on yields kLonger after a
    // single extra byte.
    if (!s.overflowing && static_cast<std::size_t>(s.produced) == s.out.size()) {
      s.overflowing = true;
      continue;
    }
    // With the current input used up, the next uInt-sized portion of the piece is loaded. If none
    // is left, the stream is either unfinished, when last is set, or waits for the next Feed.
    if (z.avail_in == 0) {
      if (unfed > 0) {
        z.avail_in = Clamp(unfed);
        unfed -= z.avail_in;
        continue;
      }
      if (last) return s.Ended(InflateEnd::kUnfinished);
      return std::nullopt;
    }
  }
}

InflateOutcome InflateExactly(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  ExactInflater inflater(out);
  // With last set, every exit of Feed returns an outcome, so the dereference always holds a value.
  return *inflater.Feed(in, true);
}

struct Deflater::Impl {
  z_stream stream{};
  std::vector<std::uint8_t> buffer;

  ~Impl() { deflateEnd(&stream); }
};

Deflater::Deflater(std::size_t buffer_size, DeflateFormat format)
    : impl_(std::make_unique<Impl>()) {
  const int bits = format == DeflateFormat::kRaw ? -kWindowBits : kWindowBits;
  if (deflateInit2(&impl_->stream, kLevel, Z_DEFLATED, bits, kMemLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::bad_alloc();
  }
  impl_->buffer.resize(buffer_size);
}

Deflater::~Deflater() = default;

// Feeds `in` in uInt-sized steps, and Z_FINISH goes only with the final step when finish is set.
// The inner loop repeats while deflate fills the whole buffer, since more output may be pending,
// and when finishing it repeats until Z_STREAM_END.
bool Deflater::Compress(std::span<const std::uint8_t> in, bool finish, const Sink& sink) {
  z_stream& z = impl_->stream;
  std::vector<std::uint8_t>& buffer = impl_->buffer;
  for (;;) {
    const std::size_t step = std::min<std::size_t>(in.size(), std::numeric_limits<uInt>::max());
    const bool whole = step == in.size();
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(step);
    const int flush = finish && whole ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    do {
      z.next_out = buffer.data();
      z.avail_out = Clamp(buffer.size());
      result = deflate(&z, flush);
      const std::size_t made = buffer.size() - z.avail_out;
      if (made > 0 && !sink({buffer.data(), made})) return false;
    } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    in = in.subspan(step);
    if (whole) return true;
  }
}

bool Deflater::Flush(const Sink& sink) {
  z_stream& z = impl_->stream;
  std::vector<std::uint8_t>& buffer = impl_->buffer;
  // No new input. The sync flush repeats until the output buffer is no longer filled, so all
  // pending output reaches the sink.
  z.next_in = nullptr;
  z.avail_in = 0;
  do {
    z.next_out = buffer.data();
    z.avail_out = Clamp(buffer.size());
    deflate(&z, Z_SYNC_FLUSH);
    const std::size_t made = buffer.size() - z.avail_out;
    if (made > 0 && !sink({buffer.data(), made})) return false;
  } while (z.avail_out == 0);
  return true;
}

void Deflater::SetDictionary(std::span<const std::uint8_t> before) {
  // Only the last window of bytes can be referenced. For example, with 100 KiB before the piece,
  // only its final 32 KiB are set.
  if (before.size() > kDeflateWindow) before = before.last(kDeflateWindow);
  deflateSetDictionary(&impl_->stream, before.data(), static_cast<uInt>(before.size()));
}

// Starts a new stream at the same parameters, keeping the allocated state and the output buffer.
void Deflater::Reset() { deflateReset(&impl_->stream); }

std::int64_t Deflater::total_out() const {
  return static_cast<std::int64_t>(impl_->stream.total_out);
}

std::uint32_t Adler32(std::uint32_t adler, std::span<const std::uint8_t> bytes) {
  uLong sum = adler;
  while (!bytes.empty()) {
    // adler32 takes a uInt length, so large spans are summed in steps, each continuing from the
    // previous sum.
    const uInt step = Clamp(bytes.size());
    sum = adler32(sum, bytes.data(), step);
    bytes = bytes.subspan(step);
  }
  return static_cast<std::uint32_t>(sum);
}

std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::int64_t second_size) {
  // The sum depends on the length modulo 65521 only, which z_off_t always holds.
  return static_cast<std::uint32_t>(
      adler32_combine(first, second, static_cast<z_off_t>(second_size % 65521)));
}

std::int64_t DeflateBound(std::int64_t size) {
  // zlib's compressBound, in 64 bits.
  return size + (size >> 12) + (size >> 14) + (size >> 25) + 13;
}

}  // namespace asrkit
