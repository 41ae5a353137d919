// Reading an archive that comes in a zlib wrapper: the header checked against
// the file's size before anything is allocated, then the content inflated
// straight into the image while the file is read through a small buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "archive_wrapper.h"
#include "result.h"

namespace asrkit {

class BufferedInput;

struct WrappedHeader {
  ArchiveWrapper wrapper;       // an AsuraZbb's block size is known once inflated
  std::int32_t inflated = 0;    // the content's declared size
  std::int64_t compressed = 0;  // AsuraZlb: the stream's declared size
};

// The wrapper the file's first eight bytes name; kNone for any other header.
WrapperKind WrapperOf(std::span<const std::uint8_t> head);

// Reads the rest of the header from `in`, just past the eight bytes of the
// wrapper's name, and refuses sizes the file cannot hold: a declared size of
// 2 GiB or more, or more than the compressed bytes can inflate to; fields
// that only make sense big-endian, as console versions write them.
Status ReadWrappedHeader(BufferedInput& in, WrapperKind kind, std::int64_t file_size,
                         WrappedHeader& header);

// Inflates the content into `image`, header.inflated bytes, and checks that
// it is an archive. Nothing is inflated past the declared sizes.
Status InflateWrapped(BufferedInput& in, std::int64_t file_size, WrappedHeader& header,
                      std::span<std::uint8_t> image);

// The open's line for a wrapped archive, e.g.
// "Compressed (AsuraZlb): 8,240,911 bytes, 33,554,432 inflated".
std::string CompressedLine(WrapperKind kind, std::int64_t file_size, std::int64_t inflated);

// The message for a plain image whose first chunk is impossible as it reads
// but fits read big-endian; empty when the image is not such an archive.
std::string BigEndianRefusal(std::span<const std::uint8_t> image);
// The same for a file of `size` bytes of which `image` holds the first 16.
std::string BigEndianRefusal(std::span<const std::uint8_t> image, std::int64_t size);
inline constexpr std::string_view kBigEndianText =
    "a big-endian archive (console version), which asrkit cannot read";

}  // namespace asrkit

namespace asrkit {

struct InflateOutcome;

// Why a stream that had to inflate to `declared` bytes from `compressed` did
// not; `subject` names it ("The AsuraZlb stream"). Ok for a complete one.
Status InflateRefusal(const InflateOutcome& outcome, const std::string& subject,
                      std::int64_t declared, std::int64_t compressed);

}  // namespace asrkit
