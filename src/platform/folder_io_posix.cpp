// Every step below the root goes through a folder descriptor and *at calls
// with O_NOFOLLOW, so a link that someone puts into the tree, even while we
// work, is never followed: it is replaced (when asked) or refused.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "folder_io.h"
#include "write_all_posix.h"

namespace asrkit {

namespace {

// Turns an errno value into its message text through the generic error category, for the messages
// in the Status values below.
std::string Reason(int error) { return std::generic_category().message(error); }

// Owns one descriptor, with -1 meaning none. A move leaves the source at -1, so exactly one owner
// closes it. The destructor closes silently, while Close reports the close error to callers that
// wrote through the descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // Without this guard a self-move would close the descriptor and then keep the closed number.
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  // Gives up the descriptor to whoever closes it now.
  int Release() { return std::exchange(fd_, -1); }
  // Closes and returns 0 or the error of close.
  int Close() {
    const int fd = std::exchange(fd_, -1);
    // A close error counts only when there was a descriptor: an empty UniqueFd gives 0.
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

// Splits at the last '/': "a/b/c.txt" gives {"a/b", "c.txt"}, and "c.txt" gives {"", "c.txt"},
// where the empty folder part means the root to Folder.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view relative) {
  const auto slash = relative.rfind('/');
  if (slash == std::string_view::npos) return {{}, relative};
  return {relative.substr(0, slash), relative.substr(slash + 1)};
}

// O_NOFOLLOW makes a link fail with ELOOP and O_DIRECTORY makes a non-folder fail with ENOTDIR;
// Folder tells those two cases apart by these errnos.
int OpenSubfolder(int parent, const std::string& name) {
  return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

// stat follows links, so a link to a folder is reported as the folder it names.
FolderState InspectFolder(const std::string& path, Status& error) {
  error = Status::Ok();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int stat_error = errno;
    // A link to nowhere is something, and mkdir would fail on it.
    if (stat_error == ENOENT && ::lstat(path.c_str(), &info) != 0) return FolderState::kMissing;
    error = {ErrorKind::kCannotOpen, "Cannot use " + path + ": " + Reason(stat_error)};
    return FolderState::kNotFolder;
  }
  // A file, device or other non-folder exists here, so it is reported as kNotFolder with a write
  // error.
  if (!S_ISDIR(info.st_mode)) {
    error = {ErrorKind::kWriteFailed, "Cannot use " + path + ": it is not a folder"};
    return FolderState::kNotFolder;
  }
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    error = {ErrorKind::kCannotOpen, "Cannot read folder " + path + ": " + Reason(errno)};
    return FolderState::kNotFolder;
  }
  // Stops at the first name other than "." and "..", so a large folder is not read through.
  FolderState state = FolderState::kEmpty;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      state = FolderState::kNotEmpty;
      break;
    }
  }
  ::closedir(folder);
  return state;
}

// The path itself is opened without O_NOFOLLOW, so it may be a link to a folder; only the entries
// inside are never followed.
Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  entries.clear();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // On success fdopendir owns the descriptor; on failure fd still owns it and closes it on return.
  DIR* folder = fd.get() < 0 ? nullptr : ::fdopendir(fd.get());
  if (folder == nullptr) {
    return {ErrorKind::kCannotOpen, "Cannot read folder " + path + ": " + Reason(errno)};
  }
  // Kept for the fstatat below, since the descriptor stays open inside the DIR until closedir.
  const int folder_fd = fd.get();
  static_cast<void>(fd.Release());  // closedir closes it
  // readdir returns null both at the end and on error, and only errno tells the two apart; errno
  // is cleared again after each entry because fstatat and push_back may set it.
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      // Some file systems leave the type to a look of its own.
      struct stat info {};
      // AT_SYMLINK_NOFOLLOW reports a link as a link. On any other failure the type stays
      // DT_UNKNOWN and the entry becomes kOther.
      if (::fstatat(folder_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISREG(info.st_mode)   ? DT_REG
               : S_ISDIR(info.st_mode) ? DT_DIR
               : S_ISLNK(info.st_mode) ? DT_LNK
                                       : DT_UNKNOWN;
      } else if (errno == ENOENT) {
        continue;  // gone meanwhile
      }
    }
    // Any type other than a regular file, folder or link, such as a FIFO, socket, device or a
    // still unknown type, becomes kOther.
    FolderEntry::Type kind = FolderEntry::Type::kOther;
    if (type == DT_REG) kind = FolderEntry::Type::kFile;
    if (type == DT_DIR) kind = FolderEntry::Type::kFolder;
    if (type == DT_LNK) kind = FolderEntry::Type::kLink;
    entries.push_back({std::string(name), kind});
    errno = 0;
  }
  // Taken before closedir, which may change errno.
  const int error = errno;
  ::closedir(folder);
  if (error != 0) {
    return {ErrorKind::kCannotOpen, "Cannot read folder " + path + ": " + Reason(error)};
  }
  return Status::Ok();
}

