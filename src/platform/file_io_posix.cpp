#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "backup_slot.h"
#include "file_io.h"
#include "file_io_messages.h"
#include "file_step_injection.h"
#include "path_split.h"
#include "temporary_names.h"
#include "write_all_posix.h"

namespace asrkit {

namespace {

using path_split::BaseOf;
using path_split::FolderOf;
using temporary_names::kNameMax;
using temporary_names::RandomSuffix;

std::string Reason(int error) { return std::generic_category().message(error); }

Status FolderError(const std::string& path, int error) {
  return file_messages::FolderError(path, Reason(error));
}

Status WriteError(const std::string& path, int error) {
  return file_messages::WriteError(path, Reason(error));
}

// Writes all the pieces with as few calls as the kernel allows, resuming
// after short writes; returns 0 or an errno.
int WriteAllGathered(int fd, std::span<std::span<const std::uint8_t>> pieces) {
  std::vector<iovec> vectors;
  vectors.reserve(pieces.size());
  for (const auto piece : pieces) {
    vectors.push_back({const_cast<std::uint8_t*>(piece.data()), piece.size()});
  }
  std::span<iovec> rest(vectors);
  while (!rest.empty()) {
    const int count = static_cast<int>(std::min<std::size_t>(rest.size(), IOV_MAX));
    ssize_t n = ::writev(fd, rest.data(), count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    while (!rest.empty() && static_cast<std::size_t>(n) >= rest.front().iov_len) {
      n -= static_cast<ssize_t>(rest.front().iov_len);
      rest = rest.subspan(1);
    }
    if (!rest.empty()) {
      rest.front().iov_base = static_cast<std::uint8_t*>(rest.front().iov_base) + n;
      rest.front().iov_len -= static_cast<std::size_t>(n);
    }
  }
  return 0;
}

// 0 to go on with the real call, or the errno a test makes the step fail with.
int Injected(FileStep step, const std::string& path, int unsupported) {
  return file_steps::Injected(step, path, unsupported, EIO);
}

// Follows a chain of symbolic links to the name it ends at; a relative link
// counts from its own folder. A name that does not exist ends the chain.
int FollowLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    target.resize(static_cast<std::size_t>(n));
    path = target.starts_with('/') ? target : FolderOf(path) + target;
  }
  return ELOOP;
}

std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

BackupSlot InspectBackup(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENAMETOOLONG) return {};
    return {false, Reason(errno)};
  }
  if (S_ISREG(info.st_mode)) return {true, {}};
  const auto not_a_file = [](const std::string& what) {
    return BackupSlot{true, file_messages::BackupNotAFile(what)};
  };
  if (S_ISDIR(info.st_mode)) return not_a_file("a folder");
  if (!S_ISLNK(info.st_mode)) return not_a_file(KindOf(info.st_mode));
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return not_a_file("a link to nothing");
    return {true, Reason(errno)};
  }
  if (S_ISREG(info.st_mode)) return {true, {}};
  return not_a_file(S_ISDIR(info.st_mode) ? "a link to a folder"
                                          : "a link to " + KindOf(info.st_mode));
}

// An open file whose writer is gone no longer holds its lock.
bool SameFile(int dir_fd, const std::string& name, int fd) {
  struct stat by_name {
  }, by_fd{};
  return ::fstatat(dir_fd, name.c_str(), &by_name, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &by_fd) == 0 && by_name.st_ino == by_fd.st_ino &&
         by_name.st_dev == by_fd.st_dev;
}

// Removes the temporary files of earlier writes of the same name whose writer
// is gone; a live writer holds a lock on its file, so its file stays.
void RemoveAbandoned(int dir_fd, const std::string& prefix) {
  const int list_fd = ::dup(dir_fd);
  if (list_fd < 0) return;
  DIR* folder = ::fdopendir(list_fd);
  if (folder == nullptr) {
    ::close(list_fd);
    return;
  }
  ::rewinddir(folder);
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (temporary_names::IsTemporary(name, prefix)) candidates.emplace_back(name);
  }
  ::closedir(folder);
  for (const std::string& name : candidates) {
    const int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(dir_fd, name, fd))
      ::unlinkat(dir_fd, name.c_str(), 0);
    ::close(fd);
  }
}

