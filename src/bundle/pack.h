// Pack: an archive rebuilt from an unpacked folder and its manifest, with
// the files that changed since unpack in place of the chunks they came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "progress.h"
#include "result.h"

namespace asrkit {

struct PackResult {
  Status status;
  std::int32_t chunks = 0;
  std::vector<std::string> changed;  // manifest paths of the files that differ from unpack's
};

// Reads `folder`/asrkit-manifest.json and saves the archive it describes to
// `archive` as Save As does (temporary file, ".backup" rule). A file whose
// size and hash are those recorded gives back the chunk's bytes unchanged; a
// changed payload file replaces the payload as import-payload does (zero
// padding to a multiple of four); a changed chunk file replaces the chunk as
// import-chunk does. A missing, linked or unreadable file, a manifest that
// does not parse or match, or a result of 2 GiB or more is refused before
// anything is written. Progress: maximum twice the chunk count, the first
// half reading the files, the second saving.
PackResult Pack(const std::string& folder, const std::string& archive,
                ProgressSink& progress = NoProgress());

}  // namespace asrkit
