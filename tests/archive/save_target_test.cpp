// What a save writes to: through links to the file they lead to, never onto a
// FIFO, device or folder, with the mode and owner of the file it replaces, and
// never an archive too large to open or without the backup that is due.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first
#include <sddl.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <optional>

#include "archive_builder.h"
#include "archive_writer.h"
#include "file_io.h"
#include "scoped_file_step_hook.h"
#include "state_helpers.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using testing::PrintTo;

// kOld is the file already on disk in each test. A refused save is checked by reading back exactly
// these bytes.
const Bytes kOld = Archive({PlainChunk("OLD!", 24)});
// kNew holds the same two chunks that BuildNew puts in the table, so a save that succeeds must
// leave exactly these bytes.
const Bytes kNew = Archive({PlainChunk("NEW!", 40), PlainChunk("MORE", 16)});

// Fills the state directly rather than by opening a file. It uses BuildTable's default export
// folder, which no test here expects to exist.
void BuildNew(ArchiveState& state) {
  BuildTable(state, {PlainChunk("NEW!", 40), PlainChunk("MORE", 16)});
}

TEST(SaveSizeTest, RefusesAnArchiveOf2GiBOrMoreBeforeWritingAnything) {
  TempDir dir;
  const std::string path = dir / "level1.asr";
  WriteFile(path, kOld);
  ArchiveState state;
  // The table claims more than its blocks hold: nothing may be read or written.
  BuildTable(state, {PlainChunk("HUGE", 16), PlainChunk("HUGE", 16)}, "/nonexistent/",
             {0x40000000, 0x3FFFFFF4});
  // The forced lengths add up to 1073741824 + 1073741812 = 2147483636. With the 8-byte header and
  // the 4-byte end marker the file would be 2147483648 bytes, which is the number the message must
  // give.
  const Status status = SaveArchive(state, path);
  EXPECT_EQ(status.kind(), ErrorKind::kTooLarge);
  EXPECT_THAT(status.message(), AllOf(HasSubstr(path), HasSubstr("2147483648 bytes")));
  // The size check happens before anything touches the disk. The old archive still holds its
  // bytes, and the folder below holds no temporary file or backup.
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"level1.asr"});
}

// Windows limits the whole path to 260 characters, so only here is the name
// the limit.
#ifndef _WIN32
// A name of 250 bytes fits; its backup name of 257 does not.
TEST(SaveBackupTest, ABackupNameTooLongRefusesTheSave) {
  TempDir dir;
  // 246 'n' bytes plus ".asr" make a name of exactly 250 bytes.
  const std::string name = std::string(246, 'n') + ".asr";
  const std::string path = dir / name;
  WriteFile(path, kOld);
  ArchiveState state;
  BuildNew(state);
  const Status status = SaveArchive(state, path);
  // An over-long backup name is reported as a write failure. The message names the backup path,
  // not only the archive.
  EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
  EXPECT_THAT(status.message(), HasSubstr(BackupName(path)));
  EXPECT_THAT(status.message(), HasSubstr("too long"));
  EXPECT_EQ(ReadFile(path), kOld);
  // The refusal leaves nothing behind: no backup and no temporary file.
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{name});
}

// No backup is due under a new name, so a long one saves; so does a name of
// the longest length when the temporary file needs a name of its own.
struct LongNameCase {
  std::string name;
  std::size_t length;
  // When true, the hook answers kUnsupported to kCreateTemporary, so the save must make a
  // temporary file with a name of its own.
  bool named_temporary;
};

class LongNameTest : public ::testing::TestWithParam<LongNameCase> {};

