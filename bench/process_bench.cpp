// Whole-process measurements: each asrkit command against a small floor
// program that does the least the same work needs, run in pairs A B A B in
// the same session, with the ratio's min, median and max, and the peak
// resident memory of each child beside the file size.
//
//   asrkit-process-bench [--runs N] [--folder DIR] [--size-mib N] [--chunks N]
//                        [--list-size-mib N] [--list-chunks N]
//                        [--zlib-size-mib N] [--zlib-chunks N] [--zlib-only]
//                        [--find-files N] [--find-mib N] [--diff-mib N]
//                        [--asrkit BIN] [--window BIN | --no-window]
//
// The compressed rows use an archive of their own (--zlib-size-mib, 128 by
// default), converted by asrkit into AsuraZlb and AsuraZbb before they run;
// --zlib-only runs those rows alone.
//
// The programs default to the ones built beside this one. Output the commands
// print goes to /dev/null, so that a row measures the process, not a reader.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "make_archive.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Args = std::vector<std::string>;

struct Run {
  double ms = 0;
  long peak_kib = 0;  // the child's own peak resident memory
};

// Exit statuses up to `most_status` count as success: find and diff say
// "nothing found" and "different" with 1, as cmp does.
Run Spawn(const Args& args, int most_status = 0) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) > most_status) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    std::fprintf(stderr, "failed: %s\n", line.c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), usage.ru_maxrss};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Pairing {
  std::vector<double> a_ms, b_ms, ratios;
  long a_peak = 0, b_peak = 0;
};

// A and B alternate; `reset` runs before each, untimed.
Pairing Pair(const Args& a, const Args& b, int runs, const std::function<void()>& reset,
             int most_status = 0) {
  Pairing p;
  if (reset) reset();
  Spawn(a, most_status);  // warm: page cache, shared libraries
  if (reset) reset();
  Spawn(b, most_status);
  for (int i = 0; i < runs; ++i) {
    if (reset) reset();
    const Run ra = Spawn(a, most_status);
    if (reset) reset();
    const Run rb = Spawn(b, most_status);
    p.a_ms.push_back(ra.ms);
    p.b_ms.push_back(rb.ms);
    p.ratios.push_back(ra.ms / rb.ms);
    p.a_peak = std::max(p.a_peak, ra.peak_kib);
    p.b_peak = std::max(p.b_peak, rb.peak_kib);
  }
  return p;
}

void Header() {
  std::printf("| %-44s | %9s | %-28s | %9s | %-22s | %5s | %-6s |\n", "work", "median", "floor",
              "median", "ratio min/median/max", "goal", "");
  std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(46, '-').c_str(),
              std::string(11, '-').c_str(), std::string(30, '-').c_str(),
              std::string(11, '-').c_str(), std::string(24, '-').c_str(),
              std::string(7, '-').c_str(), std::string(8, '-').c_str());
}

void Row(const char* work, const char* floor, const Pairing& p, double goal, bool judged = true) {
  const auto [lo, hi] = std::minmax_element(p.ratios.begin(), p.ratios.end());
  const double median = Median(p.ratios);
  char ratios[64];
  std::snprintf(ratios, sizeof ratios, "%.2f / %.2f / %.2f", *lo, median, *hi);
  std::printf("| %-44s | %6.1f ms | %-28s | %6.1f ms | %-22s | %4.2fx | %-6s |\n", work,
              Median(p.a_ms), floor, Median(p.b_ms), ratios, goal,
              !judged          ? "report"
              : median <= goal ? "met"
                               : "MISSED");
}

double MiB(double kib) { return kib / 1024; }

void MemoryRow(const char* what, long peak_kib, double limit_kib, const char* limit_text) {
  std::printf("%-44s %7.1f MiB   limit %7.1f MiB (%s)  %s\n", what, MiB(peak_kib), MiB(limit_kib),
              limit_text, peak_kib <= limit_kib ? "met" : "MISSED");
}

std::string Beside(const std::string& self, const char* name) {
  return (fs::path(self).parent_path() / name).string();
}

// Writes the archive and, when `chunk_path` is given, its chunk 1 with a
// byte changed, as long as it was.
void MakeFilesInChild(const std::string& path, std::size_t mib, std::size_t chunks,
                      const std::string& chunk_path) {
  std::fflush(nullptr);  // or the child prints what is buffered a second time
  const pid_t pid = ::fork();
  if (pid == 0) {
    const auto bytes = asrkit::bench::MakeArchive(mib << 20, chunks);
    asrkit::bench::WriteFileOrExit(path, bytes);
    if (!chunk_path.empty()) {
      std::uint32_t length = 0;
      std::memcpy(&length, bytes.data() + 12, 4);
      std::vector<std::uint8_t> first(bytes.begin() + 8, bytes.begin() + 8 + length);
      first[length - 1] ^= 0xFF;
      asrkit::bench::WriteFileOrExit(chunk_path, first);
    }
    std::fflush(nullptr);
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "cannot make %s\n", path.c_str());
    std::exit(1);
  }
}

