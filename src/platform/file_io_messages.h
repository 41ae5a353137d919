// The lines both file layers give when a save goes wrong, so that they read
// the same on every platform. Each one that comes after the backup says where
// the old and the new content are.
#pragma once

#include <string>

#include "result.h"

namespace asrkit::file_messages {

inline Status WriteError(const std::string& path, const std::string& reason) {
  return {ErrorKind::kWriteFailed, "Cannot write " + path + ": " + reason};
}

inline Status FolderError(const std::string& path, const std::string& reason) {
  return {ErrorKind::kWriteFailed, "Cannot create folder " + path + ": " + reason};
}

inline Status FolderInTheWay(const std::string& path) {
  return {ErrorKind::kWriteFailed,
          "Cannot create the folder " + path + ": a file of that name is in the way"};
}

inline Status NotARegularFile(const std::string& path, const std::string& what) {
  return WriteError(path, "not a regular file but " + what + "; nothing was written");
}

inline Status BackupRefused(const std::string& path, const std::string& backup,
                            const std::string& reason) {
  return {ErrorKind::kWriteFailed, "Cannot save " + path + ": its backup " + backup +
                                       " cannot be made (" + reason + "); " + path +
                                       " is unchanged"};
}

// Why a backup cannot be made where something other than a regular file
// holds its name, for BackupRefused.
inline std::string BackupNotAFile(const std::string& what) {
  return "it is " + what + ", not a regular file";
}

// The replace failed: the final name still holds the old file.
inline Status ReplaceFailed(const std::string& path, const std::string& reason) {
  return {ErrorKind::kWriteFailed, "Cannot save " + path + " (" + reason + "): " + path +
                                       " still holds the old content and the new content was "
                                       "not saved"};
}

// The replace failed half-way, as only Windows can: the final name is gone.
inline Status ReplaceLeftPieces(const std::string& path, const std::string& reason,
                                const std::string& old_holder, const std::string& new_holder) {
  return {ErrorKind::kWriteFailed, "Cannot save " + path + " (" + reason + "): " + old_holder +
                                       " holds the old content and " + new_holder +
                                       " the new; rename it to " + path};
}

// Where the content is once the new file has the final name.
inline std::string AfterReplace(const std::string& path, const std::string& backup,
                                bool backup_made, bool backup_kept) {
  if (backup_made) return path + " holds the new content and " + backup + " the old";
  if (backup_kept) {
    return path + " holds the new content and " + backup +
           " the content from before an earlier save";
  }
  return path + " holds the new content";
}

inline Status SyncFolderFailed(const std::string& path, const std::string& reason,
                               const std::string& where) {
  return {ErrorKind::kWriteFailed, "Saved " + path + " but could not sync its folder to disk (" +
                                       reason + "), so a crash may still undo the save: " + where};
}

}  // namespace asrkit::file_messages