TEST_P(LongNameTest, ANewLongNameSaves) {
  const LongNameCase& c = GetParam();
  TempDir dir;
  // c.length - 4 filler bytes plus ".asr" give a name of exactly c.length bytes. For example, 255
  // gives 251 + 4.
  const std::string name = std::string(c.length - 4, 'n') + ".asr";
  // The hook is asked at each FileStep with the file's name. Every step other than the one refused
  // here answers kProceed, so it runs.
  ScopedHook hook([&](FileStep step, const std::string&) {
    return step == FileStep::kCreateTemporary && c.named_temporary ? StepOutcome::kUnsupported
                                                                   : StepOutcome::kProceed;
  });
  ArchiveState state;
  BuildNew(state);
  // Nothing exists at this name beforehand. No backup is due, so only the final name and the
  // temporary name must fit.
  const Status status = SaveArchive(state, dir / name);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(ReadFile(dir / name), kNew);
  // Only the archive remains; no temporary file or backup is left beside it.
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{name});
}

// Unnamed250 and Named250 compare the two kinds of temporary file at the same length. Named255
// uses the longest name.
INSTANTIATE_TEST_SUITE_P(Names, LongNameTest,
                         ::testing::Values(LongNameCase{"Unnamed250", 250, false},
                                           LongNameCase{"Named250", 250, true},
                                           LongNameCase{"Named255", 255, true}),
                         CaseName<LongNameCase>);
#endif

// Where links are impossible the backup is a copy; where neither can be
// made, the save is refused and the archive stays.
struct BackupStepCase {
  std::string name;
  // The outcome the hook forces on kBackupLink. kUnsupported stands for a file system without
  // links.
  StepOutcome link;
  // The outcome forced on kBackupCopy. This step is reached only when the link is unsupported.
  StepOutcome copy;
  // Whether the save must succeed with a backup holding the old bytes.
  bool saved;
};

class BackupStepTest : public ::testing::TestWithParam<BackupStepCase> {};

TEST_P(BackupStepTest, BackupIsMadeOrTheSaveRefused) {
  const BackupStepCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "level1.asr";
  WriteFile(path, kOld);
  // Only the two backup steps are forced; all other steps run. A link that fails (kFail) refuses
  // the save even when a copy would work, as the LinkFails case expects.
  ScopedHook hook([&](FileStep step, const std::string&) {
    if (step == FileStep::kBackupLink) return c.link;
    if (step == FileStep::kBackupCopy) return c.copy;
    return StepOutcome::kProceed;
  });
  ArchiveState state;
  BuildNew(state);
  const Status status = SaveArchive(state, path);
  // On success the archive holds the new bytes and the backup holds the old ones. The folder holds
  // exactly those two files.
  if (c.saved) {
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(ReadFile(path), kNew);
    EXPECT_EQ(ReadFile(BackupName(path)), kOld);
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"level1.asr", "level1.asr.backup"}));
    return;
  }
  // On refusal the message names the backup path and says the archive is unchanged. Nothing beside
  // the archive remains.
  EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
  EXPECT_THAT(status.message(), AllOf(HasSubstr(BackupName(path)), HasSubstr("is unchanged")));
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"level1.asr"});
}

// The cases pair each link outcome with a copy outcome. HardLink never needs the copy, so its
// forced copy failure is never reached.
INSTANTIATE_TEST_SUITE_P(
    Steps, BackupStepTest,
    ::testing::Values(BackupStepCase{"HardLink", StepOutcome::kProceed, StepOutcome::kFail, true},
                      BackupStepCase{"CopyWhereNoLinks", StepOutcome::kUnsupported,
                                     StepOutcome::kProceed, true},
                      BackupStepCase{"LinkFails", StepOutcome::kFail, StepOutcome::kProceed, false},
                      BackupStepCase{"NoLinksAndCopyFails", StepOutcome::kUnsupported,
                                     StepOutcome::kFail, false}),
    CaseName<BackupStepCase>);

// Only a regular file, or a link to one, counts as an earlier backup, kept
// as it is while the save goes on. Anything else at the backup's name could
// not take the old file, so the save is refused before a byte is written.
struct BackupSlotCase {
  std::string name;
  std::function<void(const TempDir&)> setup;  // makes "level1.asr.backup"
  std::string refusal;                        // "" when the save goes on
};