// State of one opened tree. Open replaces it whole, so the cache, the unnamed-file choice and the
// counter start afresh for each root.
struct FolderTree::Impl {
  std::string root;
  UniqueFd root_fd;
  // Open descriptors of the folders used so far, by relative path; trees of
  // many folders are dropped and reopened rather than running out of them.
  std::unordered_map<std::string, UniqueFd> folders;
  // When this many folders are cached, the whole cache is closed and emptied before the next one
  // is added.
  static constexpr std::size_t kMostOpen = 256;
  // Unnamed files linked into place when the file system has them: one
  // call fewer than a named temporary file and its rename.
  bool unnamed_files = true;
  // Numbers the temporary names of this tree; together with the process id it keeps names from
  // clashing.
  unsigned counter = 0;

  // With root "/data", "a/b" gives "/data/a/b"; with root "/" no second slash is added, giving
  // "/a/b"; "" gives the root alone.
  std::string PathOf(std::string_view relative) const {
    std::string path = root;
    if (!relative.empty()) {
      if (path.empty() || path.back() != '/') path += '/';
      path += relative;
    }
    return path;
  }

  // The descriptor of folder `relative` ("" for the root), created when
  // missing if `create`; with `replace`, a file or link standing in the way
  // is removed first. -1 with `status` set on failure.
  int Folder(std::string_view relative, bool create, bool replace, Status& status) {
    // The root descriptor is owned by root_fd and is never put into the cache, so clearing the
    // cache cannot close it.
    if (relative.empty()) return root_fd.get();
    const std::string key(relative);
    if (const auto found = folders.find(key); found != folders.end()) return found->second.get();
    // Clearing closes every cached descriptor; callers only use the descriptor that this call
    // returns.
    if (folders.size() >= kMostOpen) folders.clear();
    const auto [parent_path, name_view] = SplitLast(relative);
    // Parents are resolved first, so each component is opened relative to a descriptor already
    // checked not to be a link.
    const int parent = Folder(parent_path, create, replace, status);
    if (parent < 0) return -1;
    const std::string name(name_view);
    int fd = OpenSubfolder(parent, name);
    if (fd < 0 && errno == ENOENT && create) {
      // EEXIST is accepted when the folder appeared meanwhile; the reopen below then checks what
      // actually stands there.
      if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
        status = {ErrorKind::kWriteFailed,
                  "Cannot create folder " + PathOf(relative) + ": " + Reason(errno)};
        return -1;
      }
      fd = OpenSubfolder(parent, name);
    }
    // The errno comes from the last OpenSubfolder: ELOOP for a link, ENOTDIR for a file or other
    // non-folder.
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
      if (!replace) {
        status = {
            create ? ErrorKind::kWriteFailed : ErrorKind::kCannotOpen,
            "Cannot use " + PathOf(relative) + ": a file or link stands where a folder should"};
        return -1;
      }
      // unlinkat with flag 0 removes the file or the link itself, never what a link points to.
      if (::unlinkat(parent, name.c_str(), 0) != 0 ||
          (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)) {
        status = {ErrorKind::kWriteFailed,
                  "Cannot replace " + PathOf(relative) + " by a folder: " + Reason(errno)};
        return -1;
      }
      fd = OpenSubfolder(parent, name);
    }
    if (fd < 0) {
      status = {create ? ErrorKind::kWriteFailed : ErrorKind::kCannotOpen,
                "Cannot open folder " + PathOf(relative) + ": " + Reason(errno)};
      return -1;
    }
    // The cache owns the descriptor from here on; later calls for the same relative path return it
    // without any system call.
    folders.emplace(key, UniqueFd(fd));
    return fd;
  }

  // Gives, for process 4242, ".asrkit-4242-0", then ".asrkit-4242-1" and so on; the leading dot
  // keeps these names apart from ordinary ones.
  std::string TempName() {
    return ".asrkit-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  }

  // Puts the complete file `temp` under `name`; removes `temp` on failure.
  // Returns 0 or an errno.
  int Place(int dir, const std::string& temp, const std::string& name, bool replace) {
    int error = 0;
    // renameat replaces an existing file or link under `name` in one step, so readers see either
    // the old file or the new one.
    if (replace) {
      if (::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
        error = errno;
        // A folder where the file goes: an empty one is replaced too.
        if ((error == EISDIR || error == ENOTEMPTY || error == EEXIST) &&
            ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 &&
            ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0) {
          error = 0;
        }
      }
    } else if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) != 0) {
      error = errno;
      if (error == EINVAL || error == ENOSYS) {
        // No such flag here: a hard link refuses an existing name as well.
        error = ::linkat(dir, temp.c_str(), dir, name.c_str(), 0) == 0 ? 0 : errno;
        // Once linked, the file lives under `name`, and the temporary name is dropped.
        if (error == 0) ::unlinkat(dir, temp.c_str(), 0);
      }
    }
    // On failure the temporary name is removed, so no stray ".asrkit-" file remains.
    if (error != 0) ::unlinkat(dir, temp.c_str(), 0);
    return error;
  }

  // Writes through an unnamed file; returns 0, an errno, or -1 when this
  // file system cannot do it and a named temporary file must be used.
  int WriteUnnamed(int dir, const std::string& name, std::span<const std::uint8_t> bytes,
                   bool replace) {
    // O_TMPFILE creates a file in `dir` that has no name yet, so a write cut short leaves nothing
    // behind.
    UniqueFd file(::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
    if (file.get() < 0) {
      // These errnos mean that unnamed files cannot be used here; -1 makes WriteFile switch to
      // named files for the rest of this tree.
      if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) return -1;
      return errno;
    }
    // On a write error the destructor closes the still unnamed file, which then disappears.
    if (const int error = WriteAll(file.get(), bytes); error != 0) return error;
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    // Linking the /proc entry with AT_SYMLINK_FOLLOW gives the unnamed file its name. linkat never
    // replaces, so it fails with EEXIST when something already stands there.
    if (::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return file.Close();
    }
    if (errno == ENOENT) return -1;  // no /proc: cannot name the file
    // Without `replace`, EEXIST goes back to WriteFile as "something stands there already".
    if (errno != EEXIST || !replace) return errno;
    // Something stands there: name the file beside it and rename it over.
    std::string temp = TempName();
    // Each clash takes the next counter value until a free name is found; any other error ends the
    // loop.
    while (::linkat(AT_FDCWD, self.c_str(), dir, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno != EEXIST) return errno;
      temp = TempName();
    }
    // The file is closed before it is renamed, so a close error is reported before the file gets
    // its final name.
    if (const int error = file.Close(); error != 0) {
      ::unlinkat(dir, temp.c_str(), 0);
      return error;
    }
    return Place(dir, temp, name, true);
  }

  int WriteNamed(int dir, const std::string& name, std::span<const std::uint8_t> bytes,
                 bool replace) {
    std::string temp;
    UniqueFd file;
    // O_EXCL refuses any name that already exists, a link included, so a planted name is never
    // opened; after 100 taken names the write fails with EEXIST.
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
      temp = TempName();
      file = UniqueFd(
          ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (file.get() < 0 && errno != EEXIST) return errno;
    }
    if (file.get() < 0) return EEXIST;
    int error = WriteAll(file.get(), bytes);
    // A close error counts only when the write itself succeeded, so the first error is the one
    // reported.
    if (const int closed = file.Close(); error == 0) error = closed;
    if (error != 0) {
      ::unlinkat(dir, temp.c_str(), 0);
      return error;
    }
    return Place(dir, temp, name, replace);
  }
};

