// Writing the chunk table out as an archive file: header, every block as long
// as its table entry, terminator.
#pragma once

#include <string>

#include "archive_wrapper.h"
#include "progress.h"
#include "result.h"

namespace asrkit {

struct ArchiveState;

// The chosen name with ".backup" appended to the whole name.
std::string BackupName(const std::string& path);

// Writes the archive, in the wrapper it came in, to a temporary file beside `path`, keeps an
// existing file at `path` under its backup name unless a backup exists already, and renames the new
// file into place; `path` holds a whole archive, old or new, at every instant (see AtomicFileWriter
// for links, modes and special files). An archive of 2 GiB or more is refused before anything is
// written. On failure `path` is as it was and no temporary file is left, or the message says where
// the old and the new content are. Progress: maximum ChunkCount, position i after chunk i.
Status SaveArchive(const ArchiveState& state, const std::string& path,
                   ProgressSink& progress = NoProgress());

// The same in `wrapper` rather than the one the archive came in (see
// ChosenWrapper). The 2 GiB limit applies to the content once inflated.
Status SaveArchive(const ArchiveState& state, const std::string& path,
                   const ArchiveWrapper& wrapper, ProgressSink& progress = NoProgress());

}  // namespace asrkit