// Each entry puts something at "level1.asr.backup" before the save. The links, the cycle and the
// FIFO are made only off Windows.
const BackupSlotCase kBackupSlots[] = {
    {"RegularFile",
     [](const TempDir& dir) { WriteFile(dir / "level1.asr.backup", ToBytes("older")); }, ""},
    {"Folder", [](const TempDir& dir) { fs::create_directory(PathOf(dir / "level1.asr.backup")); },
     "it is a folder, not a regular file"},
#ifndef _WIN32
    {"LinkToAFile",
     [](const TempDir& dir) {
       WriteFile(dir / "kept.asr", ToBytes("older"));
       // The link is relative, so it resolves from the folder to kept.asr. That file is a regular
       // file, so it counts as an earlier backup and must keep "older".
       fs::create_symlink("kept.asr", dir.path() / "level1.asr.backup");
     },
     ""},
    {"LinkToNothing",
     [](const TempDir& dir) { fs::create_symlink("gone.asr", dir.path() / "level1.asr.backup"); },
     "it is a link to nothing, not a regular file"},
    {"LinkToFolder",
     [](const TempDir& dir) {
       fs::create_directory(dir.path() / "folder");
       // The link leads to a folder that exists, so only the kind of its target causes the
       // refusal.
       fs::create_symlink("folder", dir.path() / "level1.asr.backup");
     },
     "it is a link to a folder, not a regular file"},
    {"LinkCycle",
     [](const TempDir& dir) {
       fs::create_symlink("level1.asr.backup", dir.path() / "other");
       // The two links lead to each other. Resolving the backup name never ends, and the system's
       // ELOOP text is expected in the message.
       fs::create_symlink("other", dir.path() / "level1.asr.backup");
     },
     "Too many levels of symbolic links"},
    {"Fifo", [](const TempDir& dir) { ::mkfifo((dir / "level1.asr.backup").c_str(), 0644); },
     "it is a FIFO, not a regular file"},
    {"LinkToDevice",
     [](const TempDir& dir) { fs::create_symlink("/dev/null", dir.path() / "level1.asr.backup"); },
     "it is a link to a device, not a regular file"},
#endif
};

class BackupSlotTest : public ::testing::TestWithParam<BackupSlotCase> {};

TEST_P(BackupSlotTest, OnlyAFileCountsAsAnEarlierBackup) {
  const BackupSlotCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "level1.asr";
  WriteFile(path, kOld);
  // The setup runs before the listing is taken, so whatever it made is part of the state the save
  // must leave exactly as found.
  c.setup(dir);
  const std::set<std::string> before = Listing(dir.path());
  // Whatever the backup's name leads to stays as it was.
  std::error_code unreadable;
  // The error_code overload returns false instead of throwing for a dangling link, a cycle or a
  // FIFO. Only a name that resolves to a regular file has its bytes read and kept for the later
  // check.
  const auto kept = fs::is_regular_file(PathOf(BackupName(path)), unreadable)
                        ? std::optional<Bytes>(ReadFile(BackupName(path)))
                        : std::nullopt;
  ArchiveState state;
  BuildNew(state);
  const Status status = SaveArchive(state, path);
  if (c.refusal.empty()) {
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(ReadFile(path), kNew);
  } else {
    EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
    // The message must match in full: the archive path, the backup path, the case's reason in
    // parentheses, then the archive path again with "is unchanged".
    EXPECT_EQ(status.message(), "Cannot save " + path + ": its backup " + BackupName(path) +
                                    " cannot be made (" + c.refusal + "); " + path +
                                    " is unchanged");
    EXPECT_EQ(ReadFile(path), kOld);
  }
  // This holds for both outcomes. On success the existing backup is left in place, so the set of
  // names is the same as before.
  EXPECT_EQ(Listing(dir.path()), before) << "no temporary file left, nothing made or removed";
  // When the backup name led to a regular file, its bytes must be unchanged. In LinkToAFile that
  // file is kept.asr, reached through the link.
  if (kept) {
    EXPECT_EQ(ReadFile(BackupName(path)), *kept);
  }
}