// The programs a group of rows runs, and where its files go.
struct Setup {
  std::string self;  // this program: the floor programs are built beside it
  std::string asrkit;
  std::string window;  // empty: no window row
  std::string folder;
  int runs = 0;

  std::string Floor(const char* name) const { return Beside(self, name); }
};

// check, list, import-chunk and the window on plain archives.
void PlainRows(const Setup& setup, std::size_t size_mib, std::size_t chunks, std::size_t list_mib,
               std::size_t list_chunks) {
  const std::string& asrkit = setup.asrkit;
  const std::string floor_check = setup.Floor("asrkit-floor-check");
  const std::string floor_import = setup.Floor("asrkit-floor-import");
  const int runs = setup.runs;
  const std::string big = setup.folder + "/big.asr";
  const std::string many = setup.folder + "/many.asr";
  const std::string chunk = setup.folder + "/chunk1.bin";
  const std::string out = setup.folder + "/out.asr";
  // Made by a child that exits, so that this process stays small: a spawned
  // child shares its memory until exec, and takes its peak along.
  MakeFilesInChild(big, size_mib, chunks, chunk);
  MakeFilesInChild(many, list_mib, list_chunks, "");
  const auto big_size = static_cast<std::size_t>(fs::file_size(big));
  const auto many_size = static_cast<std::size_t>(fs::file_size(many));

  std::printf("\n%s: %zu bytes, %zu chunks; %s: %zu bytes, %zu chunks; %d pairs A B\n\n",
              big.c_str(), big_size, chunks, many.c_str(), many_size, list_chunks, runs);
  Header();

  const Pairing check = Pair({asrkit, "check", big}, {floor_check, big}, runs, {});
  Row("asrkit check (big)", "read whole + walk (C)", check, 1.15);
  // check reads the chunk headers only: no slower than reading the file.
  const Pairing check_cat = Pair({asrkit, "check", big}, {"/bin/cat", big}, runs, {});
  Row("asrkit check (big)", "cat FILE > /dev/null", check_cat, 1.1);

  const Pairing list = Pair({asrkit, "list", "--json", many}, {asrkit, "check", many}, runs, {});
  Row("asrkit list --json (many)", "asrkit check (many)", list, 2.0);
  const Pairing table = Pair({asrkit, "list", many}, {asrkit, "check", many}, runs, {});
  Row("asrkit list (many)", "asrkit check (many)", table, 3.0, false);

  const auto remove_out = [&] {
    fs::remove(out);
    fs::remove(out + ".backup");
  };
  const Pairing import = Pair({asrkit, "import-chunk", big, "1", chunk, "-o", out},
                              {floor_import, big, chunk, out}, runs, remove_out);
  Row("asrkit import-chunk big 1 C -o OUT", "read, replace, write, fsync", import, 1.15);

  Pairing window_row;
  if (!setup.window.empty() && fs::exists(setup.window)) {
    window_row = Pair({setup.window, big}, {asrkit, "check", big}, runs, {});
    Row("window: open + list (big, offscreen)", "asrkit check (big)", window_row, 1.2, false);
  }

  std::printf("\npeak resident memory of the child (largest of the runs):\n");
  const double big_kib = static_cast<double>(big_size) / 1024;
  MemoryRow("asrkit check (big)", check.a_peak, 24 * 1024, "24 MiB, whatever the size");
  std::printf("%-44s %7.1f MiB   (file %.1f MiB)\n", "floor: read whole + walk (big)",
              MiB(check.b_peak), MiB(big_kib));
  MemoryRow("asrkit list --json (many)", list.a_peak, 24 * 1024, "24 MiB, whatever the size");
  std::printf("%-44s %7.1f MiB   (file %.1f MiB)\n", "asrkit check (many)", MiB(list.b_peak),
              MiB(static_cast<double>(many_size) / 1024));
  std::printf("%-44s %7.1f MiB\n", "asrkit list (many)", MiB(table.a_peak));
  std::printf("%-44s %7.1f MiB\n", "asrkit import-chunk (big)", MiB(import.a_peak));
  if (!window_row.ratios.empty())
    std::printf("%-44s %7.1f MiB\n", "window: open + list (big)", MiB(window_row.a_peak));

  fs::remove(big);
  fs::remove(many);
  fs::remove(chunk);
  fs::remove(out);
  fs::remove(out + ".backup");
}