// Creates and locks a new temporary file "prefix + random" in the folder.
// Returns the descriptor, or -1 with errno set.
int CreateNamedTemp(int dir_fd, const std::string& prefix, mode_t mode, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix();
    const int fd =
        ::openat(dir_fd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A sweep may have taken the file between its creation and the lock.
    if (::flock(fd, LOCK_EX) == 0 && SameFile(dir_fd, candidate, fd)) {
      name = std::move(candidate);
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// A file without a name needs /proc to be linked in without privileges.
bool CanLinkUnnamed() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Opens a file without a name in the folder where the file system can, so
// that a kill leaves nothing behind; else a named temporary file (`name`,
// relative to `dir_fd`). Returns the descriptor, or -1 with errno set.
int CreateTemporary(int dir_fd, const std::string& folder, const std::string& prefix, mode_t mode,
                    std::string& name) {
  const int injected = Injected(FileStep::kCreateTemporary, folder, EOPNOTSUPP);
  if (injected != 0 && injected != EOPNOTSUPP) {
    errno = injected;
    return -1;
  }
#ifdef O_TMPFILE
  if (injected == 0 && CanLinkUnnamed()) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
  }
#endif
  return CreateNamedTemp(dir_fd, prefix, mode, name);
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the unnamed file a name; fails with EEXIST when the name is taken.
int LinkUnnamed(int fd, int dir_fd, const char* name) {
  if (::linkat(AT_FDCWD, ProcPath(fd).c_str(), dir_fd, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// Links the unnamed file under a fresh temporary name in the folder.
int LinkUnnamedAsTemp(int fd, int dir_fd, const std::string& prefix, std::string& name) {
  ::flock(fd, LOCK_EX);  // before the name exists: a sweep never takes it
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix();
    const int error = LinkUnnamed(fd, dir_fd, candidate.c_str());
    if (error == 0) {
      name = std::move(candidate);
      return 0;
    }
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

bool LinksImpossible(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK ||
         error == ENOSYS;
}

// Copies `from` to a new file that takes the backup name only when it is
// whole and on disk. Returns 0 or an errno; EEXIST when the name is taken.
int CopyAsBackup(int dir_fd, const std::string& from, const std::string& backup_name,
                 const std::string& prefix, const struct stat& original) {
  if (const int error = Injected(FileStep::kBackupCopy, backup_name, EIO); error != 0) return error;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  std::string temp_name;
  const int out = CreateNamedTemp(dir_fd, prefix, original.st_mode & 0777, temp_name);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  if (::geteuid() == 0) ::fchown(out, original.st_uid, original.st_gid);
  ::fchmod(out, original.st_mode & 07777);
  int error = 0;
  std::vector<std::uint8_t> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    error = WriteAll(out, std::span(buffer).first(static_cast<std::size_t>(n)));
    if (error != 0) break;
  }
  if (error == 0 && ::fsync(out) != 0) error = errno;
  ::close(in);
  const std::string temp_path = FolderOf(from) + temp_name;
  const std::string backup_path = FolderOf(from) + backup_name;
  if (error == 0 && !RenameNoReplace(temp_path, backup_path)) error = errno ? errno : EEXIST;
  if (error != 0) ::unlinkat(dir_fd, temp_name.c_str(), 0);
  ::close(out);
  return error;
}

}  // namespace

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Status InputFile::Open(const std::string& path) {
  Close();
  path_ = path;
  // Non-blocking, so that a FIFO is refused below instead of waiting for a writer.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return {ErrorKind::kCannotOpen, "Cannot open (" + Reason(errno) + "): " + path};
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string why = S_ISDIR(info.st_mode) ? Reason(EISDIR) : "not a regular file";
    Close();
    return {ErrorKind::kCannotOpen, "Cannot open (" + why + "): " + path};
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return Status::Ok();
}

std::int64_t InputFile::Size() {
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0 || ::lseek(fd_, 0, SEEK_SET) < 0) return -1;
  return end;
}

std::int64_t InputFile::Read(std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t n = ::read(fd_, buffer.data() + total, buffer.size() - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(total);
}

std::int64_t InputFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t n = ::pread(fd_, buffer.data() + total, buffer.size() - total,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(total);
}

Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string folder = FolderOf(path);
  const std::string prefix = folder + temporary_names::Prefix(BaseOf(path));
  std::string temp_path;
  const int fd = CreateTemporary(AT_FDCWD, folder, prefix, 0666, temp_path);
  if (fd < 0) return WriteError(path, errno);
  if (const int error = Injected(FileStep::kTemporaryCreated, temp_path, EIO); error != 0) {
    ::close(fd);
    if (!temp_path.empty()) ::unlink(temp_path.c_str());
    return WriteError(path, error);
  }
  int error = WriteAll(fd, bytes);
  if (error == 0) error = Injected(FileStep::kReplace, path, EIO);
  if (error == 0 && temp_path.empty()) {
    // Unnamed: linked straight in when the name is free, which costs no more
    // than the rename it replaces.
    error = LinkUnnamed(fd, AT_FDCWD, path.c_str());
    if (error == EEXIST) error = LinkUnnamedAsTemp(fd, AT_FDCWD, prefix, temp_path);
    if (error == 0 && !temp_path.empty() && ::rename(temp_path.c_str(), path.c_str()) != 0)
      error = errno;
  } else if (error == 0 && ::rename(temp_path.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return Status::Ok();
  if (!temp_path.empty()) ::unlink(temp_path.c_str());
  return WriteError(path, error);
}

Status CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return Status::Ok();
  return FolderError(path, errno);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link refuses an existing name too.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return false;
  // Nor links (FAT, exFAT): look before moving. Nobody else writes there
  // meanwhile in practice, and a backup beats losing the file.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  if (errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

struct AtomicFileWriter::Impl {
  std::string final_path;  // as the caller named it, for messages
  std::string target;      // the file it leads to, past any links
  std::string folder;      // the target's folder, "" or ending in '/'
  std::string base;        // the target's name in its folder
  std::string prefix;      // of this target's temporary files
  std::string backup;      // where the backup goes, when a suffix was given
  bool replacing = false;
  bool backup_due = false;
  bool backup_exists = false;
  struct stat original {};
  int dir_fd = -1;
  int fd = -1;
  std::string temp_name;  // in the folder, while the new file has one

  ~Impl() {
    if (fd >= 0) ::close(fd);
    if (!temp_name.empty()) ::unlinkat(dir_fd, temp_name.c_str(), 0);
    if (dir_fd >= 0) ::close(dir_fd);
  }
};

AtomicFileWriter::AtomicFileWriter() = default;
AtomicFileWriter::~AtomicFileWriter() { Discard(); }

// The Impl removes its temporary file as it goes.
void AtomicFileWriter::Discard() { impl_.reset(); }

Status AtomicFileWriter::Begin(const std::string& final_path, std::string_view backup_suffix) {
  Restart();
  auto w = std::make_unique<Impl>();
  w->final_path = final_path;
  w->target = final_path;
  if (const int error = FollowLinks(w->target); error != 0) {
    return Fail(WriteError(final_path, error));
  }
  if (::lstat(w->target.c_str(), &w->original) == 0) {
    // Never opened: a FIFO would block, a device take the bytes.
    if (S_ISDIR(w->original.st_mode)) return Fail(WriteError(final_path, EISDIR));
    if (!S_ISREG(w->original.st_mode)) {
      return Fail(file_messages::NotARegularFile(final_path, KindOf(w->original.st_mode)));
    }
    w->replacing = true;
  } else if (errno != ENOENT) {
    return Fail(WriteError(final_path, errno));
  }
  w->folder = FolderOf(w->target);
  w->base = BaseOf(w->target);
  w->prefix = temporary_names::Prefix(w->base);
  w->dir_fd =
      ::open(w->folder.empty() ? "." : w->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (w->dir_fd < 0) return Fail(WriteError(final_path, errno));

  if (!backup_suffix.empty() && w->replacing) {
    w->backup = w->target + std::string(backup_suffix);
    const BackupSlot slot = InspectBackup(w->backup);
    if (!slot.refusal.empty()) {
      return Fail(file_messages::BackupRefused(final_path, w->backup, slot.refusal));
    }
    if (slot.taken) {
      w->backup_exists = true;
    } else {
      const long name_max = ::fpathconf(w->dir_fd, _PC_NAME_MAX);
      const auto limit = static_cast<std::size_t>(name_max > 0 ? name_max : kNameMax);
      if (BaseOf(w->backup).size() > limit) {
        return Fail(file_messages::BackupRefused(final_path, w->backup, Reason(ENAMETOOLONG)));
      }
      w->backup_due = true;
    }
  }

  RemoveAbandoned(w->dir_fd, w->prefix);
  // Created with the mode of the file it replaces, so that it is never more
  // readable than that; the owner follows at once where we may set it.
  const mode_t mode = w->replacing ? (w->original.st_mode & 0777) : 0666;
  w->fd = CreateTemporary(w->dir_fd, w->folder, w->prefix, mode, w->temp_name);
  if (w->fd < 0) return Fail(WriteError(final_path, errno));
  const std::string created = w->temp_name.empty() ? ProcPath(w->fd) : w->folder + w->temp_name;
  if (const int error = Injected(FileStep::kTemporaryCreated, created, EIO); error != 0) {
    return Fail(WriteError(final_path, error));
  }
  if (w->replacing) {
    if (::geteuid() == 0) ::fchown(w->fd, w->original.st_uid, w->original.st_gid);
    ::fchmod(w->fd, w->original.st_mode & 07777);
  }
  impl_ = std::move(w);
  return Status::Ok();
}

Status AtomicFileWriter::Flush() {
  const int error = WriteAllGathered(impl_->fd, pending_);
  pending_.clear();
  return error == 0 ? Status::Ok() : Fail(WriteError(impl_->final_path, error));
}

Status AtomicFileWriter::WriteThrough(std::span<const std::uint8_t> bytes) {
  const int error = WriteAll(impl_->fd, bytes);
  return error == 0 ? Status::Ok() : Fail(WriteError(impl_->final_path, error));
}

Status AtomicFileWriter::Overwrite(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (!failed_.ok() || !impl_) return failed_;
  if (Status status = Flush(); !status.ok()) return status;
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(impl_->fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(WriteError(impl_->final_path, n < 0 ? errno : EIO));
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    offset += n;
  }
  return Status::Ok();
}

Status AtomicFileWriter::Commit() {
  if (!failed_.ok()) return failed_;
  if (!impl_) return {ErrorKind::kWriteFailed, "Cannot commit a file that was never begun"};
  if (Status status = Flush(); !status.ok()) return status;
  Impl& w = *impl_;
  // The user's archive: on disk before anything else changes.
  if (::fsync(w.fd) != 0) return Fail(WriteError(w.final_path, errno));

  bool backup_made = false;
  if (w.backup_due) {
    // A hard link keeps the old file under both names, so that the archive's
    // name is never missing; where links are impossible, a synced copy.
    int error = Injected(FileStep::kBackupLink, w.backup, EPERM);
    if (error == 0 && ::link(w.target.c_str(), w.backup.c_str()) != 0) error = errno;
    if (LinksImpossible(error)) {
      error = CopyAsBackup(w.dir_fd, w.target, BaseOf(w.backup), w.prefix, w.original);
    }
    if (error == EEXIST) {
      // Made meanwhile: a file holds the older content; anything else, nothing.
      const BackupSlot slot = InspectBackup(w.backup);
      if (!slot.refusal.empty()) {
        return Fail(file_messages::BackupRefused(w.final_path, w.backup, slot.refusal));
      }
      w.backup_exists = true;
    } else if (error != 0) {
      return Fail(file_messages::BackupRefused(w.final_path, w.backup, Reason(error)));
    } else {
      backup_made = true;
    }
  }

  int error = Injected(FileStep::kReplace, w.target, EIO);
  bool placed = false;
  if (error == 0 && w.temp_name.empty() && !w.replacing) {
    error = LinkUnnamed(w.fd, w.dir_fd, w.base.c_str());
    placed = error == 0;
    if (error == EEXIST) error = 0;
  }
  if (error == 0 && !placed && w.temp_name.empty()) {
    error = LinkUnnamedAsTemp(w.fd, w.dir_fd, w.prefix, w.temp_name);
  }
  if (error == 0 && !placed &&
      ::renameat(w.dir_fd, w.temp_name.c_str(), w.dir_fd, w.base.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    if (backup_made) ::unlink(w.backup.c_str());
    return Fail(w.replacing ? file_messages::ReplaceFailed(w.final_path, Reason(error))
                            : WriteError(w.final_path, error));
  }
  w.temp_name.clear();

  error = Injected(FileStep::kSyncFolder, w.folder, EIO);
  if (error == 0 && ::fsync(w.dir_fd) != 0) error = errno;
  if (error != 0) {
    return Fail(file_messages::SyncFolderFailed(
        w.final_path, Reason(error),
        file_messages::AfterReplace(w.final_path, w.backup, backup_made, w.backup_exists)));
  }
  Discard();
  return Status::Ok();
}

struct FolderWriter::Impl {
  std::string folder;  // the final folder, ending in '/'
  std::string staged;  // the hidden folder the files go to, ending in '/'; "" writes in place
  int staged_fd = -1;  // holds the lock that tells a sweep its writer lives
  std::vector<std::string> names;

  ~Impl() {
    if (staged_fd >= 0) ::close(staged_fd);
  }
};

namespace {

// The folder without its trailing separator, and its parent with one.
std::pair<std::string, std::string> ParentAndName(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return {FolderOf(folder), BaseOf(folder)};
}

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// Removes the hidden folders of earlier writers of this folder that are gone.
void RemoveAbandonedFolders(const std::string& parent, const std::string& prefix) {
  const int parent_fd =
      ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent_fd < 0) return;
  DIR* listing = ::fdopendir(parent_fd);
  if (listing == nullptr) {
    ::close(parent_fd);
    return;
  }
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (temporary_names::IsTemporary(name, prefix)) candidates.emplace_back(name);
  }
  ::closedir(listing);
  for (const std::string& name : candidates) {
    const std::string path = parent + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveTree(path);
    ::close(fd);
  }
}

// Makes and locks a hidden folder "prefix + random" in `parent`.
int CreateStagingFolder(const std::string& parent, const std::string& prefix, std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = parent + prefix + RandomSuffix();
    if (::mkdir(candidate.c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && SameFile(AT_FDCWD, candidate, fd)) {
      path = std::move(candidate) + "/";
      return fd;
    }
    if (fd >= 0) ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

FolderWriter::FolderWriter() = default;

FolderWriter::~FolderWriter() {
  if (impl_ && !impl_->staged.empty()) RemoveTree(impl_->staged);
}

Status FolderWriter::Begin(const std::string& folder) {
  if (impl_ && !impl_->staged.empty()) RemoveTree(impl_->staged);
  impl_ = std::make_unique<Impl>();
  impl_->folder = folder;
  const auto [parent, name] = ParentAndName(folder);
  struct stat info {};
  // An existing folder (or a link to one) takes the files one by one.
  if (::stat((parent + name).c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return Status::Ok();
    return file_messages::FolderInTheWay(parent + name);
  }
  if (errno != ENOENT) return FolderError(parent + name, errno);
  const std::string prefix = temporary_names::Prefix(name);
  RemoveAbandonedFolders(parent, prefix);
  if (Injected(FileStep::kStageFolder, folder, EOPNOTSUPP) != 0) return CreateFolder(folder);
  impl_->staged_fd = CreateStagingFolder(parent, prefix, impl_->staged);
  // Where no hidden folder can be made, the real one is tried, and says why it cannot be.
  if (impl_->staged_fd < 0) return CreateFolder(folder);
  return Status::Ok();
}

Status FolderWriter::Write(const std::string& name, std::span<const std::uint8_t> bytes) {
  const std::string path = impl_->folder + name;
  if (impl_->staged.empty()) return WriteWholeFile(path, bytes);
  // Nobody sees the hidden folder, so the file is written in place.
  const int fd =
      ::openat(impl_->staged_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return WriteError(path, errno);
  int error = WriteAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlinkat(impl_->staged_fd, name.c_str(), 0);
    return WriteError(path, error);
  }
  impl_->names.push_back(name);
  return Status::Ok();
}

Status FolderWriter::Commit() {
  if (!impl_ || impl_->staged.empty()) return Status::Ok();
  const std::string staged = std::exchange(impl_->staged, {});
  const std::string folder = impl_->folder;
  const std::string from = ParentAndName(staged).first + ParentAndName(staged).second;
  const std::string to = ParentAndName(folder).first + ParentAndName(folder).second;
  if (RenameNoReplace(from, to)) return Status::Ok();
  // Someone made the folder meanwhile: the files join it one by one.
  CreateFolder(folder);
  Status first;
  for (const std::string& name : impl_->names) {
    if (::rename((staged + name).c_str(), (folder + name).c_str()) != 0 && first.ok())
      first = WriteError(folder + name, errno);
  }
  RemoveTree(staged);
  return first;
}

}  // namespace asrkit
