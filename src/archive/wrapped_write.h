// Writing an archive in a zlib wrapper: the plain content is deflated on
// every core as it streams from the chunk table into the file, never held
// whole.
#pragma once

#include <cstdint>

#include "archive_wrapper.h"
#include "progress.h"
#include "result.h"

namespace asrkit {

class AtomicFileWriter;
struct ArchiveState;

// Writes the archive's content, `size` bytes once inflated, in `wrapper`
// (AsuraZlb or AsuraZbb) through a begun writer; the caller commits.
// Progress: position i once chunk i is compressed.
Status WriteWrapped(AtomicFileWriter& writer, const ArchiveState& state,
                    const ArchiveWrapper& wrapper, std::int32_t size, ProgressSink& progress);

}  // namespace asrkit
