#include "archive_files.h"

#include <algorithm>
#include <utility>

#include "archive_format.h"
#include "folder_io.h"
#include "wrapped_read.h"

namespace asrkit {

namespace {

// Sorts as the entries' whole paths do: a folder's name is followed by a
// separator, so "a/x" sorts before "a-b" as their paths would.
bool PathOrder(const FolderEntry& a, const FolderEntry& b) {
  const auto key = [](const FolderEntry& entry) {
    return entry.type == FolderEntry::Type::kFolder ? entry.name + '/' : entry.name;
  };
  return key(a) < key(b);
}

void WalkFolder(const std::string& folder, const std::function<void(WalkedFile file)>& file,
                const std::function<void(Status status)>& trouble) {
  std::vector<FolderEntry> entries;
  if (Status status = ListFolder(folder, entries); !status.ok()) {
    trouble(std::move(status));
    return;
  }
  std::sort(entries.begin(), entries.end(), PathOrder);
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != kPathSeparator) {
    prefix += kPathSeparator;
  }
  for (FolderEntry& entry : entries) {
    switch (entry.type) {
      case FolderEntry::Type::kFile:
        file({prefix + entry.name, false});
        break;
      case FolderEntry::Type::kFolder:
        WalkFolder(prefix + entry.name, file, trouble);
        break;
      case FolderEntry::Type::kLink:   // not followed: a loop, or a place outside the folder
      case FolderEntry::Type::kOther:  // devices and pipes hold no archives
        break;
    }
  }
}

}  // namespace

void WalkFiles(std::span<const std::string> paths, const std::function<void(WalkedFile file)>& file,
               const std::function<void(Status status)>& trouble) {
  for (const std::string& path : paths) {
    Status error;
    switch (InspectFolder(path, error)) {
      case FolderState::kEmpty:
      case FolderState::kNotEmpty:
        WalkFolder(path, file, trouble);
        break;
      case FolderState::kMissing:
      case FolderState::kNotFolder:
        // Anything but a folder is opened as an archive, which says what is wrong with it.
        if (error.kind() == ErrorKind::kCannotOpen && error.message().starts_with("Cannot read")) {
          trouble(std::move(error));
        } else {
          file({path, true});
        }
        break;
    }
  }
}

bool IsArchiveHead(std::span<const std::uint8_t> head) {
  return RecogniseHeader(head) != HeaderKind::kUnrecognised ||
         WrapperOf(head) != WrapperKind::kNone;
}

}  // namespace asrkit
