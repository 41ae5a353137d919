// Reading an archive's chunks for a command that only looks: a plain archive
// is walked from the file through a fixed window, reading the chunk headers
// and only the bytes a command asks for, so that its memory does not grow
// with the archive; a wrapped one is inflated whole, as an open does.
// Refusals are the open's, message for message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "archive_state.h"
#include "chunk_walk.h"
#include "file_io.h"
#include "resource_chunk.h"

namespace asrkit {

// What a command sees of one chunk.
struct ReadChunk {
  std::int32_t number = 0;  // 1-based
  std::int64_t offset = 0;  // in the archive's content
  std::int32_t length = 0;  // the whole chunk's bytes
  // The chunk's first bytes: all of them, or at least 28 + 256: its tag,
  // its sizes and a whole resource name.
  std::span<const std::uint8_t> head;
  // Tag, and for a resource chunk its shape, payload size, name and kind.
  // Its bytes and payload are the whole chunk's only when the reader holds
  // them (a wrapped archive); otherwise empty: use Bytes().
  ChunkView view;
};

class ArchiveReader {
 public:
  ArchiveReader();
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Walks the archive at `path`, calling `visit` for every chunk in order.
  // The count is the walk's, or a refusal as OpenArchive words it. Chunks
  // before a refused one have been visited.
  WalkResult Walk(const std::string& path, const std::function<void(const ReadChunk&)>& visit);

  // During a visit: `count` bytes of the chunk being visited from `from`
  // (clamped to the chunk), valid until the next call; empty when they
  // cannot be read.
  std::span<const std::uint8_t> Bytes(std::int64_t from, std::int64_t count);

  // After a walk that succeeded: `out.size()` bytes of the archive's content
  // (the inflated content of a wrapped one) from `offset`; false when they
  // cannot be read.
  bool ReadContent(std::int64_t offset, std::span<std::uint8_t> out);

  // After a walk: the wrapper the file came in and its size.
  const ArchiveWrapper& wrapper() const { return state_.Wrapper; }
  std::int64_t file_size() const { return state_.FileSize; }

 private:
  struct Window;
  WalkResult WalkPlain(InputFile& file, std::int64_t size,
                       const std::function<void(const ReadChunk&)>& visit);
  WalkResult WalkImage(const std::string& path, const std::function<void(const ReadChunk&)>& visit);
  WalkResult VisitImage(std::int32_t count, const std::function<void(const ReadChunk&)>& visit);

  InputFile file_;         // a plain archive, open from its walk on
  ArchiveState state_;     // a wrapped archive's inflated image
  std::string held_path_;  // the archive whose image state_ holds, and its count
  std::int32_t held_count_ = 0;
  std::unique_ptr<Window> window_;
  ReadChunk current_;
  std::vector<std::uint8_t> head_;  // the current chunk's first bytes, kept from the window
};

}  // namespace asrkit
