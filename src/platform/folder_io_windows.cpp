// The folder tree on Windows: wide paths in their "\\?\" form, so that deep
// trees pass the 260-character limit, and an attribute check of every
// component for reparse points (symbolic links, junctions) before it is used.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <unordered_set>

#include "folder_io.h"
#include "utf8_windows.h"

namespace asrkit {

namespace {

// Maps the Win32 codes that the folder code runs into onto the generic errno wording. For example,
// ERROR_PATH_NOT_FOUND gives the ENOENT text and ERROR_SHARING_VIOLATION the EACCES text. Any
// other code reads as "Windows error " followed by its number.
std::string Reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::generic_category().message(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return std::generic_category().message(EACCES);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "something stands there already";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::generic_category().message(ENOSPC);
    case ERROR_DIR_NOT_EMPTY:
      return std::generic_category().message(ENOTEMPTY);
    default:
      return "Windows error " + std::to_string(error);
  }
}

// Converts UTF-8 to UTF-16 in two passes. The first call, with no buffer, returns the length in
// wide characters, and the second fills a string of that size. Empty input, input longer than an
// int can count and invalid UTF-8 (refused because of MB_ERR_INVALID_CHARS) all give an empty
// string, which callers treat as ERROR_INVALID_NAME.
std::wstring Wide(std::string_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return {};
  }
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), size);
  return wide;
}

// With a zero-size buffer, GetFullPathNameW returns the size it needs including the terminator.
// The second call returns the count without it, so the resize drops the trailing null. A relative
// path is resolved against the current directory, and failure gives an empty string.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  full.resize(written);
  return full;
}

// "C:\a" becomes "\\?\C:\a" and "\\server\share" "\\?\UNC\server\share":
// the form in which no length limit and no name rewriting applies.
std::wstring LongForm(const std::wstring& full) {
  // A path already in long form comes back unchanged, so applying LongForm twice does no harm.
  if (full.rfind(L"\\\\?\\", 0) == 0) return full;
  // The two leading backslashes of a UNC path are dropped before "\\?\UNC\" is prefixed, so
  // "\\server\share" keeps one copy of the server name.
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Callers give relative paths with '/', and the "\\?\" form turns off the conversion of '/' to
// '\', so every slash is replaced here.
std::wstring Native(std::string_view relative) {
  std::wstring wide = Wide(relative);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

// A junction or folder symlink carries both the reparse and the directory flags, so it counts as a
// link here and is never descended into.
bool IsLinkOrNotFolder(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Removes a link itself (a folder link with RemoveDirectory, which never
// touches its target) or a file; returns 0 or the error.
DWORD RemoveEntry(const std::wstring& path, DWORD attributes) {
  // Folder-flagged entries, including folder links, go to RemoveDirectoryW, which removes the link
  // rather than its target. A real folder with content fails with ERROR_DIR_NOT_EMPTY.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return ::RemoveDirectoryW(path.c_str()) ? 0 : ::GetLastError();
  }
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return ::DeleteFileW(path.c_str()) ? 0 : ::GetLastError();
}

DWORD WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto want = static_cast<DWORD>(std::min(bytes.size(), kMostPerCall));
    if (!::WriteFile(file, bytes.data(), want, &written, nullptr)) return ::GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes = bytes.subspan(written);
  }
  return 0;
}

// Splits at the last '/'. "a/b/c.dds" gives {"a/b", "c.dds"}, and "c.dds" gives {"", "c.dds"},
// where the empty folder stands for the root.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view relative) {
  const auto slash = relative.rfind('/');
  if (slash == std::string_view::npos) return {{}, relative};
  return {relative.substr(0, slash), relative.substr(slash + 1)};
}

}  // namespace

