#include "wrapped_write.h"

#include <array>
#include <limits>

#include "archive_content.h"
#include "archive_format.h"
#include "archive_state.h"
#include "file_io.h"
#include "zlib_stream.h"

namespace asrkit {

namespace {

// One zlib stream; the header's compressed size is patched in at the end.
Status WriteZlb(AtomicFileWriter& writer, const ArchiveState& state, const ArchiveWrapper& wrapper,
                std::int32_t size, ProgressSink& progress) {
  std::array<std::uint8_t, kZlbHeaderSize> header{};
  std::copy(kZlbHeader.begin(), kZlbHeader.end(), header.begin());
  WriteLE32(header.data() + 8, static_cast<std::int32_t>(wrapper.unknown));
  WriteLE32(header.data() + 16, size);
  if (Status status = writer.WriteNow(header); !status.ok()) return status;

  Status written;
  const Deflater::Sink sink = [&](std::span<const std::uint8_t> bytes) {
    written = writer.WriteNow(bytes);
    return written.ok();
  };
  Deflater deflater;
  ArchiveContent content(state);
  std::int32_t reported = 0;
  for (;;) {
    const auto piece = content.Next(std::numeric_limits<std::int32_t>::max());
    if (!deflater.Compress(piece, piece.empty(), sink)) return written;
    if (piece.empty()) break;
    for (; reported < content.chunks_done(); ++reported) progress.SetPosition(reported);
  }
  std::array<std::uint8_t, 4> compressed{};
  WriteLE32(compressed.data(), static_cast<std::int32_t>(deflater.total_out()));
  return writer.Overwrite(12, compressed);
}

}  // namespace

Status WriteWrapped(AtomicFileWriter& writer, const ArchiveState& state,
                    const ArchiveWrapper& wrapper, std::int32_t size, ProgressSink& progress) {
  if (wrapper.kind == WrapperKind::kZbb) return WriteZbb(writer, state, wrapper, size, progress);
  return WriteZlb(writer, state, wrapper, size, progress);
}

}  // namespace asrkit