INSTANTIATE_TEST_SUITE_P(Slots, BackupSlotTest, ::testing::ValuesIn(kBackupSlots),
                         CaseName<BackupSlotCase>);

#ifndef _WIN32
// Links and special files. `setup` makes the folder's content and returns the
// name the save is given; `written` is the file that must get the new content
// (empty when the save must be refused), relative to the folder.
struct TargetCase {
  std::string name;
  std::function<std::string(const TempDir&)> setup;
  std::string written;
  std::string refusal;  // a part of the message when refused
};

// Creates dir/link leading to `to` exactly as written, relative or absolute. Returns the link's
// path as the name the save is given.
std::string Linked(const TempDir& dir, const std::string& link, const std::string& to) {
  fs::create_symlink(to, dir / link);
  return dir / link;
}

const TargetCase kTargets[] = {
    {"Link",
     [](const TempDir& dir) {
       WriteFile(dir / "real.asr", kOld);
       // The target is absolute, so the link resolves the same way from any working folder.
       return Linked(dir, "link.asr", dir / "real.asr");
     },
     "real.asr", ""},
    {"RelativeLinkCountsFromItsFolder",
     [](const TempDir& dir) {
       fs::create_directories(dir.path() / "links");
       fs::create_directories(dir.path() / "data");
       WriteFile(dir / "data/real.asr", kOld);
       // "../data/real.asr" is resolved from links/, the link's own folder, not from the working
       // folder. The new content must therefore land in data/real.asr.
       return Linked(dir, "links/link.asr", "../data/real.asr");
     },
     "data/real.asr", ""},
    {"ChainOfLinks",
     [](const TempDir& dir) {
       fs::create_directories(dir.path() / "data");
       WriteFile(dir / "data/real.asr", kOld);
       Linked(dir, "data/middle.asr", "real.asr");
       // There are two hops: first.asr leads to data/middle.asr, and that link leads to real.asr
       // relative to data/.
       return Linked(dir, "first.asr", "data/middle.asr");
     },
     "data/real.asr", ""},
    {"DanglingLinkCreatesItsFile",
     [](const TempDir& dir) { return Linked(dir, "link.asr", "real.asr"); }, "real.asr", ""},
    {"LinkCycle",
     [](const TempDir& dir) {
       Linked(dir, "a.asr", "b.asr");
       // a.asr and b.asr lead to each other. The save is given b.asr and must report the ELOOP
       // text.
       return Linked(dir, "b.asr", "a.asr");
     },
     "", "Too many levels of symbolic links"},
    {"Fifo",
     [](const TempDir& dir) {
       ::mkfifo((dir / "pipe.asr").c_str(), 0644);
       // A FIFO sits at the given name itself, not behind a link. The save must refuse it rather
       // than write into it.
       return dir / "pipe.asr";
     },
     "", "not a regular file but a FIFO"},
    {"LinkToDevice", [](const TempDir& dir) { return Linked(dir, "null.asr", "/dev/null"); }, "",
     "not a regular file but a device"},
    {"Folder",
     [](const TempDir& dir) {
       fs::create_directories(dir.path() / "folder.asr");
       // The folder carries the archive's extension, so only its kind tells it apart. The expected
       // text is the system's EISDIR message.
       return dir / "folder.asr";
     },
     "", "Is a directory"},
    {"LinkToFolder",
     [](const TempDir& dir) {
       fs::create_directories(dir.path() / "folder");
       // The link leads to a real folder, so the refusal comes from what the link resolves to.
       return Linked(dir, "link.asr", "folder");
     },
     "", "Is a directory"},
};