// Lists the names directly inside path as UTF-8, each typed from its attributes. The reparse flag
// is tested before the directory flag, so a junction is listed as kLink, not kFolder. entries is
// cleared first and may hold a partial list when an error is returned.
Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  entries.clear();
  const std::wstring wide = Wide(path);
  const std::wstring full = wide.empty() ? std::wstring() : FullPath(wide);
  WIN32_FIND_DATAW found{};
  const HANDLE search = full.empty()
                            ? INVALID_HANDLE_VALUE
                            : ::FindFirstFileExW((LongForm(full) + L"\\*").c_str(), FindExInfoBasic,
                                                 &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = full.empty() ? ERROR_INVALID_NAME : ::GetLastError();
    return {ErrorKind::kCannotOpen, "Cannot read folder " + path + ": " + Reason(code)};
  }
  do {
    const std::wstring_view name = found.cFileName;
    // In a do-while, continue jumps to the condition, so FindNextFileW still advances past "." and
    // "..".
    if (name == L"." || name == L"..") continue;
    FolderEntry::Type type = FolderEntry::Type::kFile;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      type = FolderEntry::Type::kLink;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      type = FolderEntry::Type::kFolder;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
      type = FolderEntry::Type::kOther;
    }
    entries.push_back({Utf8(std::wstring(name)), type});
  } while (::FindNextFileW(search, &found));
  // The loop ends when FindNextFileW fails. ERROR_NO_MORE_FILES means the end was reached
  // normally, and any other code is a read failure. The code is read before FindClose can
  // overwrite it.
  const DWORD code = ::GetLastError();
  ::FindClose(search);
  if (code != ERROR_NO_MORE_FILES) {
    return {ErrorKind::kCannotOpen, "Cannot read folder " + path + ": " + Reason(code)};
  }
  return Status::Ok();
}

// Sorts path into missing, not a folder (with error set), empty folder or non-empty folder. A
// missing path returns kMissing with error left Ok.
FolderState InspectFolder(const std::string& path, Status& error) {
  error = Status::Ok();
  const std::wstring wide = Wide(path);
  const DWORD attributes =
      wide.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = wide.empty() ? ERROR_INVALID_NAME : ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return FolderState::kMissing;
    error = {ErrorKind::kCannotOpen, "Cannot use " + path + ": " + Reason(code)};
    return FolderState::kNotFolder;
  }
  // A file standing at the path is reported as kWriteFailed, not kCannotOpen.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = {ErrorKind::kWriteFailed, "Cannot use " + path + ": it is not a folder"};
    return FolderState::kNotFolder;
  }
  WIN32_FIND_DATAW entry{};
  const HANDLE find = ::FindFirstFileW((wide + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    error = {ErrorKind::kCannotOpen,
             "Cannot read folder " + path + ": " + Reason(::GetLastError())};
    return FolderState::kNotFolder;
  }
  // The first name other than "." or ".." is enough for kNotEmpty, so the scan stops there.
  FolderState state = FolderState::kEmpty;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") {
      state = FolderState::kNotEmpty;
      break;
    }
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return state;
}

// Holds the state of one open tree. checked caches relative folder paths that have been verified
// or created, so each level is examined once per Open. counter numbers the temporary files.
struct FolderTree::Impl {
  std::string root;                         // as given, for messages
  std::wstring long_root;                   // "\\?\" form, for every call
  std::unordered_set<std::string> checked;  // folders known to be plain folders
  // Grows with every temporary name tried and is combined with the process id, so names do not
  // repeat within one tree.
  unsigned counter = 0;

  // Builds the path shown in messages, for example root "D:\out" and relative "a/b.dds" give
  // "D:\out\a\b.dds". A separator is added only when the root does not already end in one.
  std::string PathOf(std::string_view relative) const {
    std::string path = root;
    if (!relative.empty()) {
      if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
      std::string native(relative);
      std::replace(native.begin(), native.end(), '/', '\\');
      path += native;
    }
    return path;
  }

  std::wstring LongPathOf(std::string_view relative) const {
    return relative.empty() ? long_root : long_root + L"\\" + Native(relative);
  }

