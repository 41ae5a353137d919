/*
 * Recognises the AsuraZlb and AsuraZbb wrappers and checks their headers before inflating their
 * content into an image the caller allocates. WrapperOf names the wrapper from the file's first
 * bytes. ReadWrappedHeader must come next: it fills WrappedHeader and leaves `in` at the content.
 * InflateWrapped then either streams the one AsuraZlb zlib stream or hands the AsuraZbb blocks to
 * InflateZbbBlocks, and checks that the result starts with a plain archive header. Size checks and
 * inflate outcomes become Status messages here, and each size check is retried big-endian so that
 * console archives get their own refusal.
 */
#include "wrapped_read.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "archive_format.h"
#include "buffered_input.h"
#include "zbb_read.h"
#include "zlib_stream.h"

namespace asrkit {

namespace {

// Inflated sizes above this are refused as too large; header.inflated is stored as std::int32_t.
constexpr std::int64_t kMostArchiveBytes = std::numeric_limits<std::int32_t>::max();

std::uint32_t LE32(const std::uint8_t* at) { return static_cast<std::uint32_t>(ReadLE32(at)); }

// Reads the same four bytes most significant first, so that each size field can be tried both
// ways.
std::uint32_t BE32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
         std::uint32_t{at[3]};
}

Status Refused(std::string message) { return {ErrorKind::kMalformed, std::move(message)}; }

Status BigEndian() { return {ErrorKind::kUnsupported, "This is " + std::string(kBigEndianText)}; }

std::string Bytes(std::int64_t n) { return GroupedDigits(n) + " bytes"; }

// Why `inflated` bytes cannot come from `compressed` of the file's; ok when they can.
Status SizesRefusal(std::string_view name, std::int64_t inflated, std::int64_t compressed,
                    std::int64_t available) {
  const std::string subject = "The " + std::string(name) + " archive";
  // The checks run in this order: too large, then cut short, then more than the inflate ratio
  // allows. With compressed 0, any inflated size above 0 fails the last check.
  if (inflated > kMostArchiveBytes) {
    return {ErrorKind::kTooLarge,
            subject + " declares " + Bytes(inflated) +
                " inflated, and an archive of 2 GiB or more cannot be opened"};
  }
  if (compressed > available) {
    return Refused(subject + " is cut short: it declares " + Bytes(compressed) +
                   " compressed and the file holds " + Bytes(available) + " after its header");
  }
  if (inflated > compressed * kMostInflateRatio) {
    return Refused(subject + " declares " + Bytes(inflated) + " inflated, more than " +
                   Bytes(compressed) + " compressed can hold");
  }
  return Status::Ok();
}

Status ShortHeader(std::string_view name, const BufferedInput& in, std::int32_t header_size) {
  // A read error and a file that simply ends are told apart. After an early end, position() is the
  // number of header bytes the file did hold.
  if (in.failed()) {
    return {ErrorKind::kShortRead, "Cannot read the " + std::string(name) + " archive's header"};
  }
  return Refused("The " + std::string(name) + " archive is cut short: " + Bytes(in.position()) +
                 ", fewer than its " + std::to_string(header_size) + "-byte header");
}

Status InflateZlb(BufferedInput& in, const WrappedHeader& header, std::int64_t compressed,
                  std::span<std::uint8_t> image) {
  // Pieces are at most 256 KiB and never more than `left`, so nothing past the declared compressed
  // size is read. The last piece is fed with the final flag.
  constexpr std::size_t kPiece = 256 * 1024;
  ExactInflater inflater(image);
  std::int64_t left = compressed;
  // The loop ends only when Feed reports an outcome or the input runs dry.
  for (;;) {
    const auto piece = in.Next(static_cast<std::size_t>(std::min<std::int64_t>(left, kPiece)));
    // An empty piece while bytes are still owed means the file ended or a read failed.
    if (piece.empty() && left > 0) {
      if (in.failed()) return {ErrorKind::kShortRead, "Cannot read the AsuraZlb stream in full"};
      return Refused("The AsuraZlb archive is cut short: its stream ends at offset " +
                     std::to_string(in.position()));
    }
    left -= static_cast<std::int64_t>(piece.size());
    // InflateRefusal turns a complete outcome into Ok, so this return also serves success.
    if (const auto outcome = inflater.Feed(piece, left == 0)) {
      return InflateRefusal(*outcome, "The AsuraZlb stream", header.inflated, compressed);
    }
  }
}

}  // namespace

WrapperKind WrapperOf(std::span<const std::uint8_t> head) {
  // The name must fit in `head`, so a short head matches nothing.
  const auto named = [head](std::string_view name) {
    return head.size() >= name.size() && std::memcmp(head.data(), name.data(), name.size()) == 0;
  };
  if (named(kZlbHeader)) return WrapperKind::kZlb;
  if (named(kZbbHeader)) return WrapperKind::kZbb;
  return WrapperKind::kNone;
}