// Writes `count` archives of `each_kib` KiB into `folder`, spread over
// sub-folders of 100, from one child: chunks of 128 KiB, textures' sizes.
std::vector<std::string> MakeGameFolderInChild(const std::string& folder, std::size_t count,
                                               std::size_t each_kib) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < count; ++i) {
    paths.push_back(folder + "/part" + std::to_string(i / 100) + "/level" + std::to_string(i) +
                    ".asr");
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const auto bytes =
        asrkit::bench::MakeArchive(each_kib << 10, std::max<std::size_t>(each_kib / 128, 1));
    for (const std::string& path : paths) {
      fs::create_directories(fs::path(path).parent_path());
      asrkit::bench::WriteFileOrExit(path, bytes);
    }
    std::fflush(nullptr);
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "cannot make %s\n", folder.c_str());
    std::exit(1);
  }
  return paths;
}

// find over a game folder and diff of two large archives, against reading
// the same files.
void FolderRows(const Setup& setup, std::size_t find_files, std::size_t find_mib,
                std::size_t diff_mib) {
  const std::string& asrkit = setup.asrkit;
  const int runs = setup.runs;
  const std::string game = setup.folder + "/game";
  const std::vector<std::string> files = MakeGameFolderInChild(
      game, find_files, (find_mib << 10) / std::max<std::size_t>(find_files, 1));
  const std::string a = setup.folder + "/diff-a.asr";
  const std::string b = setup.folder + "/diff-b.asr";
  MakeFilesInChild(a, diff_mib, 65536, "");
  fs::copy_file(a, b, fs::copy_options::overwrite_existing);
  {
    // Ten chunks changed, spread over the archive: one byte each, near its end.
    std::FILE* file = std::fopen(b.c_str(), "r+b");
    const auto size = static_cast<long>(fs::file_size(b));
    for (int i = 1; i <= 10; ++i) {
      std::fseek(file, size / 11 * i, SEEK_SET);
      std::fputc(0x5A, file);
    }
    std::fclose(file);
  }
  std::printf("\n%s: %zu archives, %zu MiB in all; %s and %s: %zu MiB each; %d pairs A B\n\n",
              game.c_str(), find_files, find_mib, a.c_str(), b.c_str(), diff_mib, runs);
  Header();
  Args cat_all{"/bin/cat"};
  cat_all.insert(cat_all.end(), files.begin(), files.end());
  const Pairing find = Pair({asrkit, "find", "x", game}, cat_all, runs, {}, 1);
  Row("asrkit find x DIR", "cat of every file", find, 0.5);
  const Pairing diff = Pair({asrkit, "diff", a, b}, {"/usr/bin/cmp", "-l", a, b}, runs, {}, 1);
  Row("asrkit diff A B (10 chunks differ)", "cmp -l A B", diff, 1.5);

  std::printf("\npeak resident memory of the child (largest of the runs):\n");
  MemoryRow("asrkit find x DIR", find.a_peak, 64 * 1024, "64 MiB");
  std::printf("%-44s %7.1f MiB\n", "asrkit diff A B", MiB(diff.a_peak));
  fs::remove_all(game);
  fs::remove(a);
  fs::remove(b);
}

