/*
 * Walks an archive's chunks for commands that only read. Walk first checks for a wrapper. A
 * wrapped file is inflated into state_ by ExploreArchive and visited from that image. A plain file
 * is read through the Window, which serves each chunk's head and first payload bytes from a buffer
 * refilled on demand. held_path_ records whether the last successful walk held an image, and
 * ReadContent branches on it; Bytes branches on current_, so each is meaningful only after or
 * during the matching walk.
 */
#include "archive_reader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "archive_format.h"
#include "open_archive.h"
#include "wrapped_read.h"

namespace asrkit {

namespace {

// Enough of a chunk's start for its tag, its sizes and a whole resource name.
constexpr std::int64_t kHeadBytes = kResourceNameOffset + kResourceNameBound;
// The largest read the window makes; a piece larger than this goes to `large` instead.
constexpr std::size_t kWindowSize = std::size_t{1} << 20;

}  // namespace

// A piece of the file held in a fixed buffer. Reads start small and double
// while the walk asks for the bytes just after the last read, as it does over
// small chunks; a jump past a large chunk starts small again, so that over
// large chunks little more than their headers is read.
struct ArchiveReader::Window {
  static constexpr std::size_t kFirstRead = 4 * 1024;

  InputFile* file = nullptr;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kWindowSize);
  std::int64_t start = 0;
  std::size_t filled = 0;
  std::size_t next_read = kFirstRead;
  std::vector<std::uint8_t> large;  // a piece asked for that is larger than the window

  // Called before every plain walk, so bytes read from an earlier file are never served again.
  void Reset(InputFile& input) {
    file = &input;
    start = 0;
    filled = 0;
    next_read = kFirstRead;
  }

  // `count` bytes at `offset`, or nullptr when the file gives fewer.
  const std::uint8_t* Peek(std::int64_t offset, std::size_t count) {
    const std::int64_t end = start + static_cast<std::int64_t>(filled);
    // Served from the buffer when the whole request lies within the last read, with no new read.
    if (offset >= start && offset + static_cast<std::int64_t>(count) <= end) {
      return buffer.data() + (offset - start);
    }
    // Too large for the buffer: it is read into `large`, and the buffer and its growth are left as
    // they were.
    if (count > buffer.size()) {
      large.resize(count);
      return file->ReadAt(offset, large) == static_cast<std::int64_t>(count) ? large.data()
                                                                             : nullptr;
    }
    // A request that starts inside or just past the last read doubles the read size, up to the
    // buffer's size; a jump elsewhere drops it back to 4 KiB. Over small chunks this gives 4, 8,
    // 16 KiB reads, and then 4 KiB again after skipping a 10 MiB chunk.
    next_read =
        offset >= start && offset <= end ? std::min(next_read * 2, buffer.size()) : kFirstRead;
    // Both `count` and next_read are at most the buffer's size here, so first(want) stays in
    // range.
    const std::size_t want = std::max(count, next_read);
    const std::int64_t got = file->ReadAt(offset, std::span(buffer).first(want));
    start = offset;
    // A failed read leaves the window empty. A short read near the file's end keeps what it got
    // and fails only requests that reach past it.
    filled = got < 0 ? 0 : static_cast<std::size_t>(got);
    return filled >= count ? buffer.data() : nullptr;
  }
};

ArchiveReader::ArchiveReader() : window_(std::make_unique<Window>()) {}
ArchiveReader::~ArchiveReader() = default;

WalkResult ArchiveReader::Walk(const std::string& path,
                               const std::function<void(const ReadChunk&)>& visit) {
  // A second walk of a wrapped archive goes over the content inflated for
  // the first, instead of inflating it again.
  if (state_.ImageLoaded && path == held_path_) return VisitImage(held_count_, visit);
  // Whatever an earlier walk held is dropped first, so ReadContent reads from the file for a plain
  // archive.
  held_path_.clear();
  FreeImage(state_);
  state_.Wrapper = ArchiveWrapper{};
  InputFile& file = file_;
  if (Status status = file.Open(path); !status.ok()) return {std::move(status), 0};
  const std::int64_t size = file.Size();
  if (Status status = FileSizeStatus(path, size); !status.ok()) return {std::move(status), 0};
  state_.FileSize = size;
  std::array<std::uint8_t, kHeaderSize> head{};
  // Reads at most eight bytes, fewer for a shorter file; a failed read leaves an empty head, which
  // RecogniseHeader reports as unrecognised.
  const std::int64_t head_read = file.Read(
      std::span(head).first(std::min<std::size_t>(static_cast<std::size_t>(size), head.size())));
  const auto head_bytes =
      std::span(head).first(static_cast<std::size_t>(std::max<std::int64_t>(head_read, 0)));
  // A wrapped file goes to WalkImage, which works from the path through ExploreArchive rather than
  // from this open file.
  if (WrapperOf(head_bytes) != WrapperKind::kNone) return WalkImage(path, visit);
  if (Status status = HeaderStatus(RecogniseHeader(head_bytes)); !status.ok()) {
    return {std::move(status), 0};
  }
  return WalkPlain(file, size, visit);
}

