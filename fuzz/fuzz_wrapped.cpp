// Arbitrary bytes as a compressed archive's file: the AsuraZlb and AsuraZbb
// readers, through a real file as an open reads it. The first byte picks the
// header put in front: 0 none, 1 "AsuraZlb", 2 "AsuraZbb". An archive that
// opens is saved in its wrapper and must open again to the same chunks.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive_state.h"
#include "archive_writer.h"
#include "fuzz_support.h"
#include "open_archive.h"

namespace {

std::vector<std::uint8_t> Chunks(const asrkit::ArchiveState& state) {
  std::vector<std::uint8_t> out;
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    const auto chunk = asrkit::ChunkBytes(state, i);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace asrkit;
  if (size < 1) return 0;
  static const char* const kHeaders[] = {"", "AsuraZlb", "AsuraZbb"};
  const std::string header = kHeaders[data[0] % 3];
  std::vector<std::uint8_t> file(header.begin(), header.end());
  file.insert(file.end(), data + 1, data + size);
  const std::string path = fuzz::ScratchFolder() + "/wrapped.asr";
  fuzz::WriteScratch(path, file);

  ArchiveState state;
  const Status status = OpenArchive(state, path);
  if (!status.ok()) {
    // A refused file holds nothing: no table, no inflated bytes, no wrapper.
    if (state.TableBuilt || state.Wrapper.kind != WrapperKind::kNone) __builtin_trap();
    return 0;
  }
  if (state.ArchiveImageSize < 8) __builtin_trap();
  const std::string saved = fuzz::ScratchFolder() + "/saved.asr";
  if (!SaveArchive(state, saved).ok()) __builtin_trap();
  ArchiveState again;
  if (!OpenArchive(again, saved).ok()) __builtin_trap();
  if (again.Wrapper.kind != state.Wrapper.kind || again.Wrapper.unknown != state.Wrapper.unknown ||
      Chunks(again) != Chunks(state)) {
    __builtin_trap();
  }
  return 0;
}
