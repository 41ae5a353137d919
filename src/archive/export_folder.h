// The export folder: a folder of its own beside the archive, named after it.
// Every export goes through here, so that none writes outside that folder and
// a folder that cannot be used is reported once, not once a file.
#pragma once

#include "path_parts.h"
#include "result.h"

namespace asrkit {

struct ArchiveState;

// Ok when the archive's base name names a folder of its own. An empty name
// (".asr"), "." ("..asr") or ".." ("...asr") would put the files into the
// archive's folder or the one above it; in the Windows style so would a name
// of dots and blanks alone, which Windows trims to one of those.
Status CheckExportFolderName(const ArchiveState& state, PathStyle style = kNativePathStyle);

// Gets the export folder ready: checks its name, creates it when missing and
// refuses anything but a folder in its place. `path` is the folder, ending in
// a separator, whether or not it could be made ready.
PathResult PrepareExportFolder(const ArchiveState& state);

}  // namespace asrkit
