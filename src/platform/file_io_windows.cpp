// The file layer on Windows. Paths arrive as UTF-8 and go to the wide API, so
// that names outside the ANSI code page work. The descriptors the header keeps
// are C runtime descriptors wrapping the Windows handles.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

#include "backup_slot.h"
#include "file_io.h"
#include "file_io_messages.h"
#include "file_step_injection.h"
#include "path_split.h"
#include "temporary_names.h"
#include "utf8_windows.h"

namespace asrkit {

namespace {

using path_split::BaseOf;
using path_split::FolderOf;
using temporary_names::kNameMax;
using temporary_names::RandomSuffix;

// ERROR_DIRECTORY_NOT_SUPPORTED, which older MinGW headers lack.
constexpr DWORD kErrorIsFolder = 336;

// Errors that have a POSIX twin read the same as on POSIX, so that messages
// do not depend on the platform; the rest keep Windows' own text.
std::string Reason(DWORD error) {
  int posix = 0;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      posix = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      posix = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      posix = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      posix = ENOSPC;
      break;
    case kErrorIsFolder:
      posix = EISDIR;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      posix = ENAMETOOLONG;
      break;
    case ERROR_WRITE_PROTECT:
      posix = EROFS;
      break;
    default:
      break;
  }
  if (posix != 0) return std::generic_category().message(posix);
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length > 0) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                           nullptr, nullptr);
    reason.resize(static_cast<std::size_t>(std::max(size, 0)));
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), size, nullptr,
                          nullptr);
  }
  ::LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  return reason.empty() ? "Windows error " + std::to_string(error) : reason;
}

Status WriteError(const std::string& path, DWORD error) {
  return file_messages::WriteError(path, Reason(error));
}

// UTF-8 to UTF-16 for the wide API; a path that is not UTF-8 names no file.
bool Wide(const std::string& path, std::wstring& wide) {
  wide.clear();
  if (path.empty()) return true;
  if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                         static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        wide.data(), size);
  // An embedded NUL would quietly name another file.
  return wide.find(L'\0') == std::wstring::npos;
}

std::wstring WideOrEmpty(const std::string& path) {
  std::wstring wide;
  if (!Wide(path, wide)) wide.clear();
  return wide;
}

DWORD Attributes(const std::string& path) {
  std::wstring wide;
  if (!Wide(path, wide) || wide.empty()) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(wide.c_str());
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opens or creates a file and wraps its handle in a C runtime descriptor.
// Returns the descriptor, or -1 with `error` set.
int OpenHandle(const std::string& path, DWORD access, DWORD disposition, DWORD& error) {
  std::wstring wide;
  if (!Wide(path, wide) || wide.empty()) {
    error = ERROR_INVALID_NAME;
    return -1;
  }
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
    return -1;
  }
  const int flags = access == GENERIC_READ ? _O_RDONLY : _O_WRONLY;
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    error = ERROR_TOO_MANY_OPEN_FILES;
    ::CloseHandle(handle);
  }
  return fd;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Closes the descriptor and its handle; returns 0 or the error.
DWORD CloseFd(int fd) {
  // _close closes the handle itself. Closing the handle here as well would
  // close it twice, and between the two another thread's new handle can take
  // its number and be closed under that thread (searches open files on every
  // core). The runtime keeps the system's error code in _doserrno.
  if (::_close(fd) == 0) return 0;
  return _doserrno != 0 ? static_cast<DWORD>(_doserrno) : ERROR_INVALID_HANDLE;
}

bool RemoveFile(const std::string& path) {
  std::wstring wide;
  if (!Wide(path, wide) || wide.empty()) return false;
  // A read-only file cannot be deleted on Windows.
  ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  return ::DeleteFileW(wide.c_str()) != 0;
}

// Moves `from` to `to`, replacing `to` when asked; returns 0 or the error.
DWORD Move(const std::string& from, const std::string& to, bool replace) {
  std::wstring wide_from, wide_to;
  if (!Wide(from, wide_from) || !Wide(to, wide_to) || wide_from.empty() || wide_to.empty()) {
    return ERROR_INVALID_NAME;
  }
  const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  return ::MoveFileExW(wide_from.c_str(), wide_to.c_str(), flags) ? 0 : ::GetLastError();
}

