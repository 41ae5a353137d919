/*
 * Moves single chunks between the table and files of their own. ExportChunk prepares the export
 * folder for one file. ExportAllChunks begins one FolderWriter, writes every chunk into it and
 * commits at the end. ReadChunkFile checks the file's size before allocating and calls
 * ReplaceBlock only after a complete read, so any failure leaves the chunk as it was.
 */
#include "chunk_file.h"

#include <limits>

#include "archive_format.h"
#include "archive_state.h"
#include "export_folder.h"
#include "file_io.h"

namespace asrkit {

std::string ChunkFileName(std::int32_t index) {
  // The index is widened to 64 bits before adding one, so index INT32_MAX cannot overflow; index 0
  // gives "BLOCK.1.bin".
  return "BLOCK." + std::to_string(static_cast<std::int64_t>(index) + 1) + ".bin";
}

Status WriteChunkFile(const ArchiveState& state, std::int32_t index, const std::string& path) {
  return WriteWholeFile(path, ChunkBytes(state, index));
}

Status ReadChunkFile(ArchiveState& state, std::int32_t index, const std::string& path) {
  InputFile file;
  if (Status status = file.Open(path); !status.ok()) return status;
  const std::int64_t size = file.Size();
  if (size < 0) return {ErrorKind::kCannotOpen, "Cannot find the size of " + path};
  if (size > std::numeric_limits<std::int32_t>::max()) {
    return {ErrorKind::kTooLarge, "Cannot load a chunk file of 2 GiB or more: " + path};
  }
  // Four bytes are the least a block needs for TagCode to read a tag from its start.
  if (size < 4) {
    return {ErrorKind::kTooShort, "Cannot load a chunk file of " + std::to_string(size) +
                                      " bytes, shorter than its 4-byte tag: " + path};
  }
  ByteBuffer block = ByteBuffer::Uninitialised(static_cast<std::int32_t>(size));
  const std::int64_t read = file.Read(block.bytes());
  // A read error, reported as a negative count, appears in the message as 0 bytes read.
  if (read != size) {
    return {ErrorKind::kShortRead, "Read " + std::to_string(read < 0 ? 0 : read) + " of " +
                                       std::to_string(size) + " bytes, chunk unchanged: " + path};
  }
  ReplaceBlock(state, index, std::move(block));
  return Status::Ok();
}

PathResult ExportChunk(const ArchiveState& state, std::int32_t index) {
  PathResult folder = PrepareExportFolder(state);
  // The path is built even when the folder failed, so the caller can still name the file that was
  // not written.
  std::string path = folder.path + ChunkFileName(index);
  if (!folder.status.ok()) return {std::move(folder.status), std::move(path)};
  return {WriteChunkFile(state, index, path), std::move(path)};
}

ExportAllResult ExportAllChunks(const ArchiveState& state, ProgressSink& progress,
                                const std::function<void(const Status&)>& report) {
  ExportAllResult result;
  progress.SetMax(state.ChunkCount);
  progress.SetPosition(0);
  // With no chunks, nothing is touched on disk and the result counts are all zero.
  if (state.ChunkCount == 0) return result;
  // Once, not once a chunk: a folder that cannot be used is one failure.
  FolderWriter folder;
  Status ready = CheckExportFolderName(state);
  if (ready.ok()) ready = folder.Begin(ExportFolder(state));
  if (!ready.ok()) {
    // Every chunk counts as failed and `report` is not called; the folder status carries the
    // reason instead.
    result.failed = state.ChunkCount;
    result.folder = std::move(ready);
    return result;
  }
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    Status status = folder.Write(ChunkFileName(i), ChunkBytes(state, i));
    if (status.ok()) {
      ++result.written;
    } else {
      ++result.failed;
      report(status);
    }
    progress.SetPosition(i);
  }
  // A failed commit adds one more failure to the per-chunk counts, so written plus failed can come
  // to ChunkCount + 1.
  if (Status status = folder.Commit(); !status.ok()) {
    ++result.failed;
    report(status);
  }
  return result;
}

}  // namespace asrkit