WalkResult ArchiveReader::WalkPlain(InputFile& file, std::int64_t size,
                                    const std::function<void(const ReadChunk&)>& visit) {
  window_->Reset(file);
  current_ = ReadChunk{};
  WalkResult walk = WalkChunks(
      size, [this](std::int64_t offset, std::size_t count) { return window_->Peek(offset, count); },
      [&](std::int64_t offset, std::int32_t length) {
        // At most the tag, the sizes and a whole name, and never more than the chunk itself, so a
        // large payload is not read just to view the chunk.
        const auto head_size = static_cast<std::size_t>(std::min<std::int64_t>(length, kHeadBytes));
        const std::uint8_t* head = window_->Peek(offset, head_size);
        if (head == nullptr) return false;
        // Copied, as reading the payload's first bytes may move the window.
        head_.assign(head, head + head_size);
        std::span<const std::uint8_t> payload_start;
        // For a non-negative start, up to four payload bytes are peeked: a payload of 2 bytes
        // gives a 2-byte span.
        if (const std::int32_t payload = ResourcePayloadStart(head_, length); payload >= 0) {
          const auto count = static_cast<std::size_t>(std::min(4, length - payload));
          const std::uint8_t* first = window_->Peek(offset + payload, count);
          if (first == nullptr) return false;
          payload_start = {first, count};
        }
        // Counts from 1 because current_ was reset before the walk.
        ++current_.number;
        current_.offset = offset;
        current_.length = length;
        current_.head = head_;
        current_.view = ViewChunkHead(head_, length, payload_start);
        // current_ points into head_ and the window, which the next chunk overwrites, so these
        // views are valid only during the visit.
        visit(current_);
        return true;
      });
  // After a failed walk, the header and first chunk header are reread; when BigEndianRefusal
  // returns a message, it replaces the walk's own error.
  if (!walk.status.ok() && size >= kHeaderSize + kChunkHeaderSize) {
    if (const std::uint8_t* first = window_->Peek(0, kHeaderSize + kChunkHeaderSize)) {
      std::string big_endian =
          BigEndianRefusal(std::span(first, kHeaderSize + kChunkHeaderSize), size);
      if (!big_endian.empty()) walk.status = {ErrorKind::kUnsupported, std::move(big_endian)};
    }
  }
  return walk;
}

WalkResult ArchiveReader::WalkImage(const std::string& path,
                                    const std::function<void(const ReadChunk&)>& visit) {
  // On failure the image is freed and held_path_ stays empty, so the next walk starts over.
  WalkResult walk = ExploreArchive(state_, path);
  if (!walk.status.ok()) {
    FreeImage(state_);
    return walk;
  }
  held_path_ = path;
  held_count_ = walk.count;
  return VisitImage(walk.count, visit);
}

WalkResult ArchiveReader::VisitImage(std::int32_t count,
                                     const std::function<void(const ReadChunk&)>& visit) {
  // The exploration's count bounds the loop, so the cursor is never asked for more chunks than
  // were found.
  ChunkCursor cursor(std::as_const(state_.ArchiveImage).bytes());
  current_ = ReadChunk{};
  for (std::int32_t i = 0; i < count; ++i) {
    current_.number = i + 1;
    current_.offset = cursor.offset();
    current_.view = ViewChunk(cursor.Next());
    // The whole chunk is in memory here, so head is every byte, and Bytes slices view.bytes
    // instead of peeking.
    current_.length = static_cast<std::int32_t>(current_.view.bytes.size());
    current_.head = current_.view.bytes;
    visit(current_);
  }
  return {Status::Ok(), count};
}

bool ArchiveReader::ReadContent(std::int64_t offset, std::span<std::uint8_t> out) {
  // An empty held_path_ means no image is held, so the bytes come from the open file.
  if (held_path_.empty()) {
    return file_.ReadAt(offset, out) == static_cast<std::int64_t>(out.size());
  }
  const auto image = std::as_const(state_.ArchiveImage).bytes();
  // Out-of-range reads fail rather than clamp: 20 bytes from offset 90 of a 100-byte image give
  // false.
  if (offset < 0 || static_cast<std::size_t>(offset) + out.size() > image.size()) return false;
  std::copy_n(image.begin() + offset, out.size(), out.begin());
  return true;
}

std::span<const std::uint8_t> ArchiveReader::Bytes(std::int64_t from, std::int64_t count) {
  // Clamped to the chunk: from 10 with count 50 in a 40-byte chunk yields the 30 bytes from 10
  // onward.
  from = std::clamp<std::int64_t>(from, 0, current_.length);
  count = std::clamp<std::int64_t>(count, 0, current_.length - from);
  if (!current_.view.bytes.empty()) {
    return current_.view.bytes.subspan(static_cast<std::size_t>(from),
                                       static_cast<std::size_t>(count));
  }
  const std::uint8_t* bytes =
      window_->Peek(current_.offset + from, static_cast<std::size_t>(count));
  // A peek the file cannot satisfy gives an empty span.
  if (bytes == nullptr) return {};
  return {bytes, static_cast<std::size_t>(count)};
}

}  // namespace asrkit
