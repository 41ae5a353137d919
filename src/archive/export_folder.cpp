#include "export_folder.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "archive_state.h"
#include "file_io.h"

namespace asrkit {

namespace {

bool OnlyDotsAndBlanks(const std::string& name) {
  return name.find_first_not_of(". ") == std::string::npos;
}

// What a path names once the export folder was created: only a folder will do.
bool IsFolder(const std::string& utf8) {
  try {
    std::error_code error;
    return std::filesystem::is_directory(
        std::filesystem::path(std::u8string(utf8.begin(), utf8.end())), error);
  } catch (...) {
    // A name that does not convert names nothing usable.
    return false;
  }
}

}  // namespace

Status CheckExportFolderName(const ArchiveState& state, PathStyle style) {
  const std::string& name = state.ArchiveName;
  const bool refused = style == PathStyle::kWindows ? OnlyDotsAndBlanks(name)
                                                    : name.empty() || name == "." || name == "..";
  if (!refused) return Status::Ok();
  const std::string archive = state.ArchiveDrive + state.ArchiveDir + name + state.ArchiveExt;
  return {ErrorKind::kWriteFailed, "Cannot export from " + archive +
                                       ": the export folder would be named \"" + name +
                                       "\", which is not a folder of its own beside the "
                                       "archive; rename the archive"};
}

PathResult PrepareExportFolder(const ArchiveState& state) {
  std::string folder = ExportFolder(state);
  if (Status status = CheckExportFolderName(state); !status.ok()) return {status, folder};
  if (Status status = CreateFolder(folder); !status.ok()) return {status, folder};
  // Creating a folder whose name a file holds already "succeeds": the files
  // would then fail one by one.
  const std::string named = folder.substr(0, folder.size() - 1);
  if (!IsFolder(named)) {
    return {{ErrorKind::kWriteFailed,
             "Cannot create the export folder " + named + ": a file of that name is in the way"},
            folder};
  }
  return {Status::Ok(), folder};
}

}  // namespace asrkit
