// Measures each archive operation against the plainest way of moving the same
// bytes, in the same run on the same machine, and prints the ratios.
//
//   asrkit-bench [--size-mib N] [--chunks N] [--repeat N] [--folder DIR] [--bundle]
//                (--bundle: only the unpack and pack rows)
//   asrkit-bench --decode-only [--repeat N]   (only the texture decode rows)
//   asrkit-bench --encode-only        (only the texture encoder's quality rows)
//   asrkit-bench --sound-only [--repeat N]   (only the resampler against sox)
//   asrkit-bench --make FILE [--size-mib N] [--chunks N]   (only write the archive)
//   asrkit-bench --open-once FILE      (child process: one open, for peak memory)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "archive_format.h"
#include "archive_state.h"
#include "archive_writer.h"
#include "chunk_file.h"
#include "decode_bench.h"
#include "image_quality_bench.h"
#include "make_archive.h"
#include "manifest.h"
#include "open_archive.h"
#include "pack.h"
#include "path_parts.h"
#include "payload_file.h"
#include "resource_chunk.h"
#include "safe_names.h"
#include "sound_bench.h"
#include "unpack.h"

// Declared here so that posix_spawn can hand this process's environment on to the child unchanged.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

using asrkit::bench::MakeArchive;

// A single write call must take every byte. A failed open, a short write, the optional fsync or
// close prints the path with its error and ends the process with status 1, so no row ever times a
// write that failed. With sync set, the data is flushed to storage before the close.
void WriteRaw(const std::string& path, const std::uint8_t* data, std::size_t size,
              bool sync = false) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) ||
      (sync && ::fsync(fd) != 0) || ::close(fd) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