// check and convert on the zlib wrappers, against zlib on one core.
void ZlibRows(const Setup& setup, std::size_t size_mib, std::size_t chunks) {
  const std::string& asrkit = setup.asrkit;
  const std::string floor_inflate = setup.Floor("asrkit-floor-inflate");
  const std::string floor_deflate = setup.Floor("asrkit-floor-deflate");
  const int runs = setup.runs;
  const std::string plain = setup.folder + "/plain.asr";
  const std::string zlb = setup.folder + "/zlb.asr";
  const std::string zbb = setup.folder + "/zbb.asr";
  const std::string out = setup.folder + "/out.asr";
  MakeFilesInChild(plain, size_mib, chunks, "");
  Spawn({asrkit, "convert", plain, "-o", zlb, "--compression", "zlb"});
  Spawn({asrkit, "convert", plain, "-o", zbb, "--compression", "zbb"});
  const auto plain_size = static_cast<std::size_t>(fs::file_size(plain));
  std::printf(
      "\n%s: %zu bytes, %zu chunks; as AsuraZlb %zu bytes, as AsuraZbb %zu bytes; "
      "%d pairs A B\n\n",
      plain.c_str(), plain_size, chunks, static_cast<std::size_t>(fs::file_size(zlb)),
      static_cast<std::size_t>(fs::file_size(zbb)), runs);
  Header();

  const Pairing check_zlb = Pair({asrkit, "check", zlb}, {floor_inflate, zlb}, runs, {});
  Row("asrkit check (AsuraZlb)", "read whole + inflate + walk", check_zlb, 1.15);
  const Pairing check_zbb = Pair({asrkit, "check", zbb}, {floor_inflate, zbb}, runs, {});
  Row("asrkit check (AsuraZbb)", "the same, block by block", check_zbb, 0.75);

  const auto remove_out = [&] {
    fs::remove(out);
    fs::remove(out + ".backup");
  };
  const Pairing to_zlb = Pair({asrkit, "convert", plain, "-o", out, "--compression", "zlb"},
                              {floor_deflate, plain, out, "zlb"}, runs, remove_out);
  Row("asrkit convert --compression zlb", "read, deflate, write, fsync", to_zlb, 1.15);
  const Pairing to_zbb = Pair({asrkit, "convert", plain, "-o", out, "--compression", "zbb"},
                              {floor_deflate, plain, out, "zbb"}, runs, remove_out);
  Row("asrkit convert --compression zbb", "the same, block by block", to_zbb, 0.75);

  std::printf("\npeak resident memory of the child (largest of the runs):\n");
  const double plain_kib = static_cast<double>(plain_size) / 1024;
  MemoryRow("asrkit check (AsuraZlb)", check_zlb.a_peak, 1.05 * plain_kib + 16 * 1024,
            "1.05 x inflated + 16 MiB");
  std::printf("%-44s %7.1f MiB   (inflated %.1f MiB)\n", "floor: read + inflate + walk (Zlb)",
              MiB(check_zlb.b_peak), MiB(plain_kib));
  std::printf("%-44s %7.1f MiB\n", "asrkit check (AsuraZbb)", MiB(check_zbb.a_peak));
  std::printf("%-44s %7.1f MiB\n", "asrkit convert --compression zlb", MiB(to_zlb.a_peak));
  std::printf("%-44s %7.1f MiB\n", "asrkit convert --compression zbb", MiB(to_zbb.a_peak));
  remove_out();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = fs::canonical("/proc/self/exe");
  std::size_t size_mib = 256, chunks = 65536, list_mib = 16, list_chunks = 1 << 20;
  std::size_t zlib_mib = 128, zlib_chunks = 32768;
  std::size_t find_files = 2000, find_mib = 1024, diff_mib = 256;
  bool zlib_only = false;
  int runs = 7;
  std::string folder = fs::temp_directory_path() / "asrkit-process-bench";
  std::string asrkit = ASRKIT_CLI;
  std::string window = ASRKIT_WINDOW_OPEN;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (arg == "--runs")
      runs = std::stoi(next());
    else if (arg == "--folder")
      folder = next();
    else if (arg == "--size-mib")
      size_mib = std::stoul(next());
    else if (arg == "--chunks")
      chunks = std::stoul(next());
    else if (arg == "--list-size-mib")
      list_mib = std::stoul(next());
    else if (arg == "--list-chunks")
      list_chunks = std::stoul(next());
    else if (arg == "--zlib-size-mib")
      zlib_mib = std::stoul(next());
    else if (arg == "--zlib-chunks")
      zlib_chunks = std::stoul(next());
    else if (arg == "--find-files")
      find_files = std::stoul(next());
    else if (arg == "--find-mib")
      find_mib = std::stoul(next());
    else if (arg == "--diff-mib")
      diff_mib = std::stoul(next());
    else if (arg == "--zlib-only")
      zlib_only = true;
    else if (arg == "--asrkit")
      asrkit = next();
    else if (arg == "--window")
      window = next();
    else if (arg == "--no-window")
      window.clear();
    else {
      std::fprintf(stderr,
                   "usage: asrkit-process-bench [--runs N] [--folder DIR] [--size-mib N] "
                   "[--chunks N]\n"
                   "       [--list-size-mib N] [--list-chunks N] [--zlib-size-mib N] "
                   "[--zlib-chunks N] [--zlib-only]\n"
                   "       [--find-files N] [--find-mib N] [--diff-mib N]\n"
                   "       [--asrkit BIN] [--window BIN | --no-window]\n");
      return 2;
    }
  }

  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string runtime = folder + "/runtime";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::printf("asrkit: %s\n", asrkit.c_str());

  const Setup setup{self, asrkit, window, folder, runs};
  if (!zlib_only) {
    PlainRows(setup, size_mib, chunks, list_mib, list_chunks);
    FolderRows(setup, find_files, find_mib, diff_mib);
  }
  ZlibRows(setup, zlib_mib, zlib_chunks);

  fs::remove_all(folder);
  return 0;
}