// Every entry below `root`: name, kind and, for a link, where it leads.
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> entries;
  // By default the iterator does not descend into a folder reached through a link. The folder
  // behind LinkToFolder appears once, under its own name.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string line = entry.path().lexically_relative(root).string();
    // symlink_status describes the entry itself, so a link is recorded with the text it holds
    // rather than as the file or folder it leads to.
    const auto status = entry.symlink_status();
    if (fs::is_symlink(status)) line += " -> " + fs::read_symlink(entry.path()).string();
    if (fs::is_fifo(status)) line += " (fifo)";
    // A trailing "/" tells an empty folder apart from a file of the same name.
    if (fs::is_directory(status)) line += "/";
    entries.insert(line);
  }
  return entries;
}

class SaveTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SaveTargetTest, WritesThroughLinksAndRefusesSpecialFiles) {
  const TargetCase& c = GetParam();
  TempDir dir;
  const std::string given = c.setup(dir);
  // A snapshot of the folder before the save. The save may change it only by adding the written
  // file and, where one was replaced, its backup.
  std::set<std::string> expected = Tree(dir.path());
  ArchiveState state;
  BuildNew(state);
  const Status status = SaveArchive(state, given);
  if (c.written.empty()) {
    EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
    EXPECT_THAT(status.message(), AllOf(HasSubstr(given), HasSubstr(c.refusal)));
  } else {
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(ReadFile(dir / c.written), kNew);
    // Entries are relative paths such as "data/real.asr". A match means the file existed before
    // the save, so a backup of it is due. DanglingLinkCreatesItsFile has no such entry and gets no
    // backup.
    const bool replaced = expected.contains(c.written);
    if (replaced) {
      // The backup goes beside the file the links lead to, not beside the link the save was given.
      EXPECT_EQ(ReadFile(dir / (c.written + ".backup")), kOld) << "the backup beside the file";
      expected.insert(c.written + ".backup");
    }
    expected.insert(c.written);
  }
  // Every link must still be a link with the same text. The save writes through a link and never
  // replaces the link with a file.
  EXPECT_EQ(Tree(dir.path()), expected) << "links stay links; nothing else appears";
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveTargetTest, ::testing::ValuesIn(kTargets),
                         CaseName<TargetCase>);

// The new file is never more readable than the one it replaces, from the
// moment it exists; the owner follows where the saver may set it (root).
struct ModeCase {
  std::string name;
  // The permission bits given to the old file before the save.
  mode_t mode;
  bool named_temporary;
};

class SaveModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SaveModeTest, TheNewFileHasTheModeFromItsFirstByte) {
  const ModeCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "level1.asr";
  WriteFile(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
  // Only root may give a file another owner, so the owner half of the check runs only under an
  // effective uid of 0.
  const bool root = ::geteuid() == 0;
  if (root) {
    // A uid and gid other than root's own. Finding them on the new file afterwards shows the owner
    // was carried over.
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  }

  std::vector<mode_t> at_creation;
  // The hook does two things. It can force a named temporary file, and it records the mode as it
  // stands when the save reports kTemporaryCreated for the new file.
  ScopedHook hook([&](FileStep step, const std::string& file) {
    if (step == FileStep::kCreateTemporary && c.named_temporary) return StepOutcome::kUnsupported;
    if (step == FileStep::kTemporaryCreated) {
      struct stat info {};
      // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
      // file-type bits of st_mode.
      if (::stat(file.c_str(), &info) == 0) at_creation.push_back(info.st_mode & 07777);
    }
    return StepOutcome::kProceed;
  });
  ArchiveState state;
  BuildNew(state);
  const Status status = SaveArchive(state, path);
  ASSERT_TRUE(status.ok()) << status.message();
  // Exactly one temporary file must be reported, so exactly one mode is checked.
  ASSERT_EQ(at_creation.size(), 1U);
  // No bit may be set that the old mode lacks. For old 0640, a new file created as 0644 leaves
  // 0004 and fails, while 0600 leaves 0 and passes.
  EXPECT_EQ(at_creation[0] & ~c.mode, 0U)
      << std::oct << at_creation[0] << ": readable beyond " << c.mode << " when created";
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // After the save the mode equals the old one exactly. For ReadOnly, a 0444 file is still
  // replaced and stays 0444.
  EXPECT_EQ(info.st_mode & 07777, c.mode);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321U);
    EXPECT_EQ(info.st_gid, 8765U);
  }
  EXPECT_EQ(ReadFile(path), kNew);
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveModeTest,
                         ::testing::Values(ModeCase{"Private", 0600, false},
                                           ModeCase{"PrivateNamedTemporary", 0600, true},
                                           ModeCase{"GroupReadable", 0640, false},
                                           ModeCase{"ReadOnly", 0444, true}),
                         CaseName<ModeCase>);
