// Unpack to Folder and Pack from Folder on the row menu: the archive shown
// as a folder tree a modder edits with their own tools, and an archive
// rebuilt from such a folder, by the same code as `asrkit unpack` and
// `asrkit pack`. Each logs one line naming the folder and the chunks.
#include <filesystem>
#include <string>
#include <system_error>

#include "Main.h"
#include "MainWindowDescription.h"
#include "archive_state.h"
#include "messages.h"
#include "pack.h"
#include "toolkit/FileDialog.h"
#include "unpack.h"

namespace {

// The window's paths are UTF-8 on every platform, which a path made from a
// plain string is not on Windows.
std::filesystem::path NativePath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string FolderOf(const std::string& path) {
  const std::u8string folder = NativePath(path).parent_path().u8string();
  return std::string(folder.begin(), folder.end());
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return !a.empty() && !b.empty() &&
         std::filesystem::equivalent(NativePath(a), NativePath(b), error);
}

}  // namespace

void TForm1::UnpackToFolder() {
  TFolderDialog dialog(this, "UnpackFolderDialog");
  dialog.Title = "Unpack to Folder";
  dialog.Folder = bundleFolder_.empty() ? FolderOf(archivePath_) : bundleFolder_;
  if (!dialog.Execute()) return;
  bundleFolder_ = dialog.Folder;
  FormProgress progress(this);
  // A folder that holds anything is refused: unpack never mixes its files
  // with a user's or replaces them.
  const asrkit::UnpackResult result =
      asrkit::Unpack(State, dialog.Folder, asrkit::UnpackOptions{}, progress);
  if (!result.status.ok()) {
    AddLogLine(this, result.folder_not_empty
                         ? result.status.message() + "; choose a new or empty folder"
                         : result.status.message());
    return;
  }
  AddLogLine(this,
             "Unpacked " + std::to_string(State.ChunkCount) + " chunks into " + dialog.Folder);
}

void TForm1::PackFromFolder() {
  TFolderDialog folder(this, "PackFolderDialog");
  folder.Title = "Pack from Folder";
  folder.Folder = bundleFolder_.empty() ? FolderOf(archivePath_) : bundleFolder_;
  if (!folder.Execute()) return;
  bundleFolder_ = folder.Folder;
  TSaveDialog target(this, "PackArchiveDialog");
  target.Filter = SaveFileDialog->Filter;
  // The archive it came from, most often: the round trip ends where it began.
  target.FileName = archivePath_;
  if (!target.Execute()) return;
  // The window must not go on showing, and saving back, the archive the
  // pack replaces: it opens the new one, so its unsaved changes go first.
  const bool replacesShown = SameFile(target.FileName, archivePath_);
  if (replacesShown && !CanLoseChanges()) return;
  FormProgress progress(this);
  // The first entry keeps the form the manifest records.
  const asrkit::PackResult result =
      asrkit::Pack(folder.Folder, target.FileName, progress,
                   {.compression = SaveFilterCompression(target.FilterIndex)});
  if (!result.status.ok()) {
    AddLogLine(this, result.status.message());
    return;
  }
  AddLogLine(this, "Packed " + std::to_string(result.chunks) + " chunks (" +
                       std::to_string(result.changed.size()) + " changed) from " + folder.Folder +
                       " into " + target.FileName);
  if (replacesShown) {
    AddLogLine(this, asrkit::msg::kOpeningFile);
    OpenFileDialog->FileName = target.FileName;
    OpenChosenFile();
  }
}