Status ReadWrappedHeader(BufferedInput& in, WrapperKind kind, std::int64_t file_size,
                         WrappedHeader& header) {
  const std::string_view name = WrapperName(kind);
  header.wrapper = {.kind = kind};
  // The array is sized for AsuraZlb's longer rest of header. AsuraZbb reads only a prefix of it.
  std::array<std::uint8_t, kZlbHeaderSize - kHeaderSize> fields{};
  if (kind == WrapperKind::kZlb) {
    if (!in.ReadExactly(fields)) return ShortHeader(name, in, kZlbHeaderSize);
    // In AsuraZlb's fields, offset 4 holds the compressed size and offset 8 the inflated size.
    const auto zlb = [&](auto read) {
      return SizesRefusal(name, read(fields.data() + 8), read(fields.data() + 4),
                          file_size - kZlbHeaderSize);
    };
    // The big-endian refusal is given only when the little-endian reading fails and the big-endian
    // one passes. Otherwise the little-endian refusal stands.
    if (Status status = zlb(LE32); !status.ok()) return zlb(BE32).ok() ? BigEndian() : status;
  } else {
    const auto span = std::span(fields).first(kZbbHeaderSize - kHeaderSize);
    if (!in.ReadExactly(span)) return ShortHeader(name, in, kZbbHeaderSize);
    // The blocks' headers count among the compressed bytes: a bound, not a size.
    const std::int64_t compressed = file_size - kZbbHeaderSize;
    const auto zbb = [&](auto read) {
      // Since compressed and available are equal here, the cut-short check cannot fire; only the
      // size limit and the ratio apply.
      return SizesRefusal(name, read(fields.data() + 4), compressed, compressed);
    };
    if (Status status = zbb(LE32); !status.ok()) return zbb(BE32).ok() ? BigEndian() : status;
  }
  // Fields are stored only once the checks pass. On a refusal, header keeps just the wrapper kind
  // set above.
  header.wrapper.unknown = LE32(fields.data());
  if (kind == WrapperKind::kZlb) {
    header.compressed = LE32(fields.data() + 4);
    // This fits in std::int32_t because sizes above kMostArchiveBytes were refused above.
    header.inflated = static_cast<std::int32_t>(LE32(fields.data() + 8));
  } else {
    header.inflated = static_cast<std::int32_t>(LE32(fields.data() + 4));
  }
  return Status::Ok();
}

Status InflateWrapped(BufferedInput& in, std::int64_t file_size, WrappedHeader& header,
                      std::span<std::uint8_t> image) {
  const std::string_view name = WrapperName(header.wrapper.kind);
  Status status;
  if (header.wrapper.kind == WrapperKind::kZlb) {
    status = InflateZlb(in, header, header.compressed, image);
  } else {
    const ZbbBlocks blocks = InflateZbbBlocks(in, file_size, image);
    status = blocks.status;
    // The first block's inflated size, and whether it was the only block, go to KeptBlockSize. Its
    // result becomes the block size that WriteZbb reuses when writing.
    header.wrapper.block_size = KeptBlockSize(blocks.first_block, blocks.count == 1);
  }
  if (!status.ok()) return status;
  // The inflated bytes must begin with an uncompressed archive header, or the wrapper held
  // something else.
  if (RecogniseHeader(image) != HeaderKind::kUncompressed) {
    return {
        ErrorKind::kUnrecognised,
        "The " + std::string(name) + " archive's content is not an archive: unrecognised header"};
  }
  return Status::Ok();
}

std::string CompressedLine(WrapperKind kind, std::int64_t file_size, std::int64_t inflated) {
  return "Compressed (" + std::string(WrapperName(kind)) + "): " + Bytes(file_size) + ", " +
         GroupedDigits(inflated) + " inflated";
}

Status InflateRefusal(const InflateOutcome& outcome, const std::string& subject,
                      std::int64_t declared, std::int64_t compressed) {
  // Each way the inflater can end gets its own message. `compressed` appears only in the
  // unfinished and trailing cases.
  switch (outcome.end) {
    case InflateEnd::kComplete:
      return Status::Ok();
    case InflateEnd::kDamaged:
      return Refused(subject + " is damaged (" + outcome.detail + ")");
    case InflateEnd::kShorter:
      return Refused(subject + " inflates to " + Bytes(outcome.produced) + ", fewer than the " +
                     Bytes(declared) + " declared");
    case InflateEnd::kLonger:
      return Refused(subject + " inflates past the " + Bytes(declared) + " declared");
    case InflateEnd::kUnfinished:
      return Refused(subject + " does not end within its " + Bytes(compressed));
    case InflateEnd::kTrailing:
      return Refused(subject + " ends before its " + Bytes(compressed) + " do");
  }
  return Status::Ok();
}

std::string BigEndianRefusal(std::span<const std::uint8_t> image) {
  // For a whole image, the file's size is the image's own size.
  return BigEndianRefusal(image, static_cast<std::int64_t>(image.size()));
}

std::string BigEndianRefusal(std::span<const std::uint8_t> image, std::int64_t size) {
  // Both the file and the bytes at hand must reach past the archive header and one chunk header.
  if (size < kHeaderSize + kChunkHeaderSize ||
      image.size() < static_cast<std::size_t>(kHeaderSize + kChunkHeaderSize)) {
    return {};
  }
  // `room` is what follows the archive header. A first chunk's length must be at least a chunk
  // header and at most this.
  const auto room = size - kHeaderSize;
  const auto possible = [room](std::int64_t length) {
    return length >= kChunkHeaderSize && length <= room;
  };
  const std::uint8_t* field = image.data() + kHeaderSize + 4;
  // Refused only when the length is impossible read little-endian and possible read big-endian. A
  // length L under 256 stored big-endian reads little-endian as L × 2^24, which is beyond the room
  // of any smaller file.
  if (possible(ReadLE32(field)) || !possible(static_cast<std::int32_t>(BE32(field)))) return {};
  return "This is " + std::string(kBigEndianText);
}

}  // namespace asrkit
