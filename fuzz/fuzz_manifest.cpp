// Any bytes as asrkit-manifest.json: the reader either refuses them or gives
// a manifest that writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "manifest.h"
#include "safe_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace asrkit;
  Manifest manifest;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!ReadManifest(text, "manifest", manifest).ok()) return 0;
  for (const ManifestEntry& entry : manifest.chunks) {
    if (!IsSafeRelativePath(entry.file)) __builtin_trap();
  }
  Manifest again;
  if (!ReadManifest(WriteManifest(manifest), "written", again).ok()) __builtin_trap();
  if (again.chunks.size() != manifest.chunks.size()) __builtin_trap();
  for (std::size_t i = 0; i < again.chunks.size(); ++i) {
    const ManifestEntry& a = manifest.chunks[i];
    const ManifestEntry& b = again.chunks[i];
    if (a.kind != b.kind || a.tag != b.tag || a.file != b.file || a.header != b.header ||
        a.size != b.size || a.hash != b.hash || a.name != b.name) {
      __builtin_trap();
    }
  }
  return 0;
}