FolderTree::FolderTree() : impl_(std::make_unique<Impl>()) {}
FolderTree::~FolderTree() = default;
FolderTree::FolderTree(FolderTree&&) noexcept = default;
FolderTree& FolderTree::operator=(FolderTree&&) noexcept = default;

// A fresh Impl drops the descriptors and cache of any earlier root before the new one is opened.
Status FolderTree::Open(const std::string& root) {
  impl_ = std::make_unique<Impl>();
  impl_->root = root;
  while (impl_->root.size() > 1 && impl_->root.back() == '/') impl_->root.pop_back();
  impl_->root_fd = UniqueFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (impl_->root_fd.get() < 0) {
    return {ErrorKind::kCannotOpen, "Cannot open folder " + root + ": " + Reason(errno)};
  }
  return Status::Ok();
}

Status FolderTree::WriteFile(std::string_view relative, std::span<const std::uint8_t> bytes,
                             bool replace) {
  const auto [folder, name_view] = SplitLast(relative);
  Status status;
  const int dir = impl_->Folder(folder, /*create=*/true, replace, status);
  if (dir < 0) return status;
  const std::string name(name_view);
  int error = -1;
  // Unnamed files are tried first; a -1 switches this tree to named files for good and falls
  // through to WriteNamed.
  if (impl_->unnamed_files) {
    error = impl_->WriteUnnamed(dir, name, bytes, replace);
    if (error < 0) impl_->unnamed_files = false;
  }
  if (error < 0) error = impl_->WriteNamed(dir, name, bytes, replace);
  if (error == 0) return Status::Ok();
  // EEXIST is worded for the no-replace case, where something already stands at the name.
  const std::string why = error == EEXIST ? "something stands there already" : Reason(error);
  return {ErrorKind::kWriteFailed, "Cannot write " + PathOf(relative) + ": " + why};
}