#endif

#ifdef _WIN32
// Wide paths for the W forms of the Windows calls below.
std::wstring WidePath(const std::string& path) { return PathOf(path).wstring(); }

// Windows lets a user without privileges make links only in developer mode;
// Wine makes them when asked so.
bool MakeLink(const std::string& link, const std::string& to) {
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  // A nonzero return means the link was made. Callers turn a zero into a skip, since links may be
  // unavailable to this user.
  return ::CreateSymbolicLinkW(WidePath(link).c_str(), WidePath(to).c_str(), kUnprivileged) != 0;
}

bool IsLink(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  // GetFileAttributesW reports the link's own attributes, not its target's. A missing path gives
  // INVALID_FILE_ATTRIBUTES and so false.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::wstring FinalPath(const std::string& path) {
  // No access rights are asked for, and FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too.
  // Without FILE_FLAG_OPEN_REPARSE_POINT the open follows links to the file they lead to.
  const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  // 32768 wide characters is the longest extended-length path. The call returns the length without
  // the terminator, or 0 on failure, which leaves the string empty.
  std::wstring final_path(32768, L'\0');
  final_path.resize(::GetFinalPathNameByHandleW(handle, final_path.data(),
                                                static_cast<DWORD>(final_path.size()), 0));
  ::CloseHandle(handle);
  return final_path;
}

struct WindowsLinkCase {
  std::string name;
  // Links are made in this order, so in Chain data/middle.asr exists before first.asr points at
  // it.
  std::vector<std::pair<std::string, std::string>> links;  // link, where it leads
  // The name passed to the save, relative to the folder.
  std::string given;
  // The real file, relative to the folder. It holds kOld before the save and must hold kNew after
  // it.
  std::string written;
};

class WindowsLinkTest : public ::testing::TestWithParam<WindowsLinkCase> {};

TEST_P(WindowsLinkTest, WritesThroughLinks) {
  const WindowsLinkCase& c = GetParam();
  TempDir dir;
  fs::create_directories(dir.path() / "data");
  // The real file is written before any link, so every link leads to something that exists.
  WriteFile(dir / c.written, kOld);
  for (const auto& [link, to] : c.links) {
    if (!MakeLink(dir / link, NativePath(to))) {
      GTEST_SKIP() << "no symbolic links here (error " << ::GetLastError() << ")";
    }
  }
  // The test runs only where Windows itself resolves the given name to the written file. Otherwise
  // it skips instead of failing.
  if (FinalPath(dir / c.given) != FinalPath(dir / c.written)) {
    GTEST_SKIP() << "GetFinalPathNameByHandleW does not follow links here";
  }
  ArchiveState state;
  BuildNew(state);
  const Status status = SaveArchive(state, dir / c.given);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(ReadFile(dir / c.written), kNew);
  EXPECT_EQ(ReadFile(dir / (c.written + ".backup")), kOld) << "the backup beside the file";
  // Every link must still be a reparse point after the save, so none was replaced by a plain file.
  for (const auto& link : c.links) EXPECT_TRUE(IsLink(dir / link.first)) << link.first;
  // No backup is made under the name the save was given.
  EXPECT_FALSE(fs::exists(PathOf(dir / (c.given + ".backup"))));
}

