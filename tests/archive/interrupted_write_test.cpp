// A save or an export killed at a random instant while another thread polls
// the names it writes: every name must hold a whole file, old or new, at every
// instant, and the archive's name must never be missing.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "archive_builder.h"
#include "archive_writer.h"
#include "chunk_file.h"
#include "path_parts.h"
#include "state_helpers.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the watcher saw under one name: absent, or of a size no whole version has.
struct Sightings {
  std::atomic<int> missing{0};
  std::atomic<int> partial{0};
  std::atomic<int> polls{0};
};

// One name the watcher polls: missing counts only when it must exist, partial
// when its size is none of `sizes`.
struct Watched {
  std::string path;
  std::set<off_t> sizes;
  bool must_exist = false;
};

void Watch(const std::vector<Watched>& names, const std::atomic<bool>& stop, Sightings& seen) {
  while (!stop.load(std::memory_order_relaxed)) {
    for (const Watched& name : names) {
      struct stat info {};
      if (::stat(name.path.c_str(), &info) != 0) {
        if (name.must_exist) ++seen.missing;
      } else if (!name.sizes.contains(info.st_size)) {
        ++seen.partial;
      }
    }
    ++seen.polls;
  }
}

// Forks a child that runs `work` once the parent says go, watches `names`
// meanwhile, and kills the child after `delay`. Returns when the child is gone.
void RunAndKill(const std::function<void()>& work, std::chrono::microseconds delay,
                const std::vector<Watched>& names, Sightings& seen) {
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(go[1]);
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) ::_exit(2);
    work();
    ::_exit(0);
  }
  ::close(go[0]);
  std::atomic<bool> stop{false};
  std::thread watcher(Watch, std::cref(names), std::cref(stop), std::ref(seen));
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ::close(go[1]);
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  stop = true;
  watcher.join();
}

std::chrono::microseconds TimeOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

// Kill instants spread from before the work starts to past its usual end,
// so that some runs finish and the rest stop anywhere on the way. The range
// follows what the runs show, as a loaded machine slows the child down.
class KillInstants {
 public:
  explicit KillInstants(std::chrono::microseconds usual)
      : random_(std::random_device{}()), most_(static_cast<double>(usual.count()) * 1.5 + 200) {}
  std::chrono::microseconds Next() {
    return std::chrono::microseconds(
        static_cast<long>(std::uniform_real_distribution<double>(0, most_)(random_)));
  }
  void Finished(bool finished) { most_ *= finished ? 0.9 : 1.1; }

 private:
  std::mt19937 random_;
  double most_;
};

// A slow machine (or a sanitizer build) gets fewer runs from the time budget,
// but never so few that the kill instants cannot adapt to its pace.
constexpr auto kBudget = std::chrono::seconds(2);
constexpr int kLeastRuns = 24;
constexpr int kMostRuns = 120;

bool MoreRuns(int runs, Clock::time_point start) {
  return runs < kLeastRuns || (runs < kMostRuns && Clock::now() - start < kBudget);
}

std::vector<Bytes> Chunks(const char* tag, int count, std::int32_t length) {
  return std::vector<Bytes>(static_cast<std::size_t>(count), PlainChunk(tag, length));
}

TEST(InterruptedSaveTest, ArchiveNameAlwaysHoldsAWholeFileAndTheBackupTheOldOne) {
  TempDir dir;
  const std::string path = dir / "level1.asr";
  const std::string backup = BackupName(path);
  const Bytes old_archive = Archive(Chunks("OLD!", 8, 32 * 1024));
  ArchiveState state;
  BuildTable(state, Chunks("NEW!", 9, 32 * 1024));
  const Bytes new_archive = Archive(Chunks("NEW!", 9, 32 * 1024));
  const std::set<off_t> whole{static_cast<off_t>(old_archive.size()),
                              static_cast<off_t>(new_archive.size())};

  const auto save = [&] {
    WriteFile(path, old_archive);
    SaveArchive(state, path);
  };
  KillInstants instants(std::max({TimeOf(save), TimeOf(save), TimeOf(save)}));
  Sightings seen;
  int runs = 0, finished = 0;
  for (const auto start = Clock::now(); MoreRuns(runs, start); ++runs) {
    // Every other run is a first save, the one that makes the backup.
    WriteFile(path, old_archive);
    if (runs % 2 == 0) fs::remove(backup);
    RunAndKill([&] { SaveArchive(state, path); }, instants.Next(),
               {{path, whole, true}, {backup, {static_cast<off_t>(old_archive.size())}}}, seen);
    const Bytes now = ReadFile(path);
    ASSERT_TRUE(now == old_archive || now == new_archive)
        << "run " << runs << ": " << now.size() << " bytes under the archive's name";
    if (now == new_archive) ++finished;
    instants.Finished(now == new_archive);
    if (fs::exists(backup)) {
      ASSERT_EQ(ReadFile(backup), old_archive) << "run " << runs;
    } else {
      ASSERT_EQ(now, old_archive) << "run " << runs << ": replaced without a backup";
    }
  }
  EXPECT_EQ(seen.missing, 0) << "the archive's name was missing in " << seen.missing << " of "
                             << seen.polls << " polls over " << runs << " runs";
  EXPECT_EQ(seen.partial, 0) << "a partial file was seen in " << seen.partial << " polls";
  EXPECT_GT(finished, 0) << "no run got to the end: the kill instants are too early";
  EXPECT_LT(finished, runs) << "every run got to the end: the kill instants are too late";

  // Whatever the killed saves left behind, the next save clears it.
  ASSERT_TRUE(SaveArchive(state, path).ok());
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"level1.asr", "level1.asr.backup"}));
}

// The watcher cannot tell a kill that left no file apart from one that has not
// written it yet, so here it looks for partial files; afterwards every file is
// checked whole.
TEST(InterruptedSaveTest, ExportAllLeavesOnlyWholeChunkFiles) {
  TempDir dir;
  ArchiveState state;
  BuildTable(state, Chunks("NEW!", 8, 192 * 1024), dir.AsFolder());
  const std::string folder = ExportFolder(state);
  const Bytes old_file = PlainChunk("OLD!", 100 * 1024);
  std::vector<Watched> names;
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    names.push_back({folder + ChunkFileName(i),
                     {static_cast<off_t>(old_file.size()), static_cast<off_t>(192 * 1024)}});
  }
  const auto export_all = [&] { ExportAllChunks(state, NoProgress(), [](const Status&) {}); };
  KillInstants instants(TimeOf(export_all));

  Sightings seen;
  int runs = 0;
  for (const auto start = Clock::now(); MoreRuns(runs, start); ++runs) {
    // Every other run exports over files of an earlier export.
    fs::remove_all(folder);
    if (runs % 2 == 1) {
      fs::create_directory(folder);
      for (const auto& name : names) WriteFile(name.path, old_file);
    }
    RunAndKill(export_all, instants.Next(), names, seen);
    bool all_new = true;
    for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
      const std::string& path = names[static_cast<std::size_t>(i)].path;
      all_new = all_new && fs::exists(path);
      if (!fs::exists(path)) continue;
      const Bytes now = ReadFile(path);
      ASSERT_TRUE(now == old_file || now == ToVector(ChunkBytes(state, i)))
          << "run " << runs << ": " << now.size() << " bytes in " << path;
      all_new = all_new && now != old_file;
    }
    instants.Finished(all_new);
  }
  EXPECT_EQ(seen.partial, 0) << "a partial chunk file was seen in " << seen.partial << " of "
                             << seen.polls << " polls over " << runs << " runs";
}

}  // namespace
}  // namespace asrkit::testing
#endif
