// Memory that runs out: a shell limits asrkit's address space below what an
// archive needs, so the allocation fails for real. The tool must say so and
// exit 1, not abort. A command that saves holds the whole archive; one that
// only reads walks it through a small window, whatever its size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "shell_quote.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;

TEST(OutOfMemoryTest, ArchiveLargerThanTheMemoryLeftIsReportedWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  TempDir dir;
  // One chunk filling 256 MiB, sparse on disk: the image alone is past the limit.
  constexpr std::int32_t kSize = 256 * 1024 * 1024;
  const std::string archive = dir / "big.asr";
  Bytes head = ToBytes("Asura   ENVS");
  AppendLE32(head, kSize - 8 - 4);
  WriteFile(archive, head);
  fs::resize_file(archive, kSize);

  const std::string command = "ulimit -v " + std::to_string(96 * 1024) + "; exec " +
                              ShellQuoted(ASRKIT_BINARY) + " convert " + ShellQuoted(archive) +
                              " -o " + ShellQuoted(dir / "out.asr") + " --compression zlb >" +
                              ShellQuoted(dir / "stdout.txt") + " 2>" +
                              ShellQuoted(dir / "stderr.txt");
  const int status = std::system(command.c_str());
  const Bytes err = ReadFile(dir / "stderr.txt");
  const std::string err_text(err.begin(), err.end());
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << ": " << err_text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err_text;
  EXPECT_EQ(err_text, "asrkit: out of memory\n");
  EXPECT_TRUE(ReadFile(dir / "stdout.txt").empty());
  EXPECT_FALSE(fs::exists(dir / "out.asr"));
}

// The peak resident memory of `asrkit ARGS...`, its output thrown away.
struct Peak {
  int status = -1;
  long kib = 0;
};
Peak RunMeasured(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string binary = ASRKIT_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Peak peak;
  struct rusage usage {};
  if (::wait4(pid, &peak.status, 0, &usage) == pid) peak.kib = usage.ru_maxrss;
  return peak;
}

// A 1 GiB archive, sparse on disk: 64 chunks of 16 MiB, each an RSCF chunk
// whose payload is its whole rest. Reading it whole would take 1 GiB; a
// command that only reads takes its window and a few MiB of its own.
TEST(StreamingMemoryTest, ReadingCommandsStaySmallOnA1GiBArchive) {
  TempDir dir;
  constexpr std::int32_t kChunk = 16 * 1024 * 1024;
  constexpr int kCount = 64;
  const std::string archive = dir / "huge.asr";
  {
    Bytes head = ToBytes("Asura   ");
    WriteFile(archive, head);
    fs::resize_file(archive, std::int64_t{kChunk} * kCount + 8 + 4);
    std::FILE* file = std::fopen(archive.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < kCount; ++i) {
      Bytes chunk = ToBytes("RSCF");
      AppendLE32(chunk, kChunk);
      chunk.resize(24, 0);
      const std::string name = "tex\\rock" + std::to_string(i) + ".tga";
      AppendLE32(chunk, kChunk - 28 - static_cast<std::int32_t>(name.size()) - 1);
      chunk.insert(chunk.end(), name.begin(), name.end());
      chunk.push_back(0);
      const Bytes dds = ToBytes("DDS ");
      chunk.insert(chunk.end(), dds.begin(), dds.end());
      std::fseek(file, 8 + static_cast<long>(i) * kChunk, SEEK_SET);
      std::fwrite(chunk.data(), 1, chunk.size(), file);
    }
    std::fclose(file);
  }
  // A child's peak counts the pages it had from this process before its exec
  // (and a sanitizer's runtime): measured on a command that reads nothing,
  // that floor is taken off, and what remains is the command's own.
  const Peak floor = RunMeasured({"--version"});
  ASSERT_GT(floor.kib, 0);
  const long limit_kib = floor.kib + 24 * 1024;
  const std::vector<std::vector<std::string>> commands = {
      {"check", archive},
      {"list", archive},
      {"list", "--json", archive},
      {"find", "rock6", archive},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + (args.size() > 2 ? " " + args[1] : ""));
    const Peak peak = RunMeasured(args);
    ASSERT_TRUE(WIFEXITED(peak.status));
    EXPECT_EQ(WEXITSTATUS(peak.status), 0);
    EXPECT_LE(peak.kib, limit_kib) << "peak " << peak.kib << " KiB";
  }
  const CliResult checked = RunAsrkit({"check", archive});
  EXPECT_EQ(checked.out, archive + ": 64 chunks\n");
  const CliResult found = RunAsrkit({"find", "rock6", archive, "--kind", "dds"});
  EXPECT_EQ(Lines(found.out).size(), 5U) << "rock6 and rock60..63: " << found.out;
}

}  // namespace
}  // namespace asrkit::testing
