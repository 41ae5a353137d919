// The few file operations the archive model needs, behind one small interface
// so that the model never calls the operating system itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace asrkit {

// A file opened read-only; closed when it goes out of scope.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  Status Open(const std::string& path);
  // The size found by seeking to the end; the position is back at the start
  // afterwards. -1 when the seek fails.
  std::int64_t Size();
  // Reads up to buffer.size() bytes; returns how many arrived, -1 on error.
  std::int64_t Read(std::span<std::uint8_t> buffer);
  // Reads up to buffer.size() bytes at `offset`, fewer only at the end of
  // the file; -1 on error. Where the next Read starts is left unspecified.
  std::int64_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer);
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  void Close();
  int fd_ = -1;
  std::string path_;
};

// Writes every byte to `path`, which only ever holds a whole file: the bytes
// go to a file without a name, or with a hidden temporary one, that is linked
// or renamed in at the end, so a failure or a kill part-way leaves an earlier
// file of that name as it was and no partial file. A link at `path` is
// replaced, not followed. Not synced to disk: exports are cheap to redo, and a
// sync per file would make exporting 65,536 chunks crawl.
Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Creates one folder; a folder that exists already is success.
Status CreateFolder(const std::string& path);

// Moves `from` to `to`, failing without effect when `to` exists or `from` does not.
bool RenameNoReplace(const std::string& from, const std::string& to);

bool FileExists(const std::string& path);

// Writes a file beside its final name and puts it in place only once every
// byte is on disk, so that the final name holds a whole file, old or new, at
// every instant, even when the process is killed.
//
// A final name that is a symbolic link is written through: the link stays and
// the file it leads to is replaced (and backed up beside that file). A final
// name that is not a regular file (a folder, FIFO, device) is refused before
// anything is written. The new file has the mode of the file it replaces (as
// root, its owner too) from its first byte, so a private archive is never
// readable by others on the way.
class AtomicFileWriter {
 public:
  AtomicFileWriter();
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // With a non-empty `backup_suffix`, an existing final file is kept under its
  // name plus the suffix, unless a regular file (or a link to one) of that
  // name exists already (it then keeps the older content). A backup that is
  // due but cannot be made refuses the save and leaves the final file as it
  // was; a backup name too long for the file system, or held by anything but
  // a file (a folder, a link to nothing), is refused here, before any byte is
  // written.
  Status Begin(const std::string& final_path, std::string_view backup_suffix = {});
  // Pieces are gathered and written with one call per thousand or so, so that
  // thousands of chunks cost few system calls and no copying; pieces that lie
  // back to back in memory, as an opened archive's unchanged chunks do, go
  // out as one. The bytes must stay alive until Commit.
  Status Write(std::span<const std::uint8_t> bytes);
  // Writes what was gathered, then `bytes` at once, for a caller that reuses
  // its buffer (a compressor's output).
  Status WriteNow(std::span<const std::uint8_t> bytes);
  // Writes `bytes` over those written at `offset`: a field of a header that
  // is known only once the rest is written.
  Status Overwrite(std::int64_t offset, std::span<const std::uint8_t> bytes);
  // Syncs the new file, makes the backup if one is due, replaces the final
  // file and syncs the folder. A failure after the backup says in its message
  // which file holds the old content and which the new.
  Status Commit();

 private:
  struct Impl;
  // Discards any earlier file and failure, for Begin.
  void Restart();
  Status Flush();
  // Writes `bytes` at once, after what Flush wrote.
  Status WriteThrough(std::span<const std::uint8_t> bytes);
  Status Fail(Status status);
  void Discard();
  // Adds `bytes` to the pieces; true when enough have gathered to write them.
  bool Gather(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return false;
    if (!pending_.empty() && pending_.back().data() + pending_.back().size() == bytes.data()) {
      pending_.back() = {pending_.back().data(), pending_.back().size() + bytes.size()};
      return false;
    }
    pending_.push_back(bytes);
    return pending_.size() >= kGatherPieces;
  }

  static constexpr std::size_t kGatherPieces = 1024;

  std::unique_ptr<Impl> impl_;
  std::vector<std::span<const std::uint8_t>> pending_;
  Status failed_;
};

// Writes many files into one folder, each whole under its final name. A
// folder that does not exist yet is filled under a hidden name beside it and
// renamed into place at the end: one rename for every file, and a kill leaves
// no folder under the final name. Into an existing folder each file goes
// through WriteWholeFile. A hidden folder whose writer was killed is removed
// by the next writer of the same folder.
class FolderWriter {
 public:
  FolderWriter();
  ~FolderWriter();
  FolderWriter(const FolderWriter&) = delete;
  FolderWriter& operator=(const FolderWriter&) = delete;

  // `folder` ends in a separator. Fails, once and before any file, when the
  // folder cannot be made or something other than a folder holds its name.
  Status Begin(const std::string& folder);
  // `name` is a file name in the folder; a failure names folder + name.
  Status Write(const std::string& name, std::span<const std::uint8_t> bytes);
  // Gives a folder written under a hidden name its final name.
  Status Commit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The steps of a write that a test can make fail, to show what each failure
// leaves behind. Production code never sets the hook.
enum class FileStep {
  kCreateTemporary,   // before the temporary file is made; the path is its folder
  kTemporaryCreated,  // just after, before any byte; the path opens the file
  kBackupLink,        // the backup as a hard link
  kBackupCopy,        // the backup as a copy, where links are impossible
  kReplace,           // the new file renamed over the final name
  kSyncFolder,        // the folder synced after the replace
  kStageFolder,       // a new folder written under a hidden name; the path is the folder
};
enum class StepOutcome {
  kProceed,
  kUnsupported,  // the file system lacks the feature: the writer takes its fallback
  kFail,         // an I/O error
};
using FileStepHook = std::function<StepOutcome(FileStep step, const std::string& path)>;
void SetFileStepHookForTesting(FileStepHook hook);

}  // namespace asrkit
