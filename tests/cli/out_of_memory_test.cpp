// Memory that runs out: a shell limits asrkit's address space below what an
// archive needs, so the allocation fails for real. The tool must say so and
// exit 1, not abort.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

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
                              ShellQuoted(ASRKIT_BINARY) + " list " + ShellQuoted(archive) + " >" +
                              ShellQuoted(dir / "stdout.txt") + " 2>" +
                              ShellQuoted(dir / "stderr.txt");
  const int status = std::system(command.c_str());
  const Bytes err = ReadFile(dir / "stderr.txt");
  const std::string err_text(err.begin(), err.end());
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << ": " << err_text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err_text;
  EXPECT_EQ(err_text, "asrkit: out of memory\n");
  EXPECT_TRUE(ReadFile(dir / "stdout.txt").empty());
}

}  // namespace
}  // namespace asrkit::testing