  // Makes every component of relative a real folder, parent first: SplitLast recursion checks "a",
  // then "a/b", then "a/b/c". The recursion stops at the first cached folder. The empty relative
  // is the root, which Open has already checked.
  Status Folder(std::string_view relative, bool create, bool replace) {
    if (relative.empty() || checked.count(std::string(relative)) != 0) return Status::Ok();
    if (Status status = Folder(SplitLast(relative).first, create, replace); !status.ok()) {
      return status;
    }
    const std::wstring path = LongPathOf(relative);
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A file or link where a folder belongs is refused unless replace is set. Then only the entry
    // itself is removed, and a folder is created in its place.
    if (attributes != INVALID_FILE_ATTRIBUTES && IsLinkOrNotFolder(attributes)) {
      if (!replace) {
        // The error kind follows the caller: writing (create) gives kWriteFailed, and looking up
        // gives kCannotOpen.
        return {create ? ErrorKind::kWriteFailed : ErrorKind::kCannotOpen,
                "Cannot use " + PathOf(relative) + ": a file or link stands where a folder should"};
      }
      if (const DWORD error = RemoveEntry(path, attributes); error != 0) {
        return {ErrorKind::kWriteFailed,
                "Cannot replace " + PathOf(relative) + " by a folder: " + Reason(error)};
      }
      // Marking the entry as missing sends it on to the creation step below.
      attributes = INVALID_FILE_ATTRIBUTES;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (!create) {
        return {ErrorKind::kCannotOpen,
                "Cannot open folder " + PathOf(relative) + ": " + Reason(ERROR_PATH_NOT_FOUND)};
      }
      // ERROR_ALREADY_EXISTS is accepted, for example when another process created the folder
      // between the check and the create.
      if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return {ErrorKind::kWriteFailed,
                "Cannot create folder " + PathOf(relative) + ": " + Reason(::GetLastError())};
      }
    }
    // A folder is recorded only after it succeeds, so a failed component is examined again on the
    // next call.
    checked.insert(std::string(relative));
    return Status::Ok();
  }

  // Clears the way for a file at `path`; returns 0 or the error.
  DWORD ClearFor(const std::wstring& path, std::string_view name, bool replace) {
    // A missing target needs nothing done. An existing one without replace gives
    // ERROR_FILE_EXISTS.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    if (!replace) return ERROR_FILE_EXISTS;
    // MoveFileExW cannot replace a folder or a link that should stay untouched, so these are
    // removed first. A non-empty real folder fails with the RemoveDirectoryW error.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return RemoveEntry(path, attributes);
    }
    // A name such as "ABCDEF~1.DDS" can reach another file by its short
    // name; replacing that would lose the other file.
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW(path.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      ::FindClose(find);
      const std::wstring wanted = Wide(name);
      // The found long name is compared with the wanted name, ignoring case. "foo.dds" against
      // "Foo.dds" passes, but "ABCDEF~1.DDS" that finds "abcdefghij.dds" gives ERROR_FILE_EXISTS.
      if (::CompareStringOrdinal(found.cFileName, -1, wanted.c_str(), -1, TRUE) != CSTR_EQUAL) {
        return ERROR_FILE_EXISTS;
      }
    }
    return 0;
  }
};

// Moves are defaulted, so a moved-from FolderTree holds a null impl_ until Open makes a new one.
FolderTree::FolderTree() : impl_(std::make_unique<Impl>()) {}
FolderTree::~FolderTree() = default;
FolderTree::FolderTree(FolderTree&&) noexcept = default;
FolderTree& FolderTree::operator=(FolderTree&&) noexcept = default;

// Replaces impl_, which clears the folder cache and the counter. The root is kept as given for
// messages, and its long form is used for every call. The root must exist and be a folder.
Status FolderTree::Open(const std::string& root) {
  impl_ = std::make_unique<Impl>();
  impl_->root = root;
  // Trailing separators are trimmed, but the loop stops at one character or at a separator after
  // ':'. So "C:\" keeps its backslash, while "D:\out\\" becomes "D:\out".
  while (impl_->root.size() > 1 && (impl_->root.back() == '\\' || impl_->root.back() == '/') &&
         impl_->root[impl_->root.size() - 2] != ':') {
    impl_->root.pop_back();
  }
  std::wstring full = FullPath(Wide(root));
  while (!full.empty() && full.back() == L'\\') full.pop_back();
  const DWORD attributes =
      full.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {ErrorKind::kCannotOpen,
            "Cannot open folder " + root + ": " +
                Reason(full.empty() ? ERROR_INVALID_NAME : ::GetLastError())};
  }
  impl_->long_root = LongForm(full);
  return Status::Ok();
}

// Writes the bytes to a temporary file in the target's folder and then moves that file onto the
// name, so the name never shows a partly written file. The steps run in order: folders (created,
// with links replaced when replace is set), a unique temporary file, write, close, clearing the
// target, then the move.
Status FolderTree::WriteFile(std::string_view relative, std::span<const std::uint8_t> bytes,
                             bool replace) {
  const auto [folder, name] = SplitLast(relative);
  if (Status status = impl_->Folder(folder, /*create=*/true, replace); !status.ok()) return status;
  const std::wstring folder_path = impl_->LongPathOf(folder);
  const auto fail = [&](DWORD error) {
    return Status{ErrorKind::kWriteFailed,
                  "Cannot write " + PathOf(relative) + ": " + Reason(error)};
  };
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Temporary names look like ".asrkit-<pid>-<counter>". CREATE_NEW fails with ERROR_FILE_EXISTS
  // when a name is taken, so the next counter is tried, up to 100 times. Any other error ends the
  // write at once.
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder_path + L"\\.asrkit-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(impl_->counter++);
    file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
      return fail(::GetLastError());
    }
  }
  if (file == INVALID_HANDLE_VALUE) return fail(ERROR_FILE_EXISTS);
  DWORD error = WriteAll(file, bytes);
  // A close failure is reported only when writing succeeded, so the first error wins.
  if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
  const std::wstring target = impl_->LongPathOf(relative);
  // The target is cleared only after the data is complete in the temporary file.
  if (error == 0) error = impl_->ClearFor(target, name, replace);
  if (error == 0 &&
      !::MoveFileExW(temp.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
    error = ::GetLastError();
  }
  if (error == 0) return Status::Ok();
  ::DeleteFileW(temp.c_str());
  return fail(error);
}