INSTANTIATE_TEST_SUITE_P(
    Links, WindowsLinkTest,
    ::testing::Values(
        WindowsLinkCase{"Link", {{"link.asr", "data/real.asr"}}, "link.asr", "data/real.asr"},
        WindowsLinkCase{"Chain",
                        {{"data/middle.asr", "real.asr"}, {"first.asr", "data/middle.asr"}},
                        "first.asr",
                        "data/real.asr"}),
    CaseName<WindowsLinkCase>);

TEST(WindowsDeviceTest, RefusesADevice) {
  ArchiveState state;
  BuildNew(state);
  // NUL is the Windows null device, so the save must refuse it as not a regular file.
  const Status status = SaveArchive(state, "NUL");
  EXPECT_EQ(status.kind(), ErrorKind::kWriteFailed);
  EXPECT_THAT(status.message(), HasSubstr("not a regular file"));
}

std::vector<std::uint8_t> AccessListOf(const std::string& path) {
  DWORD needed = 0;
  ::GetFileSecurityW(WidePath(path).c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<std::uint8_t> descriptor(needed);
  if (needed == 0 || !::GetFileSecurityW(WidePath(path).c_str(), DACL_SECURITY_INFORMATION,
                                         descriptor.data(), needed, &needed)) {
    return {};
  }
  BOOL present = FALSE, defaulted = FALSE;
  ACL* list = nullptr;
  if (!::GetSecurityDescriptorDacl(descriptor.data(), &present, &list, &defaulted) || !present ||
      list == nullptr) {
    return {};
  }
  // AclSize covers the header and every entry, so the copy holds the whole list for a
  // byte-for-byte comparison.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(list);
  return std::vector<std::uint8_t>(bytes, bytes + list->AclSize);
}

// The temporary file gets the replaced file's access control list when it is
// created, so a private archive is never readable by others on the way.
TEST(WindowsSecurityTest, TheTemporaryFileHasTheArchivesAccessListFromItsCreation) {
  TempDir dir;
  const std::string path = dir / "level1.asr";
  WriteFile(path, kOld);
  PSECURITY_DESCRIPTOR owner_only = nullptr;
  // In SDDL this is a protected list (P), so nothing is inherited from the folder. It allows full
  // access (FA) only to the owner (OW) and the system account (SY).
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;FA;;;OW)(A;;FA;;;SY)", SDDL_REVISION_1, &owner_only, nullptr));
  const bool set =
      ::SetFileSecurityW(WidePath(path).c_str(), DACL_SECURITY_INFORMATION, owner_only) != 0;
  ::LocalFree(owner_only);
  const std::vector<std::uint8_t> expected = AccessListOf(path);
  // The test skips when the list cannot be set, cannot be read, or reads back the same as the
  // folder's. In any of these cases a match below would prove nothing.
  if (!set || expected.empty() || expected == AccessListOf(dir.path().string())) {
    GTEST_SKIP() << "this file system keeps no access control list of its own per file";
  }
  std::vector<std::vector<std::uint8_t>> at_creation;
  ScopedHook hook([&](FileStep step, const std::string& file) {
    // Records the temporary file's list as the save reports its creation, before it is renamed
    // into place.
    if (step == FileStep::kTemporaryCreated) at_creation.push_back(AccessListOf(file));
    return StepOutcome::kProceed;
  });
  ArchiveState state;
  BuildNew(state);
  const Status status = SaveArchive(state, path);
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_EQ(at_creation.size(), 1U);
  // The temporary file carried the archive's list from the moment it was created. The archive
  // keeps the same list after the save.
  EXPECT_EQ(at_creation[0], expected);
  EXPECT_EQ(AccessListOf(path), expected);
  EXPECT_EQ(ReadFile(path), kNew);
}
#endif

}  // namespace
}  // namespace asrkit::testing