// Writes all of `bytes`, resuming after short writes; returns 0 or the error.
DWORD WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  const HANDLE handle = HandleOf(fd);
  constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto want = static_cast<DWORD>(std::min(bytes.size(), kMostPerCall));
    if (!::WriteFile(handle, bytes.data(), want, &written, nullptr)) return ::GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes = bytes.subspan(written);
  }
  return 0;
}

// 0 to go on with the real call, or the error a test makes the step fail with.
DWORD Injected(FileStep step, const std::string& path) {
  return file_steps::Injected<DWORD>(step, path, ERROR_NOT_SUPPORTED, ERROR_IO_DEVICE);
}

// Removes the temporary files of earlier writes whose writer is gone: a live
// writer keeps its file open without delete sharing, so its file stays.
void RemoveAbandoned(const std::string& folder, const std::string& prefix) {
  std::wstring pattern;
  if (!Wide(folder + prefix + "*", pattern)) return;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Utf8(found.cFileName);
    if (temporary_names::IsTemporary(name, prefix) &&
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      ::DeleteFileW(WideOrEmpty(folder + name).c_str());
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// The access control list of `path`, to give a new file from its first byte.
std::vector<std::uint8_t> SecurityOf(const std::string& path) {
  const std::wstring wide = WideOrEmpty(path);
  DWORD needed = 0;
  ::GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<std::uint8_t> descriptor(needed);
  if (needed == 0 || !::GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                                         needed, &needed)) {
    descriptor.clear();
  }
  return descriptor;
}

// Creates a new file "prefix + random" in `folder` that nobody may delete
// while it is open. Returns the descriptor, or -1 with `error` set.
int CreateTemp(const std::string& folder, const std::string& prefix,
               std::vector<std::uint8_t>& security, std::string& path, DWORD& error) {
  error = Injected(FileStep::kCreateTemporary, folder);
  if (error == ERROR_NOT_SUPPORTED) error = 0;
  if (error != 0) return -1;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, security.empty() ? nullptr : security.data(),
                                 FALSE};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + prefix + RandomSuffix();
    std::wstring wide;
    if (!Wide(candidate, wide) || wide.empty()) {
      error = ERROR_INVALID_NAME;
      return -1;
    }
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return -1;
    }
    const int fd =
        ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      error = ERROR_TOO_MANY_OPEN_FILES;
      ::CloseHandle(handle);
      ::DeleteFileW(wide.c_str());
      return -1;
    }
    path = std::move(candidate);
    error = Injected(FileStep::kTemporaryCreated, path);
    if (error != 0) {
      CloseFd(fd);
      RemoveFile(path);
      path.clear();
      return -1;
    }
    return fd;
  }
  error = ERROR_FILE_EXISTS;
  return -1;
}