// Checks the folder chain without creating anything. The entry itself must be a plain file,
// neither a link nor a folder. Returns the path for opening, plus the size.
Status FolderTree::FindFile(std::string_view relative, std::string& path, std::int64_t& size) {
  const auto [folder, name] = SplitLast(relative);
  if (Status status = impl_->Folder(folder, /*create=*/false, /*replace=*/false); !status.ok()) {
    return status;
  }
  path = PathOf(relative);
  const std::wstring target = impl_->LongPathOf(relative);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data)) {
    return {ErrorKind::kCannotOpen, "Cannot open (" + Reason(::GetLastError()) + "): " + path};
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return {ErrorKind::kCannotOpen, "Cannot open (a link, which is not followed): " + path};
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {ErrorKind::kCannotOpen, "Cannot open (not a regular file): " + path};
  }
  // The size joins two 32-bit halves: high 1 and low 5 give 4294967301.
  size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // The file layer opens plain paths; a long one needs the "\\?\" form.
  if (path.size() >= MAX_PATH) path = Utf8(target);
  return Status::Ok();
}

// A missing file returns Ok with facts left at their cleared defaults. A missing folder on the way
// is still an error from Folder.
Status FolderTree::Stat(std::string_view relative, FileFacts& facts) {
  facts = {};
  const auto [folder, name] = SplitLast(relative);
  if (Status status = impl_->Folder(folder, /*create=*/false, /*replace=*/false); !status.ok()) {
    return status;
  }
  const std::wstring target = impl_->LongPathOf(relative);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Status::Ok();
    return {ErrorKind::kCannotOpen, "Cannot open (" + Reason(error) + "): " + PathOf(relative)};
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    facts.type = FileFacts::Type::kLink;
  } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // A folder is reported as kOther, and size and time are filled only for files.
    facts.type = FileFacts::Type::kOther;
  } else {
    facts.type = FileFacts::Type::kFile;
    facts.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // 100-nanosecond ticks since 1601.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    facts.modified = ticks * 100;
  }
  return Status::Ok();
}

// FindFile checks the chain and the type. The open then uses FILE_FLAG_OPEN_REPARSE_POINT, so a
// link that appears in the meantime is opened itself rather than followed. The share flags let
// others read, write or delete during the read.
Status FolderTree::ReadFile(std::string_view relative, const Placement& place) {
  std::string path;
  std::int64_t size = 0;
  if (Status status = FindFile(relative, path, size); !status.ok()) return status;
  const std::wstring target_path = impl_->LongPathOf(relative);
  const HANDLE file = ::CreateFileW(target_path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return {ErrorKind::kCannotOpen,
            "Cannot open (" + Reason(::GetLastError()) + "): " + PathOf(relative)};
  }
  LARGE_INTEGER length{};
  Status status;
  // Devices and pipes are not FILE_TYPE_DISK, so they are refused here. The length comes from the
  // open handle, not from the earlier lookup.
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &length)) {
    status = {ErrorKind::kCannotOpen, "Cannot open (not a regular file): " + PathOf(relative)};
  } else if (const auto target = place(length.QuadPart)) {
    std::size_t got = 0;
    constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
    // Reads in pieces of at most 1 GiB. A zero-byte read means the file ended before the buffer
    // was full, for example because it shrank after its size was taken. That is reported as
    // kShortRead, with the count of bytes that arrived.
    while (got < target->size()) {
      DWORD n = 0;
      const auto want = static_cast<DWORD>(std::min(target->size() - got, kMostPerCall));
      if (!::ReadFile(file, target->data() + got, want, &n, nullptr) || n == 0) {
        status = {ErrorKind::kShortRead, "Read " + std::to_string(got) + " of " +
                                             std::to_string(target->size()) +
                                             " bytes: " + PathOf(relative)};
        break;
      }
      got += n;
    }
  }
  ::CloseHandle(file);
  return status;
}

// Builds the same message path that Impl uses, from the root as given to Open.
std::string FolderTree::PathOf(std::string_view relative) const { return impl_->PathOf(relative); }

}  // namespace asrkit
