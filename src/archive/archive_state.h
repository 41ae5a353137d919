// Everything held about the opened archive: the file image while it is being
// parsed, the chunk table built from it, and the opened file's path parts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive_wrapper.h"
#include "byte_buffer.h"
#include "chunk_blocks.h"

namespace asrkit {

struct ArchiveState {
  // The whole opened file; one spare byte past the file data. After a short
  // read it holds only the bytes that arrived.
  ByteBuffer ArchiveImage;
  std::int32_t ArchiveImageSize = 0;  // set only after a complete read
  bool ImageLoaded = false;

  // Chunk i: its length, its tag code and its block (header included). The
  // arrays carry one unused entry past the last chunk, so that index
  // ChunkCount is a valid slot even for an empty table. After an open the
  // blocks view the file image, which ChunkBlocks keeps.
  std::int32_t ChunkCount = 0;
  std::vector<std::int32_t> ChunkSizes;
  std::vector<std::int32_t> ChunkTags;
  ChunkBlockTable ChunkBlocks;
  bool TableBuilt = false;

  // The wrapper the file came in, which a save writes back, and the file's
  // size as read: compressed, for a wrapped archive.
  ArchiveWrapper Wrapper;
  std::int64_t FileSize = 0;

  // Path parts of the opened file; they name the export folder.
  std::string ArchiveDrive;
  std::string ArchiveDir;
  std::string ArchiveName;
  std::string ArchiveExt;
};

// Both may be called at any time: the flags say what is held.
void FreeImage(ArchiveState& state);
void FreeChunkTable(ArchiveState& state);

// The bytes of chunk i that form the chunk: as many as its ChunkSizes entry.
std::span<const std::uint8_t> ChunkBytes(const ArchiveState& state, std::int32_t index);

// Grid row r shows chunk r - 1; true when r names a chunk of the table.
bool IsChunkRow(const ArchiveState& state, std::int32_t row);

// Puts a new block in place of chunk i's, releasing the old one.
void ReplaceBlock(ArchiveState& state, std::int32_t index, ByteBuffer block);

// Chunk i's bytes as a buffer that shares them, for keeping a block across
// replacements: ReplaceBlock with it puts the chunk back as it was.
ByteBuffer ShareBlock(const ArchiveState& state, std::int32_t index);

}  // namespace asrkit
