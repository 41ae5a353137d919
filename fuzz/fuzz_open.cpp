// Arbitrary bytes as an opened file: recognition, walk, the table's blocks
// over the image, and every list row's texts (tag, kind, resource name), as
// the window would show them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "archive_format.h"
#include "archive_state.h"
#include "chunk_walk.h"
#include "display_text.h"
#include "open_archive.h"
#include "resource_chunk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace asrkit;
  ArchiveState state;
  state.ArchiveImage = ByteBuffer::CopyOf({data, size});
  state.ImageLoaded = true;
  state.ArchiveImageSize = static_cast<std::int32_t>(size);
  OpenListener quiet;
  if (!ParseArchiveImage(state, quiet).ok()) return 0;
  if (state.ImageLoaded || !state.TableBuilt) __builtin_trap();
  std::int64_t total = kHeaderSize;
  const std::uint8_t* image = ChunkBytes(state, 0).data() - kHeaderSize;
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    // Each block views the image where its chunk lies, and its view's
    // payload ends it.
    if (ChunkBytes(state, i).data() != image + total) __builtin_trap();
    const ChunkView view = ViewChunk(state, i);
    if (!view.payload.empty() &&
        view.payload.data() + view.payload.size() != view.bytes.data() + view.bytes.size()) {
      __builtin_trap();
    }
    total += state.ChunkSizes[static_cast<std::size_t>(i)];
    // Whatever the bytes, the texts shown for them are valid UTF-8.
    if (!IsValidUtf8(DisplayText(TagTextView(ChunkBytes(state, i))))) __builtin_trap();
    if (state.ChunkTags[static_cast<std::size_t>(i)] == TagRSCF) {
      if (!IsValidUtf8(DisplayText(ResourceNameView(state, i)))) __builtin_trap();
      (void)KindText(PayloadKind(state, i));
    }
  }
  // Every accepted chunk lies inside the file.
  if (total > static_cast<std::int64_t>(size)) __builtin_trap();
  // A block kept across a replacement keeps the image alive after the table goes.
  const ByteBuffer kept = ShareBlock(state, 0);
  ReplaceBlock(state, 0, ByteBuffer::Zeroed(8));
  FreeChunkTable(state);
  if (kept.size() > 0 && kept.data()[kept.size() - 1] != data[kHeaderSize + kept.size() - 1]) {
    __builtin_trap();
  }
  return 0;
}
