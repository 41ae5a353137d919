/*
 * Writes the chunk table out as a file through AtomicFileWriter. The content size is totalled and
 * checked first, and then the writer is begun. From there, either WriteWrapped writes the content
 * inside a wrapper, or the header, each chunk's bytes and a zeroed terminator are written
 * directly. Commit then puts the file in place. Any step that fails returns its status at once,
 * and Commit is not reached.
 */
#include "archive_writer.h"

#include <array>
#include <cstdint>
#include <limits>

#include "archive_format.h"
#include "archive_state.h"
#include "file_io.h"
#include "messages.h"
#include "wrapped_write.h"

namespace asrkit {

namespace {

// Views the text's characters as bytes without copying them, so the view lasts only as long as the
// text.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string BackupName(const std::string& path) { return path + std::string(msg::kBackupSuffix); }

Status SaveArchive(const ArchiveState& state, const std::string& path, ProgressSink& progress) {
  // Uses the wrapper the archive was opened in.
  return SaveArchive(state, path, state.Wrapper, progress);
}

Status SaveArchive(const ArchiveState& state, const std::string& path,
                   const ArchiveWrapper& wrapper, ProgressSink& progress) {
  // Sizes are signed 32-bit wherever archives are read: a larger file could
  // never be opened again.
  auto size = static_cast<std::int64_t>(kUncompressedHeader.size()) + kTerminatorSize;
  for (std::int32_t i = 0; i < state.ChunkCount; ++i)
    size += state.ChunkSizes[static_cast<std::size_t>(i)];
  if (size > std::numeric_limits<std::int32_t>::max()) {
    return {ErrorKind::kTooLarge, "Cannot save " + path + ": the archive would be " +
                                      std::to_string(size) +
                                      " bytes, and an archive of 2 GiB or more cannot be opened"};
  }
  AtomicFileWriter writer;
  if (Status status = writer.Begin(path, msg::kBackupSuffix); !status.ok()) return status;
  // The maximum is set before the paths divide, so both the wrapped and the plain write report
  // progress against ChunkCount.
  progress.SetMax(state.ChunkCount);
  if (wrapper.kind != WrapperKind::kNone) {
    // The cast cannot overflow after the check above. The wrapped writer is given the inflated
    // content size, which both wrapper headers carry as a field.
    const auto content = static_cast<std::int32_t>(size);
    if (Status status = WriteWrapped(writer, state, wrapper, content, progress); !status.ok()) {
      return status;
    }
    return writer.Commit();
  }
  if (Status status = writer.Write(AsBytes(kUncompressedHeader)); !status.ok()) return status;
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    if (Status status = writer.Write(ChunkBytes(state, i)); !status.ok()) return status;
    progress.SetPosition(i);
  }
  // The empty braces value-initialise the terminator, so it is kTerminatorSize zero bytes.
  constexpr std::array<std::uint8_t, kTerminatorSize> kTerminator{};
  if (Status status = writer.Write(kTerminator); !status.ok()) return status;
  return writer.Commit();
}

}  // namespace asrkit