// Follows links (and other reparse points) to the file they lead to; a name
// that does not exist is its own target.
DWORD FinalTarget(const std::string& path, std::string& target) {
  target = path;
  if (Attributes(path) == INVALID_FILE_ATTRIBUTES) return 0;
  const HANDLE handle = ::CreateFileW(WideOrEmpty(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A link that leads nowhere is refused with the reason.
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
  std::wstring final_path(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(handle, final_path.data(), static_cast<DWORD>(final_path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  const DWORD error = length == 0 ? ::GetLastError() : 0;
  ::CloseHandle(handle);
  if (error != 0) return error;
  final_path.resize(length);
  if (final_path.starts_with(L"\\\\?\\UNC\\")) {
    final_path = L"\\\\" + final_path.substr(8);
  } else if (final_path.starts_with(L"\\\\?\\")) {
    final_path = final_path.substr(4);
  }
  target = Utf8(final_path);
  return 0;
}

// Whether `path` names something other than a regular file; `what` says what.
bool IsSpecial(const std::string& path, std::string& what) {
  const HANDLE handle = ::CreateFileW(WideOrEmpty(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = ::GetFileType(handle);
  ::CloseHandle(handle);
  if (type == FILE_TYPE_DISK) return false;
  what = type == FILE_TYPE_PIPE ? "a pipe" : "a device";
  return true;
}

BackupSlot InspectBackup(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  const auto not_a_file = [](const std::string& what) {
    return BackupSlot{true, file_messages::BackupNotAFile(what)};
  };
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return not_a_file("a folder");
    return {true, {}};
  }
  // A link, or another reparse point: what it leads to decides.
  const HANDLE handle = ::CreateFileW(WideOrEmpty(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return not_a_file("a link to nothing");
    }
    return {true, Reason(error)};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  const DWORD type = ::GetFileType(handle);
  ::CloseHandle(handle);
  if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return not_a_file("a link to a folder");
  }
  if (type == FILE_TYPE_PIPE) return not_a_file("a link to a pipe");
  if (type != FILE_TYPE_DISK) return not_a_file("a link to a device");
  return {true, {}};
}

bool LinksImpossible(DWORD error) {
  return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
         error == ERROR_NOT_SAME_DEVICE || error == ERROR_TOO_MANY_LINKS ||
         error == ERROR_CALL_NOT_IMPLEMENTED;
}

}  // namespace

void InputFile::Close() {
  if (fd_ >= 0) CloseFd(fd_);
  fd_ = -1;
}

Status InputFile::Open(const std::string& path) {
  Close();
  path_ = path;
  // A folder cannot be opened without backup semantics; say why, as POSIX would.
  if (IsFolder(path)) {
    return {ErrorKind::kCannotOpen, "Cannot open (" + Reason(kErrorIsFolder) + "): " + path};
  }
  DWORD error = 0;
  fd_ = OpenHandle(path, GENERIC_READ, OPEN_EXISTING, error);
  if (fd_ < 0) return {ErrorKind::kCannotOpen, "Cannot open (" + Reason(error) + "): " + path};
  // Devices (NUL, CON, COM1) and pipes are no archives.
  if (::GetFileType(HandleOf(fd_)) != FILE_TYPE_DISK) {
    Close();
    return {ErrorKind::kCannotOpen, "Cannot open (not a regular file): " + path};
  }
  return Status::Ok();
}

std::int64_t InputFile::Size() {
  const HANDLE handle = HandleOf(fd_);
  LARGE_INTEGER end{};
  if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &end, FILE_END) ||
      !::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
    return -1;
  }
  return end.QuadPart;
}

std::int64_t InputFile::Read(std::span<std::uint8_t> buffer) {
  const HANDLE handle = HandleOf(fd_);
  constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
  std::size_t total = 0;
  while (total < buffer.size()) {
    DWORD n = 0;
    const auto want = static_cast<DWORD>(std::min(buffer.size() - total, kMostPerCall));
    if (!::ReadFile(handle, buffer.data() + total, want, &n, nullptr)) return -1;
    if (n == 0) break;
    total += n;
  }
  return static_cast<std::int64_t>(total);
}

std::int64_t InputFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
  const HANDLE handle = HandleOf(fd_);
  constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
  std::size_t total = 0;
  while (total < buffer.size()) {
    const auto at = static_cast<std::uint64_t>(offset) + total;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD n = 0;
    const auto want = static_cast<DWORD>(std::min(buffer.size() - total, kMostPerCall));
    if (!::ReadFile(handle, buffer.data() + total, want, &n, &where)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (n == 0) break;
    total += n;
  }
  return static_cast<std::int64_t>(total);
}

Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (IsFolder(path)) return WriteError(path, kErrorIsFolder);
  std::vector<std::uint8_t> no_security;
  std::string temp_path;
  DWORD error = 0;
  const int fd = CreateTemp(FolderOf(path), temporary_names::Prefix(BaseOf(path)), no_security,
                            temp_path, error);
  if (fd < 0) return WriteError(path, error);
  error = WriteAll(fd, bytes);
  if (const DWORD closed = CloseFd(fd); closed != 0 && error == 0) error = closed;
  if (error == 0) error = Injected(FileStep::kReplace, path);
  if (error == 0) error = Move(temp_path, path, true);
  if (error == 0) return Status::Ok();
  RemoveFile(temp_path);
  return WriteError(path, error);
}

Status CreateFolder(const std::string& path) {
  std::wstring wide;
  DWORD error = ERROR_INVALID_NAME;
  if (Wide(path, wide) && !wide.empty()) {
    if (::CreateDirectoryW(wide.c_str(), nullptr)) return Status::Ok();
    error = ::GetLastError();
  }
  if (error == ERROR_ALREADY_EXISTS) return Status::Ok();
  return file_messages::FolderError(path, Reason(error));
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  return Move(from, to, false) == 0;
}

bool FileExists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

struct AtomicFileWriter::Impl {
  std::string final_path;  // as the caller named it, for messages
  std::string target;      // the file it leads to, past any links
  std::string backup;
  bool replacing = false;
  bool backup_due = false;
  bool backup_exists = false;
  int fd = -1;
  std::string temp_path;  // removed unless it took the final name or holds the only new copy

  ~Impl() {
    if (fd >= 0) CloseFd(fd);
    if (!temp_path.empty()) RemoveFile(temp_path);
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
  if (const DWORD error = FinalTarget(final_path, w->target); error != 0) {
    return Fail(WriteError(final_path, error));
  }
  if (IsFolder(w->target)) return Fail(WriteError(final_path, kErrorIsFolder));
  // Never written to: a device would take the bytes, a pipe wait for a reader.
  if (std::string what; IsSpecial(w->target, what)) {
    return Fail(file_messages::NotARegularFile(final_path, what));
  }
  w->replacing = Attributes(w->target) != INVALID_FILE_ATTRIBUTES;
  if (!backup_suffix.empty() && w->replacing) {
    w->backup = w->target + std::string(backup_suffix);
    const BackupSlot slot = InspectBackup(w->backup);
    if (!slot.refusal.empty()) {
      return Fail(file_messages::BackupRefused(final_path, w->backup, slot.refusal));
    }
    if (slot.taken) {
      w->backup_exists = true;
    } else if (WideOrEmpty(BaseOf(w->backup)).size() > kNameMax) {
      return Fail(
          file_messages::BackupRefused(final_path, w->backup, Reason(ERROR_FILENAME_EXCED_RANGE)));
    } else {
      w->backup_due = true;
    }
  }
  const std::string folder = FolderOf(w->target);
  const std::string prefix = temporary_names::Prefix(BaseOf(w->target));
  RemoveAbandoned(folder, prefix);
  // The access control list of the file it replaces from the first byte, so
  // that a private archive is never readable by others on the way.
  std::vector<std::uint8_t> security;
  if (w->replacing) security = SecurityOf(w->target);
  DWORD error = 0;
  w->fd = CreateTemp(folder, prefix, security, w->temp_path, error);
  if (w->fd < 0) return Fail(WriteError(final_path, error));
  impl_ = std::move(w);
  return Status::Ok();
}

Status AtomicFileWriter::Flush() {
  // Windows has no gathered write for ordinary buffered files: one call per piece.
  DWORD error = 0;
  for (const auto piece : pending_) {
    error = WriteAll(impl_->fd, piece);
    if (error != 0) break;
  }
  pending_.clear();
  return error == 0 ? Status::Ok() : Fail(WriteError(impl_->final_path, error));
}

Status AtomicFileWriter::WriteThrough(std::span<const std::uint8_t> bytes) {
  const DWORD error = WriteAll(impl_->fd, bytes);
  return error == 0 ? Status::Ok() : Fail(WriteError(impl_->final_path, error));
}

Status AtomicFileWriter::Overwrite(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (!failed_.ok() || !impl_) return failed_;
  if (Status status = Flush(); !status.ok()) return status;
  const HANDLE handle = HandleOf(impl_->fd);
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  // Back to the end afterwards, where any later write belongs.
  DWORD error = 0;
  if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) error = ::GetLastError();
  if (error == 0) error = WriteAll(impl_->fd, bytes);
  if (error == 0 && !::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_END)) {
    error = ::GetLastError();
  }
  return error == 0 ? Status::Ok() : Fail(WriteError(impl_->final_path, error));
}

Status AtomicFileWriter::Commit() {
  if (!failed_.ok()) return failed_;
  if (!impl_) return {ErrorKind::kWriteFailed, "Cannot commit a file that was never begun"};
  if (Status status = Flush(); !status.ok()) return status;
  Impl& w = *impl_;
  // The user's archive: on disk before anything else changes.
  if (!::FlushFileBuffers(HandleOf(w.fd))) return Fail(WriteError(w.final_path, ::GetLastError()));
  if (const DWORD error = CloseFd(std::exchange(w.fd, -1)); error != 0) {
    return Fail(WriteError(w.final_path, error));
  }

  if (!w.replacing) {
    DWORD error = Injected(FileStep::kReplace, w.target);
    if (error == 0) error = Move(w.temp_path, w.target, false);
    if (error != 0) return Fail(WriteError(w.final_path, error));
    w.temp_path.clear();
    Discard();
    return Status::Ok();
  }

  // A hard link keeps the old file under both names, so that the archive's
  // name is never missing; where links are impossible, ReplaceFileW moves the
  // old file to the backup name as it puts the new one in place.
  bool backup_made = false;
  bool backup_by_replace = false;
  if (w.backup_due) {
    DWORD error = Injected(FileStep::kBackupLink, w.backup);
    if (error == 0 &&
        !::CreateHardLinkW(WideOrEmpty(w.backup).c_str(), WideOrEmpty(w.target).c_str(), nullptr)) {
      error = ::GetLastError();
    }
    if (LinksImpossible(error)) {
      error = Injected(FileStep::kBackupCopy, w.backup);
      backup_by_replace = error == 0;
    }
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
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

  // ReplaceFileW keeps the replaced file's attributes and access control
  // list; a read-only file must let go of its attribute for the moment.
  const DWORD attributes = Attributes(w.target);
  const std::wstring wide_target = WideOrEmpty(w.target);
  const bool read_only =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only) ::SetFileAttributesW(wide_target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  DWORD error = Injected(FileStep::kReplace, w.target);
  if (error == 0 && !::ReplaceFileW(wide_target.c_str(), WideOrEmpty(w.temp_path).c_str(),
                                    backup_by_replace ? WideOrEmpty(w.backup).c_str() : nullptr,
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    error = ::GetLastError();
  }
  if (error == 0) {
    if (read_only) ::SetFileAttributesW(wide_target.c_str(), attributes);
    w.temp_path.clear();
    Discard();
    return Status::Ok();
  }
  // The replaced file may already have left its name: put the new one there.
  if (Attributes(w.target) == INVALID_FILE_ATTRIBUTES) {
    if (Move(w.temp_path, w.target, false) == 0) {
      if (read_only) ::SetFileAttributesW(wide_target.c_str(), attributes);
      w.temp_path.clear();
      Discard();
      return Status::Ok();
    }
    const std::string old_holder = backup_made ? w.backup : "no file";
    const std::string new_holder = std::exchange(w.temp_path, {});
    return Fail(
        file_messages::ReplaceLeftPieces(w.final_path, Reason(error), old_holder, new_holder));
  }
  if (read_only) ::SetFileAttributesW(wide_target.c_str(), attributes);
  if (backup_made && !backup_by_replace) RemoveFile(w.backup);
  return Fail(file_messages::ReplaceFailed(w.final_path, Reason(error)));
}

struct FolderWriter::Impl {
  std::string folder;
};

FolderWriter::FolderWriter() = default;
FolderWriter::~FolderWriter() = default;

// Windows has no rename that cannot replace a folder and no cheap way to
// lock one, so every file goes to the real folder through WriteWholeFile.
Status FolderWriter::Begin(const std::string& folder) {
  impl_ = std::make_unique<Impl>();
  impl_->folder = folder;
  if (Status status = CreateFolder(folder); !status.ok()) return status;
  std::string named = folder;
  while (named.size() > 1 && (named.back() == '\\' || named.back() == '/')) named.pop_back();
  if (!IsFolder(named)) {
    return file_messages::FolderInTheWay(named);
  }
  return Status::Ok();
}

Status FolderWriter::Write(const std::string& name, std::span<const std::uint8_t> bytes) {
  return WriteWholeFile(impl_->folder + name, bytes);
}

Status FolderWriter::Commit() { return Status::Ok(); }

}  // namespace asrkit
