// Unpack: every chunk of the table into a folder a modder can edit, and the
// manifest from which pack rebuilds the archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "progress.h"
#include "result.h"

namespace asrkit {

struct ArchiveState;

struct UnpackOptions {
  // Use a folder that is not empty, replacing what stands at the paths written.
  bool force = false;
  // Also write each texture's top level as a PNG beside its DDS file.
  bool png = false;
};

struct UnpackResult {
  Status status;
  bool folder_not_empty = false;  // refused: the folder held something and `force` was not given
  std::int32_t payload_files = 0;
  std::int32_t chunk_files = 0;
  std::int32_t adjusted_names = 0;  // payload paths that differ from their resource names
  std::int32_t png_files = 0;
  struct NoPng {
    std::string file;  // the DDS file, as the manifest names it
    std::string reason;
  };
  std::vector<NoPng> no_png;  // textures left without a PNG, and why
};

// Writes each well-formed resource chunk's payload under a path made from its
// resource name (SafeNames), every other chunk whole under "chunks/", and
// asrkit-manifest.json last, so that a folder without a manifest is an
// unfinished unpack. `folder` must be missing or empty unless `force`, which
// replaces whatever stands at the paths unpack writes (links included, never
// followed). With `png`, a texture whose layout a picture can be encoded
// into also gets its top level as a PNG beside its DDS file ("rock.png"
// beside "rock.dds"), written before the DDS file so that it is not the
// newer of the two, and recorded in the manifest. Stops at the first file
// that cannot be written. Progress: maximum ChunkCount, position i after
// chunk i.
UnpackResult Unpack(const ArchiveState& state, const std::string& folder,
                    const UnpackOptions& options, ProgressSink& progress = NoProgress());

}  // namespace asrkit
