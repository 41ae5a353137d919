// Writing and finding files in a folder tree by relative paths, for trees
// whose contents may come from anyone (an unpacked archive, a mod someone
// shared): nothing below the tree's root is ever followed if it is a symbolic
// link or another kind of reparse point, so no file is written or read
// outside the tree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace asrkit {

enum class FolderState { kMissing, kEmpty, kNotEmpty, kNotFolder };

// What stands at a path in a tree, for deciding between two files.
struct FileFacts {
  enum class Type { kMissing, kFile, kLink, kOther };  // kOther: a folder, a device ...
  Type type = Type::kMissing;
  std::int64_t size = 0;      // kFile only
  std::int64_t modified = 0;  // kFile only: nanoseconds on the file system's clock
};

// What stands at `path`: nothing, a folder (empty or not, a link to a folder
// counts as one: the user named it), or something else. `error` says why
// when it cannot be told; the state is then kNotFolder.
FolderState InspectFolder(const std::string& path, Status& error);

// One name in a folder, and what stands there, the link itself when it is one.
struct FolderEntry {
  enum class Type { kFile, kFolder, kLink, kOther };  // kOther: a device, a FIFO ...
  std::string name;
  Type type = Type::kOther;
};

// The entries of folder `path`, without "." and "..", in no particular order.
// Links (and on Windows every reparse point) are reported as links and never
// looked through, so that a walk built on this cannot loop.
Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries);

// The separator ListFolder's caller puts between a folder and a name.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Relative paths use '/' between components; the caller makes sure that no
// component is empty, "." or "..", so that every path stays inside the root.
class FolderTree {
 public:
  FolderTree();
  ~FolderTree();
  FolderTree(FolderTree&&) noexcept;
  FolderTree& operator=(FolderTree&&) noexcept;
  FolderTree(const FolderTree&) = delete;
  FolderTree& operator=(const FolderTree&) = delete;

  // Opens `root`, an existing folder.
  Status Open(const std::string& root);

  // Writes `bytes` to `relative`, creating the folders on the way. The file
  // appears under its name only once it is complete, so a kill part-way
  // leaves no half file under that name. With `replace`, whatever stands at
  // the file's path or at a folder's path on the way (a file, a link, an
  // empty folder where the file goes) is replaced; without it, that is an
  // error. A link is always replaced itself, never followed.
  Status WriteFile(std::string_view relative, std::span<const std::uint8_t> bytes, bool replace);

  // Checks that `relative` is a regular file reached through folders only,
  // none of them a link, and gives its path for opening and its size.
  Status FindFile(std::string_view relative, std::string& path, std::int64_t& size);

  // What stands at `relative`, the link itself when it is one. An error only
  // when a folder on the way cannot be used (missing, or a link) or the look
  // itself fails.
  Status Stat(std::string_view relative, FileFacts& facts);

  // Reads `relative`, checked as FindFile checks it, whole into the bytes
  // `place` gives for its size; when `place` gives nothing, the file is not
  // read. Saves the path walk and the second look of FindFile + opening by
  // path, which counts when a tree holds tens of thousands of files.
  using Placement = std::function<std::optional<std::span<std::uint8_t>>(std::int64_t size)>;
  Status ReadFile(std::string_view relative, const Placement& place);

  // The path of `relative` as messages show it: root, separator, relative,
  // with the platform's separators.
  std::string PathOf(std::string_view relative) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace asrkit
