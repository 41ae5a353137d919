// Unpack: every chunk of the table into a folder a modder can edit, and the
// manifest from which pack rebuilds the archive.
#pragma once

#include <cstdint>
#include <string>

#include "progress.h"
#include "result.h"

namespace asrkit {

struct ArchiveState;

struct UnpackResult {
  Status status;
  bool folder_not_empty = false;  // refused: the folder held something and `force` was not given
  std::int32_t payload_files = 0;
  std::int32_t chunk_files = 0;
  std::int32_t adjusted_names = 0;  // payload paths that differ from their resource names
};

// Writes each well-formed resource chunk's payload under a path made from its
// resource name (SafeNames), every other chunk whole under "chunks/", and
// asrkit-manifest.json last, so that a folder without a manifest is an
// unfinished unpack. `folder` must be missing or empty unless `force`, which
// replaces whatever stands at the paths unpack writes (links included, never
// followed). Stops at the first file that cannot be written.
// Progress: maximum ChunkCount, position i after chunk i.
UnpackResult Unpack(const ArchiveState& state, const std::string& folder, bool force,
                    ProgressSink& progress = NoProgress());

}  // namespace asrkit
