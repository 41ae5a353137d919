/*
 * Names, exports and replaces the payloads of resource chunks. Export paths join the export folder
 * with the resource's base name and the extension of its payload kind. A replacement builds a new
 * zeroed block: the kept header, then the new bytes, then their zero padding. It then patches the
 * chunk length and payload size and hands the block to ReplaceBlock. Each function that writes or
 * replaces first checks the chunk with ResourceStatus or CheckResourceChunk and returns any
 * refusal as it is.
 */
#include "payload_file.h"

#include <algorithm>
#include <limits>

#include "archive_format.h"
#include "archive_state.h"
#include "export_folder.h"
#include "export_names.h"
#include "file_io.h"
#include "path_parts.h"
#include "resource_chunk.h"

namespace asrkit {

std::string PayloadFileName(const ChunkView& view) {
  return ResourceBaseName(view.name) + std::string(KindExtension(view.kind));
}

std::string PayloadFileName(const ArchiveState& state, std::int32_t index) {
  // ViewResource reads the bytes as a resource whatever their tag. A chunk out of shape gives kind
  // 0 and the ".bin" extension.
  return PayloadFileName(ViewResource(ChunkBytes(state, index)));
}

std::string PayloadFilePath(const ArchiveState& state, std::int32_t index) {
  return ExportFolder(state) + PayloadFileName(state, index);
}

Status WritePayloadFile(const ArchiveState& state, std::int32_t index, const std::string& path) {
  const ChunkView view = ViewChunk(state, index);
  if (Status status = ResourceStatus(view, index); !status.ok()) return status;
  return WriteWholeFile(path, view.payload);
}

PathResult ExportPayload(const ArchiveState& state, std::int32_t index) {
  return ExportPayload(state, index, ViewChunk(state, index));
}

PathResult ExportPayload(const ArchiveState& state, std::int32_t index, const ChunkView& view) {
  ExportNames names;
  return ExportPayload(state, index, view, names);
}

PathResult ExportPayload(const ArchiveState& state, std::int32_t index, const ChunkView& view,
                         ExportNames& names) {
  if (Status status = ResourceStatus(view, index); !status.ok()) return {status, {}};
  PathResult folder = PrepareExportFolder(state);
  // The name is chosen before the folder status is checked, so a failed folder still reports the
  // path that would have been written.
  const std::string name = names.Unused(ResourceBaseName(view.name), KindExtension(view.kind));
  std::string path = folder.path + name;
  if (!folder.status.ok()) return {std::move(folder.status), std::move(path)};
  Status written = WriteWholeFile(path, view.payload);
  // The name is added only after a successful write, so a failed write does not take a name from
  // the rest of the export.
  if (written.ok()) names.Add(name);
  return {std::move(written), std::move(path)};
}

Status ImportPayload(ArchiveState& state, std::int32_t index, const std::string& path) {
  const ChunkView view = ViewChunk(state, index);
  if (Status status = ResourceStatus(view, index); !status.ok()) return status;
  InputFile file;
  if (Status status = file.Open(path); !status.ok()) return status;
  const std::int64_t n = file.Size();
  if (n < 0) return {ErrorKind::kCannotOpen, "Cannot find the size of " + path};
  // Pads the payload to a multiple of four: n = 10 gives 10 % 4 = 2, so z = 2 and the payload
  // becomes 12 bytes.
  const std::int64_t z = PadTable[static_cast<std::size_t>(n % 4)];
  // k is the length of the header kept in front of the payload.
  const std::int64_t k = view.payload_offset();
  // The sum is checked in 64 bits before any narrowing to int32.
  if (k + n + z > std::numeric_limits<std::int32_t>::max()) {
    return {ErrorKind::kTooLarge, "Cannot load " + std::to_string(n) + " bytes: chunk " +
                                      std::to_string(index + 1) +
                                      " would grow past 2 GiB, unchanged: " + path};
  }
  const auto length = static_cast<std::int32_t>(k + n + z);
  // The block starts zeroed, so the padding bytes after the file's bytes are zero.
  ByteBuffer block = ByteBuffer::Zeroed(length);
  const std::int64_t read =
      file.Read(block.bytes().subspan(static_cast<std::size_t>(k), static_cast<std::size_t>(n)));
  // A short read returns before ReplaceBlock, leaving the chunk as it was.
  if (read != n) {
    return {ErrorKind::kShortRead, "Read " + std::to_string(read < 0 ? 0 : read) + " of " +
                                       std::to_string(n) + " bytes, chunk unchanged: " + path};
  }
  const auto kept = view.bytes.first(static_cast<std::size_t>(k));
  std::copy(kept.begin(), kept.end(), block.data());
  // The copied header's length at 4..7 and payload size at 24..27 are overwritten. With k = 60 and
  // n = 10, length is 72 and payload size is 12.
  WriteLE32(block.data() + 4, length);
  WriteLE32(block.data() + kPayloadSizeOffset, static_cast<std::int32_t>(n + z));
  ReplaceBlock(state, index, std::move(block));
  return Status::Ok();
}

Status ImportPayloadBytes(ArchiveState& state, std::int32_t index,
                          std::span<const std::uint8_t> bytes) {
  // A chunk that passes this check has the fixed fields, so PayloadOffset reads bytes 24..27
  // inside the chunk.
  if (Status status = CheckResourceChunk(state, index); !status.ok()) return status;
  const auto n = static_cast<std::int64_t>(bytes.size());
  const std::int64_t z = PadTable[static_cast<std::size_t>(n % 4)];
  const std::int64_t k = PayloadOffset(state, index);
  if (k + n + z > std::numeric_limits<std::int32_t>::max()) {
    return {ErrorKind::kTooLarge, "Cannot load " + std::to_string(n) + " bytes: chunk " +
                                      std::to_string(index + 1) + " would grow past 2 GiB"};
  }
  const auto length = static_cast<std::int32_t>(k + n + z);
  ByteBuffer block = ByteBuffer::Zeroed(length);
  const auto kept = ChunkBytes(state, index).first(static_cast<std::size_t>(k));
  std::copy(kept.begin(), kept.end(), block.data());
  // Unlike ImportPayload, the bytes are copied in after the header, and the padding comes from the
  // zeroed block.
  std::copy(bytes.begin(), bytes.end(), block.data() + k);
  WriteLE32(block.data() + 4, length);
  WriteLE32(block.data() + kPayloadSizeOffset, static_cast<std::int32_t>(n + z));
  ReplaceBlock(state, index, std::move(block));
  return Status::Ok();
}

}  // namespace asrkit
