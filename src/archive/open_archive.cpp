/*
 * Reads an archive file whole into the state's image, inflating a zlib wrapper when the first
 * bytes show one. It then recognises the header and walks the chunks, either only counting them or
 * building the chunk table from the image. ReadArchiveImage must succeed before
 * ExploreArchiveImage or ParseArchiveImage run, since both refuse a state with no image or an
 * image whose byte count differs from ArchiveImageSize. Every failure passes through LogFailure,
 * so the listener logs its message before the caller sees the status. OpenArchive and
 * ExploreArchive chain the read and the walk; their short forms use a base OpenListener, whose
 * hooks do nothing.
 */
#include "open_archive.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "archive_format.h"
#include "archive_state.h"
#include "buffered_input.h"
#include "file_io.h"
#include "messages.h"
#include "path_parts.h"
#include "wrapped_read.h"

namespace asrkit {

namespace {

// Logs the message and hands the same status back, so a call site can log and return in one
// expression.
Status LogFailure(OpenListener& listener, Status status) {
  listener.Log(status.message());
  return status;
}

// The rest of ReadArchiveImage for a file in a zlib wrapper: its content
// inflated into the image, which is released again on a failure.
Status ReadWrappedImage(ArchiveState& state, InputFile& file, WrapperKind kind,
                        OpenListener& listener) {
  listener.Log(msg::kDecompressing);
  BufferedInput in(file, kHeaderSize);
  WrappedHeader header;
  if (Status status = ReadWrappedHeader(in, kind, state.FileSize, header); !status.ok()) {
    return LogFailure(listener, std::move(status));
  }
  listener.Log(CompressedLine(kind, state.FileSize, header.inflated));
  // The image is sized to the inflated length given by the header and marked loaded before
  // inflating, so a failed inflate leaves FreeImage something to release.
  state.ArchiveImage = ByteBuffer::Uninitialised(header.inflated);
  state.ImageLoaded = true;
  if (Status status = InflateWrapped(in, state.FileSize, header, state.ArchiveImage.bytes());
      !status.ok()) {
    // Wrapper is still the default set by ReadArchiveImage here, so a failed inflate leaves no
    // image and no wrapper.
    FreeImage(state);
    return LogFailure(listener, std::move(status));
  }
  // The wrapper is recorded only after a full inflate; ParseArchiveImage checks it to decide
  // whether a failed walk drops the image.
  state.Wrapper = header.wrapper;
  state.ArchiveImageSize = header.inflated;
  listener.Log(msg::kDone);
  listener.Log(msg::kExploring);
  listener.ImageRead(file.path());
  return Status::Ok();
}

}  // namespace

Status FileSizeStatus(const std::string& path, std::int64_t size) {
  // A negative size is how an unknown size arrives.
  if (size < 0) return {ErrorKind::kCannotOpen, "Cannot find the size of " + path};
  // Sizes are signed 32-bit throughout.
  if (size > std::numeric_limits<std::int32_t>::max()) {
    return {ErrorKind::kTooLarge,
            "Cannot open a file of 2 GiB or more (" + std::to_string(size) + " bytes): " + path};
  }
  return Status::Ok();
}

Status HeaderStatus(HeaderKind kind) {
  // Only kUncompressed gives ok; the two refusals carry their own error kinds.
  switch (kind) {
    case HeaderKind::kCompressed:
      return {ErrorKind::kCompressed, "The archive is compressed (AsuraCmp) and cannot be read"};
    case HeaderKind::kUnrecognised:
      return {ErrorKind::kUnrecognised, "Not an Asura archive: unrecognised header"};
    case HeaderKind::kUncompressed:
      break;
  }
  return Status::Ok();
}

Status ReadArchiveImage(ArchiveState& state, const std::string& path, OpenListener& listener) {
  InputFile file;
  // An open failure returns before the state is touched.
  if (Status status = file.Open(path); !status.ok()) return LogFailure(listener, status);
  const std::int64_t size = file.Size();
  // Refused before anything is released or allocated.
  if (Status status = FileSizeStatus(path, size); !status.ok()) {
    return LogFailure(listener, std::move(status));
  }
  // From here on the state changes: the path parts of the new file are stored even if the read
  // below fails.
  PathParts parts = SplitPath(path);
  state.ArchiveDrive = std::move(parts.drive);
  state.ArchiveDir = std::move(parts.dir);
  state.ArchiveName = std::move(parts.name);
  state.ArchiveExt = std::move(parts.ext);
  listener.Log(std::string(msg::kDone) + path);
  // FileSizeStatus has proved 0 <= size <= int32 maximum, so this cast keeps the value.
  const auto size32 = static_cast<std::int32_t>(size);
  listener.Log(std::string(msg::kFileSize) + std::to_string(size32) + std::string(msg::kBytes));

  // The old image and table are released and the wrapper reset before any new bytes are read.
  FreeImage(state);
  FreeChunkTable(state);
  state.Wrapper = ArchiveWrapper{};
  state.FileSize = size;
  std::array<std::uint8_t, kHeaderSize> head{};
  // At most kHeaderSize bytes are read, and fewer for a smaller file: a 10-byte file reads at most
  // 10.
  const std::int64_t head_read = file.Read(
      std::span(head).first(std::min<std::size_t>(static_cast<std::size_t>(size), head.size())));
  if (const WrapperKind kind = WrapperOf(
          std::span(head).first(static_cast<std::size_t>(std::max<std::int64_t>(head_read, 0))));
      kind != WrapperKind::kNone) {
    return ReadWrappedImage(state, file, kind, listener);
  }
  // No wrapper: the image is allocated to the whole file size.
  state.ArchiveImage = ByteBuffer::Uninitialised(size32);
  state.ImageLoaded = true;
  listener.Log(msg::kDecompressing);

  std::int64_t read = head_read;
  // The header bytes already read go to the front, and the rest of the file is read into the space
  // after them. With a head read of zero or less nothing more is read.
  if (read > 0) {
    std::copy_n(head.begin(), read, state.ArchiveImage.data());
    const std::int64_t rest =
        file.Read(state.ArchiveImage.bytes().subspan(static_cast<std::size_t>(read)));
    // A failed second read keeps its negative result rather than adding to the head count, so the
    // mismatch below catches it.
    read = rest < 0 ? rest : read + rest;
  }
  if (read != size) {
    // The image holds what arrived and no more, so that nothing walks the
    // bytes that never came.
    state.ArchiveImage.Truncate(static_cast<std::int32_t>(read < 0 ? 0 : read));
    return LogFailure(listener, {ErrorKind::kShortRead,
                                 "Read " + std::to_string(read < 0 ? 0 : read) + " of " +
                                     std::to_string(size) + " bytes, cannot go on: " + path});
  }
  // ArchiveImageSize is set only after a complete read.
  state.ArchiveImageSize = size32;
  listener.Log(msg::kDone);
  listener.Log(msg::kExploring);
  listener.ImageRead(path);
  return Status::Ok();
}

namespace {

// ExploreArchiveImage; `found`, when given, notes the chunks for a table.
WalkResult Explore(const ArchiveState& state, OpenListener& listener, ChunksFound* found) {
  // Refused with kShortRead when no image is held, for example after a failed inflate freed it.
  if (!state.ImageLoaded) {
    return {LogFailure(listener, {ErrorKind::kShortRead, "No archive has been read to explore"}),
            0};
  }
  // The walk goes over the bytes the image holds, never a size from before
  // the read: a file that shrank meanwhile gave fewer.
  if (state.ArchiveImage.size() != state.ArchiveImageSize) {
    return {LogFailure(listener,
                       {ErrorKind::kShortRead, "The archive was not read in full (" +
                                                   std::to_string(state.ArchiveImage.size()) +
                                                   " bytes arrived), cannot go on; open it again"}),
            0};
  }
  const auto image = state.ArchiveImage.bytes();
  if (Status status = HeaderStatus(RecogniseHeader(image)); !status.ok()) {
    return {LogFailure(listener, std::move(status)), 0};
  }
  listener.Log(msg::kHeaderDone);
  // With `found` the walk records each chunk for BuildChunkTable; without it the chunks are only
  // counted.
  WalkResult walk = found ? FindChunks(image, *found) : CountChunks(image);
  if (!walk.status.ok()) {
    // A non-empty message from BigEndianRefusal replaces the walk's failure with kUnsupported.
    if (std::string big_endian = BigEndianRefusal(image); !big_endian.empty()) {
      walk.status = {ErrorKind::kUnsupported, std::move(big_endian)};
    }
    // The failure is logged, but the walk result, with its count, is still returned to the caller.
    LogFailure(listener, walk.status);
  }
  return walk;
}

}  // namespace

WalkResult ExploreArchiveImage(const ArchiveState& state, OpenListener& listener) {
  return Explore(state, listener, nullptr);
}

// Walks the image, recording the chunks, and on success builds the table from the image's own
// buffer.
Status ParseArchiveImage(ArchiveState& state, OpenListener& listener) {
  ChunksFound found;
  WalkResult walk = Explore(state, listener, &found);
  if (!walk.status.ok()) {
    // Inflated content that is no archive is refused as its wrapper is: the
    // next save must not take the wrapper of a file that never opened.
    if (state.Wrapper.kind != WrapperKind::kNone) {
      // Only a wrapped image is released; a plain file's image stays held after a failed walk.
      FreeImage(state);
      state.Wrapper = ArchiveWrapper{};
    }
    return std::move(walk.status);
  }
  // The chunk count is stored only once the walk has succeeded.
  state.ChunkCount = walk.count;
  listener.Log(std::string(msg::kFound) + std::to_string(state.ChunkCount) +
               std::string(msg::kChunksOfData));

  listener.TableAllocated(state.ChunkCount);
  // std::exchange moves the image buffer into the table and leaves an empty ByteBuffer in the
  // state, so the FreeImage below does not free the blocks' storage.
  BuildChunkTable(state, std::exchange(state.ArchiveImage, ByteBuffer()), std::move(found));
  listener.ChunksCopied();
  state.TableBuilt = true;
  FreeImage(state);
  return Status::Ok();
}

Status OpenArchive(ArchiveState& state, const std::string& path, OpenListener& listener) {
  // The table is built only after a complete read.
  if (Status status = ReadArchiveImage(state, path, listener); !status.ok()) return status;
  return ParseArchiveImage(state, listener);
}

Status OpenArchive(ArchiveState& state, const std::string& path) {
  OpenListener quiet;
  return OpenArchive(state, path, quiet);
}

// Leaves the image held and builds no table; any failure is logged only to the base listener.
WalkResult ExploreArchive(ArchiveState& state, const std::string& path) {
  OpenListener quiet;
  if (Status status = ReadArchiveImage(state, path, quiet); !status.ok()) {
    return {std::move(status), 0};
  }
  return ExploreArchiveImage(state, quiet);
}

}  // namespace asrkit