double Seconds(const std::function<void()>& work, int repeat,
               const std::function<void()>& reset = {}) {
  double best = 1e30;
  for (int i = 0; i < repeat; ++i) {
    if (reset) reset();
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// The ratio is the operation's time over the baseline's, and the row is "met" when that ratio is
// at most goal. For example, 120 ms against 100 ms is 1.20x, which is met for a goal of 1.3.
void Row(const char* operation, double seconds, const char* baseline, double base_seconds,
         double goal) {
  const double ratio = seconds / base_seconds;
  std::printf("| %-34s | %8.1f ms | %-38s | %8.1f ms | %5.2fx | %4.2fx | %s |\n", operation,
              seconds * 1e3, baseline, base_seconds * 1e3, ratio, goal,
              ratio <= goal ? "met" : "MISSED");
}

// All runs open into the same state. Its chunk table is freed before each run, outside the clock,
// so every open builds a new one. A failed open ends the process.
double OpenSeconds(const std::string& path, int repeat) {
  asrkit::ArchiveState state;
  return Seconds(
      [&] {
        if (!asrkit::OpenArchive(state, path).ok()) std::exit(1);
      },
      repeat, [&] { asrkit::FreeChunkTable(state); });
}

// The least an open must do: the whole file read into fresh memory, and one
// walk over the chunk headers (with the bounds tests that keep it inside),
// as bench/floor_check.c does.
double ReadAndWalkSeconds(const std::string& path, std::size_t size, int repeat) {
  // The buffer is held outside the lambda, so that the last run's memory is released in reset
  // rather than inside the timed work.
  std::unique_ptr<std::uint8_t[]> image;
  volatile long chunks = 0;  // kept, so that the walk is not optimised away
  return Seconds(
      [&] {
        // The memory is left uninitialised, so the time covers the allocation and the read but not
        // any zeroing.
        image = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t got = 0;
        // read may return fewer bytes than asked for, so it is repeated until size bytes are in.
        // An error or an early end of file exits.
        while (got < size) {
          const ssize_t n = ::read(fd, image.get() + got, size - got);
          if (n <= 0) std::exit(1);
          got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        const std::uint8_t* at = image.get();
        // The walk starts past the 8-byte file header. Each chunk's length is the 32-bit value at
        // offset 4 of its header, read with memcpy whatever its alignment, in host byte order.
        std::size_t p = 8;
        long count = 0;
        while (true) {
          if (p + 8 > size) std::exit(1);
          std::int32_t length = 0;
          std::memcpy(&length, at + p + 4, 4);
          // A length under 8 would not move past the chunk's own header, and a length past the end
          // of the file would leave the buffer; either one exits.
          if (length < 8 || p + static_cast<std::size_t>(length) > size) std::exit(1);
          p += static_cast<std::size_t>(length);
          ++count;
          // The walk stops once 4 or fewer bytes remain, or when the next chunk's first three
          // bytes are all zero. For example, with size 100 and p at 96, p + 4 is not below 100, so
          // the walk ends.
          if (!(p + 4 < size && (at[p] | at[p + 1] | at[p + 2]) != 0)) break;
        }
        chunks = count;
      },
      repeat, [&] { image.reset(); });
}

// Peak resident memory of a child process that opens the file once.
long PeakOpenKiB(const std::string& self, const std::string& path) {
  // ru_maxrss from wait4 is the child's peak resident set. The result is -1 if the spawn fails, or
  // if the child does not exit normally with status 0.
  std::vector<std::string> args{self, "--open-once", path};
  std::vector<char*> argv;
  // The argv pointers point into args, which must outlive the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t size_mib = 256, chunks = 65536;
  int repeat = 3;
  std::string folder = fs::temp_directory_path() / "asrkit-bench";
  std::string make_only;
  bool decode_only = false;
  bool encode_only = false;
  bool sound_only = false;
  bool bundle_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the following argument, or gives an empty string when none is left.
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    // The child mode returns at once, so the spawned process does nothing but a single open. Its
    // exit status tells PeakOpenKiB whether that open worked.
    if (arg == "--open-once") {
      asrkit::ArchiveState state;
      return asrkit::OpenArchive(state, next()).ok() ? 0 : 1;
    }
    if (arg == "--make")
      make_only = next();
    else if (arg == "--decode-only")
      decode_only = true;
    else if (arg == "--encode-only")
      encode_only = true;
    else if (arg == "--sound-only")
      sound_only = true;
    else if (arg == "--size-mib")
      size_mib = std::stoul(next());
    else if (arg == "--chunks")
      chunks = std::stoul(next());
    else if (arg == "--repeat")
      repeat = std::stoi(next());
    else if (arg == "--bundle")
      bundle_only = true;
    else if (arg == "--folder")
      folder = next();
    else {
      std::fprintf(stderr,
                   "usage: asrkit-bench [--size-mib N] [--chunks N] [--repeat N] [--folder DIR] "
                   "[--bundle]\n"
                   "       asrkit-bench --decode-only [--repeat N]\n"
                   "       asrkit-bench --encode-only\n"
                   "       asrkit-bench --sound-only [--repeat N]\n");
      return 2;
    }
  }
  // The median of a decode wants more runs than the archive rows' best.
  const int decode_runs = std::max(repeat * 3, 7);
  // These three modes return before any archive is made or any folder is touched.
  if (decode_only) return asrkit::bench::RunDecodeBench(decode_runs);
  if (encode_only) return asrkit::bench::RunImageQualityBench();
  if (sound_only) return asrkit::bench::RunSoundBench(decode_runs);
  if (!make_only.empty()) {
    // Shifting by 20 turns MiB into bytes: 256 gives 268435456. The file is written without fsync.
    const Bytes archive = MakeArchive(size_mib << 20, chunks);
    WriteRaw(make_only, archive.data(), archive.size());
    return 0;
  }
  // This executable's own path, used to spawn it as the --open-once child.
  const std::string self = fs::canonical("/proc/self/exe");
  // Files from an earlier run are cleared, so they cannot affect this run's timings.
  fs::remove_all(folder);
  fs::create_directories(folder);

  const std::string big_path = folder + "/big.asr";
  std::size_t big_size = 0;
  {
    // The block ends the generated buffer's life before the child is spawned, as the comment below
    // needs.
    const Bytes big = MakeArchive(size_mib << 20, chunks);
    WriteRaw(big_path, big.data(), big.size());
    big_size = big.size();
  }
  // First, while this process is small: a spawned child's peak includes the
  // parent's memory until it calls exec.
  const long peak = PeakOpenKiB(self, big_path);
  // A copy of the file's bytes, kept in memory as the source for the raw-write baselines.
  Bytes big(big_size);
  {
    const int fd = ::open(big_path.c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, big.data(), big_size) != static_cast<ssize_t>(big_size)) return 1;
    ::close(fd);
  }
  std::printf("archive: %zu bytes, %zu chunks; best of %d runs\n\n", big_size, chunks, repeat);

  std::printf("| %-34s | %11s | %-38s | %11s | %6s | %5s | %s |\n", "operation", "time", "baseline",
              "time", "ratio", "goal", "");
  std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(),
              std::string(13, '-').c_str(), std::string(40, '-').c_str(),
              std::string(13, '-').c_str(), std::string(8, '-').c_str(),
              std::string(7, '-').c_str(), std::string(8, '-').c_str());

  if (!bundle_only) {
    Row("open: read + walk + table", OpenSeconds(big_path, repeat), "read whole file + walk",
        ReadAndWalkSeconds(big_path, big_size, repeat), 1.15);
  }

  // A single open state serves every row from here on; all of them read their chunks from it.
  asrkit::ArchiveState state;
  if (!asrkit::OpenArchive(state, big_path).ok()) return 1;

  const std::string saved = folder + "/saved.asr";
  const std::string raw = folder + "/raw.asr";
  const std::string raw_folder = folder + "/raw-chunks/";
  if (!bundle_only) {
    // Both the saved file and its backup are deleted, so each Save As writes a new file with
    // nothing there to back up.
    const auto remove_saved = [&] {
      fs::remove(saved);
      fs::remove(asrkit::BackupName(saved));
    };
    const double save = Seconds(
        [&] {
          if (!asrkit::SaveArchive(state, saved).ok()) std::exit(1);
        },
        repeat, remove_saved);
    const double raw_write =
        Seconds([&] { WriteRaw(raw, big.data(), big_size); }, repeat, [&] { fs::remove(raw); });
    const double raw_synced = Seconds([&] { WriteRaw(raw, big.data(), big_size, /*sync=*/true); },
                                      repeat, [&] { fs::remove(raw); });
    // Save As syncs the new archive before it replaces the old one; the second
    // row shows what that costs against a plain write that does not.
    Row("Save As", save, "one raw write + fsync of the same bytes", raw_synced, 1.3);
    Row("Save As (incl. its fsync)", save, "one raw write, no fsync", raw_write, 1.3);
    // Over an existing archive: the backup is made as well, and on later saves kept.
    const double save_over = Seconds(
        [&] {
          if (!asrkit::SaveArchive(state, saved).ok()) std::exit(1);
        },
        repeat, [&] { fs::remove(asrkit::BackupName(saved)); });
    Row("Save As over the archive, new backup", save_over,
        "one raw write + fsync of the same bytes", raw_synced, 1.3);

    const std::string export_folder = asrkit::ExportFolder(state);
    const double export_all = Seconds(
        [&] {
          // Progress is not reported and the per-item callback does nothing. Any failed chunk ends
          // the process.
          const auto result =
              asrkit::ExportAllChunks(state, asrkit::NoProgress(), [](const auto&) {});
          if (result.failed != 0) std::exit(1);
        },
        repeat, [&] { fs::remove_all(export_folder); });
    const double raw_chunks = Seconds(
        [&] {
          fs::create_directory(raw_folder);
          // The baseline writes each chunk's own bytes under the same file names that the export
          // uses.
          for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
            const auto bytes = asrkit::ChunkBytes(state, i);
            WriteRaw(raw_folder + asrkit::ChunkFileName(i), bytes.data(), bytes.size());
          }
        },
        repeat, [&] { fs::remove_all(raw_folder); });
    Row("Export All", export_all, "the same files: open/write/close", raw_chunks, 1.2);
    // Over the files of an earlier export, each file is replaced one by one.
    const double export_again = Seconds(
        [&] {
          const auto result =
              asrkit::ExportAllChunks(state, asrkit::NoProgress(), [](const auto&) {});
          if (result.failed != 0) std::exit(1);
        },
        repeat);
    // Likewise, raw_folder still holds the raw chunks from the row above, so these writes truncate
    // existing files.
    const double raw_again = Seconds(
        [&] {
          for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
            const auto bytes = asrkit::ChunkBytes(state, i);
            WriteRaw(raw_folder + asrkit::ChunkFileName(i), bytes.data(), bytes.size());
          }
        },
        repeat);
    Row("Export All over an earlier export", export_again, "the same files: open/trunc/write/close",
        raw_again, 1.2);

    // Only chunks tagged RSCF are exported as payloads. Their indices are collected once, outside
    // any clock.
    std::vector<std::int32_t> resources;
    for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
      if (state.ChunkTags[static_cast<std::size_t>(i)] == asrkit::TagRSCF) resources.push_back(i);
    }
    const double payloads = Seconds(
        [&] {
          for (const std::int32_t i : resources) {
            if (!asrkit::ExportPayload(state, i).status.ok()) std::exit(1);
          }
        },
        repeat, [&] { fs::remove_all(export_folder); });
    const double raw_payloads = Seconds(
        [&] {
          fs::create_directory(raw_folder);
          for (const std::int32_t i : resources) {
            // A payload is the chunk's bytes from PayloadOffset on. The file name is the last path
            // part of PayloadFilePath, so every payload lands directly in raw_folder.
            const auto bytes = asrkit::ChunkBytes(state, i).subspan(
                static_cast<std::size_t>(asrkit::PayloadOffset(state, i)));
            const std::string name = asrkit::PayloadFilePath(state, i);
            WriteRaw(raw_folder + name.substr(name.rfind('/') + 1), bytes.data(), bytes.size());
          }
        },
        repeat, [&] { fs::remove_all(raw_folder); });
    Row("export every payload", payloads, "the same files: open/write/close", raw_payloads, 1.2);
  }

  // Unpack against writing the same files raw, and pack against reading them
  // back and writing the archive once with the sync Save As makes.
  const std::string unpacked = folder + "/unpacked";
  // reset removes the unpacked folder before each run, so the last run's output is what the
  // manifest read and Pack use below.
  const double unpack = Seconds(
      [&] {
        if (!asrkit::Unpack(state, unpacked, {}).status.ok()) std::exit(1);
      },
      repeat, [&] { fs::remove_all(unpacked); });
  // The manifest written by Unpack gives each chunk's file path, its header bytes and its content
  // size.
  asrkit::Manifest manifest;
  {
    std::ifstream in(unpacked + "/" + std::string(asrkit::kManifestFileName), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!asrkit::ReadManifest(text, "manifest", manifest).ok()) return 1;
  }
  // The manifest's i-th entry is taken to describe chunk i, and its content is the chunk's bytes
  // after the stored header.
  const auto content = [&](std::size_t i) {
    return asrkit::ChunkBytes(state, static_cast<std::int32_t>(i))
        .subspan(manifest.chunks[i].header.size());
  };
  const double raw_unpack = Seconds(
      [&] {
        std::string made;
        for (std::size_t i = 0; i < manifest.chunks.size(); ++i) {
          const std::string path = raw_folder + manifest.chunks[i].file;
          const std::string parent = path.substr(0, path.rfind('/'));
          // create_directories is called only when the parent directory changes from the one
          // before, so a run of files in one folder creates it once.
          if (parent != made) {
            fs::create_directories(parent);
            made = parent;
          }
          WriteRaw(path, content(i).data(), content(i).size());
        }
      },
      repeat, [&] { fs::remove_all(raw_folder); });
  Row("unpack (files + manifest)", unpack, "the same files: mkdir + open/write/close", raw_unpack,
      1.2);

  const std::string packed = folder + "/packed.asr";
  // Pack rebuilds an archive from the unpacked folder. Between runs the output and its backup are
  // removed, so every run writes a new file.
  const double pack = Seconds(
      [&] {
        if (!asrkit::Pack(unpacked, packed).status.ok()) std::exit(1);
      },
      repeat,
      [&] {
        fs::remove(packed);
        fs::remove(asrkit::BackupName(packed));
      });
  // The baseline builds the same archive in memory, sized as the original: the 8-byte file header,
  // then each chunk's header from the manifest followed by its file's bytes. It then writes the
  // result once, with fsync.
  const double raw_pack = Seconds(
      [&] {
        Bytes image(big_size);
        std::memcpy(image.data(), "Asura   ", 8);
        std::size_t at = 8;
        for (std::size_t i = 0; i < manifest.chunks.size(); ++i) {
          const auto& header = manifest.chunks[i].header;
          std::memcpy(image.data() + at, header.data(), header.size());
          at += header.size();
          const std::string path = unpacked + "/" + manifest.chunks[i].file;
          const int fd = ::open(path.c_str(), O_RDONLY);
          const auto size = static_cast<std::size_t>(manifest.chunks[i].size);
          if (fd < 0 || ::read(fd, image.data() + at, size) != static_cast<ssize_t>(size)) {
            std::exit(1);
          }
          ::close(fd);
          at += size;
        }
        WriteRaw(raw, image.data(), image.size(), /*sync=*/true);
      },
      repeat, [&] { fs::remove(raw); });
  Row("pack (incl. Save As's fsync)", pack, "read the files + one write + fsync", raw_pack, 1.3);
  fs::remove_all(unpacked);
  fs::remove_all(raw_folder);
  // Bundle mode ends here, removing its files, without the peak memory line or the growth table.
  if (bundle_only) {
    fs::remove_all(folder);
    return 0;
  }

  // The goal is in KiB: the file's size plus 5%, plus 16 MiB. For the default 256 MiB file that is
  // 275251.2 + 16384 = 291635.2 KiB, about 284.8 MiB.
  const double peak_goal = 1.05 * static_cast<double>(big_size) / 1024 + 16 * 1024;
  std::printf(
      "\npeak memory during open: %.1f MiB for a %.1f MiB file (goal: at most %.1f MiB) %s\n",
      peak / 1024.0, big_size / 1048576.0, peak_goal / 1024, peak <= peak_goal ? "met" : "MISSED");

  // Growth: time per MiB from 1 MiB to the full size, chunks of the same
  // average size throughout. The 1 MiB file fits in the caches and reuses
  // freed memory, so it is the fastest per byte; from there on, a linear open
  // keeps its time per MiB level, as the baseline does.
  std::printf("\nopen time per MiB as the archive grows (same average chunk size):\n");
  std::printf("| %8s | %8s | %10s | %12s | %12s |\n", "size", "chunks", "open", "open/MiB",
              "baseline/MiB");
  // Sizes grow fourfold: with the default 256, the rows are 1, 4, 16, 64 and 256 MiB. A size_mib
  // that is not a power of four ends at the last power of four below it.
  for (std::size_t mib = 1; mib <= size_mib; mib *= 4) {
    // The chunk count scales with the size, so the average chunk size stays the same, and it never
    // drops below one. With the defaults, 1 MiB gets 65536 x 1 / 256 = 256 chunks.
    const std::size_t count = std::max<std::size_t>(1, chunks * mib / size_mib);
    // Every step reuses one path; WriteRaw truncates the file from the previous step.
    const std::string path = folder + "/growth.asr";
    std::size_t bytes = 0;
    {
      const Bytes archive = MakeArchive(mib << 20, count);
      WriteRaw(path, archive.data(), archive.size());
      bytes = archive.size();
    }
    // Files under 64 MiB get three times the runs.
    const int runs = mib < 64 ? repeat * 3 : repeat;
    const double open = OpenSeconds(path, runs);
    const double base = ReadAndWalkSeconds(path, bytes, runs);
    std::printf("| %5zu MiB | %8zu | %7.1f ms | %9.3f ms | %9.3f ms |\n", mib, count, open * 1e3,
                open * 1e3 / static_cast<double>(mib), base * 1e3 / static_cast<double>(mib));
  }

  // The archive folder is deleted before the texture and sound benches, which do not read it.
  fs::remove_all(folder);
  const int decode = asrkit::bench::RunDecodeBench(decode_runs);
  const int encode = asrkit::bench::RunImageQualityBench();
  std::printf("\n");
  const int sound = asrkit::bench::RunSoundBench(decode_runs);
  // The result is the first non-zero status among decode, encode and sound, or 0 when all three
  // are zero.
  return decode != 0 ? decode : encode != 0 ? encode : sound;
}
