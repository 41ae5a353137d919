// Opening an archive: read the chosen file whole, recognise its header, walk
// and copy its chunks into the table. Both front ends run these steps and are
// told of each one through an OpenListener.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archive_format.h"
#include "chunk_walk.h"
#include "result.h"

namespace asrkit {

struct ArchiveState;

class OpenListener {
 public:
  virtual ~OpenListener() = default;
  virtual void Log(std::string_view /*line*/) {}
  // The whole file was read: the window shows its name as the title.
  virtual void ImageRead(const std::string& /*path*/) {}
  // The walk found `count` chunks and the table is about to be filled: size
  // the list and set the progress maximum.
  virtual void TableAllocated(std::int32_t /*count*/) {}
  // Every chunk is copied; the table is not yet marked built.
  virtual void ChunksCopied() {}
};

// The refusals of a file of `size` bytes (-1: unknown) and of a header, as
// an open words them; ok for a size and a plain header it takes.
Status FileSizeStatus(const std::string& path, std::int64_t size);
Status HeaderStatus(HeaderKind kind);

// Opens `path`, releases what the state held, and reads the file whole into
// ArchiveImage. Returns ok only after a complete read; the status of a failure
// is also logged. A file that cannot be opened, or of 2 GiB or more, leaves
// the state as it was.
Status ReadArchiveImage(ArchiveState& state, const std::string& path, OpenListener& listener);

// Recognises the image's header and walks its chunks, with the refusals and
// log lines of ParseArchiveImage, but builds nothing: for callers that only
// read the image once. The status of a failure is also logged.
WalkResult ExploreArchiveImage(const ArchiveState& state, OpenListener& listener);

// Recognises the image's header and builds the chunk table over it: the
// image's buffer becomes the blocks' storage, and the image is released. A compressed, unrecognised
// or malformed archive leaves the image held and the table empty. Walks only the bytes the image
// holds, and refuses (kShortRead) an image that is not one complete read's.
Status ParseArchiveImage(ArchiveState& state, OpenListener& listener);

// Both steps, for callers that need nothing between them.
Status OpenArchive(ArchiveState& state, const std::string& path, OpenListener& listener);
Status OpenArchive(ArchiveState& state, const std::string& path);

// Reads `path` whole and walks it, quietly, refusing what OpenArchive refuses
// with the same messages; the image stays held and no table is built. Walk
// the image with a ChunkCursor as many times as the count says.
WalkResult ExploreArchive(ArchiveState& state, const std::string& path);

}  // namespace asrkit