Status FolderTree::FindFile(std::string_view relative, std::string& path, std::int64_t& size) {
  const auto [folder, name_view] = SplitLast(relative);
  Status status;
  // Nothing is created; a missing folder or a link on the way ends the look with an error.
  const int dir = impl_->Folder(folder, /*create=*/false, /*replace=*/false, status);
  if (dir < 0) return status;
  const std::string name(name_view);
  // `path` is filled in before the checks, so it is set even when an error is returned.
  path = PathOf(relative);
  struct stat info {};
  // AT_SYMLINK_NOFOLLOW inspects a link at the name itself rather than its target.
  if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return {ErrorKind::kCannotOpen, "Cannot open (" + Reason(errno) + "): " + path};
  }
  if (S_ISLNK(info.st_mode)) {
    return {ErrorKind::kCannotOpen, "Cannot open (a link, which is not followed): " + path};
  }
  if (!S_ISREG(info.st_mode)) {
    return {ErrorKind::kCannotOpen, "Cannot open (not a regular file): " + path};
  }
  size = info.st_size;
  return Status::Ok();
}

Status FolderTree::Stat(std::string_view relative, FileFacts& facts) {
  // Reset first, so a missing name returns Ok with kMissing and zero size and time.
  facts = {};
  const auto [folder, name_view] = SplitLast(relative);
  Status status;
  const int dir = impl_->Folder(folder, /*create=*/false, /*replace=*/false, status);
  if (dir < 0) return status;
  const std::string name(name_view);
  struct stat info {};
  if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return Status::Ok();
    return {ErrorKind::kCannotOpen, "Cannot open (" + Reason(errno) + "): " + PathOf(relative)};
  }
  if (S_ISLNK(info.st_mode)) {
    facts.type = FileFacts::Type::kLink;
  } else if (!S_ISREG(info.st_mode)) {
    facts.type = FileFacts::Type::kOther;
  } else {
    facts.type = FileFacts::Type::kFile;
    facts.size = info.st_size;
    // Seconds and nanoseconds are joined into one count: 2 s and 500 ns give 2'000'000'500.
    facts.modified = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
  }
  return Status::Ok();
}

Status FolderTree::ReadFile(std::string_view relative, const Placement& place) {
  const auto [folder, name_view] = SplitLast(relative);
  Status status;
  const int dir = impl_->Folder(folder, /*create=*/false, /*replace=*/false, status);
  if (dir < 0) return status;
  const std::string name(name_view);
  const auto fail = [&](const std::string& why) {
    return Status{ErrorKind::kCannotOpen, "Cannot open (" + why + "): " + PathOf(relative)};
  };
  // Non-blocking, so that a FIFO is refused below instead of waiting for a writer.
  UniqueFd file(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    return fail(errno == ELOOP ? "a link, which is not followed" : Reason(errno));
  }
  struct stat info {};
  // fstat examines the very file that was opened, so it cannot be swapped between the check and
  // the read.
  if (::fstat(file.get(), &info) != 0) return fail(Reason(errno));
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  // `place` sees the size and decides how many bytes are read by the span it returns; nullopt
  // means the file is not read.
  const std::optional<std::span<std::uint8_t>> target = place(info.st_size);
  if (!target) return Status::Ok();
  std::size_t got = 0;
  // Reads continue until the span is full, retrying after EINTR; an end of file or error first,
  // for example after the file shrank, gives kShortRead with the byte counts.
  while (got < target->size()) {
    const ssize_t n = ::read(file.get(), target->data() + got, target->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      return {ErrorKind::kShortRead, "Read " + std::to_string(got) + " of " +
                                         std::to_string(target->size()) +
                                         " bytes: " + PathOf(relative)};
    }
    got += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

// Forwards to Impl::PathOf, which joins with '/', the separator on this platform.
std::string FolderTree::PathOf(std::string_view relative) const { return impl_->PathOf(relative); }

}  // namespace asrkit
