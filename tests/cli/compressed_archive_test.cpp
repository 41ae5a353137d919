// The command line on archives in the zlib wrappers: every command does what
// it does for the plain archive inside, saves keep the wrapper or take
// --compression, convert rewrites it in another form, and a bad wrapper is
// refused with one line and nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "asrkit_runner.h"

#ifndef _WIN32
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;

// The first chunk makes the plain archive over 200,000 bytes, more than three times kBlock, which
// the AsuraZbb form uses as its block size. The two named resources give the payload commands
// something to export.
const Bytes kPlain =
    Archive({PlainChunk("TXST", 200000), ResourceChunk("tex\\rock.tga", Payload("DDS ", 64)),
             ResourceChunk("snd\\hit.wav", Payload("RIFF", 40))});
constexpr std::int32_t kBlock = 64 * 1024;

// One archive form per test instance: name is the --compression value and the test suffix, and
// wrapper is the 8-byte magic that check reports, empty for the plain form. wrap builds the file
// from plain bytes.
struct Form {
  std::string name;     // as --compression says it
  std::string wrapper;  // as check says it
  Bytes (*wrap)(const Bytes&);
};

// Built once, on the first call, and returned by reference, so ValuesIn and every test see the
// same three forms.
const std::vector<Form>& Forms() {
  static const std::vector<Form> forms{
      {"none", "", [](const Bytes& plain) { return plain; }},
      {"zlb", "AsuraZlb", [](const Bytes& plain) { return ZlbWrapped(plain); }},
      {"zbb", "AsuraZbb", [](const Bytes& plain) { return ZbbWrapped(plain, kBlock); }},
  };
  return forms;
}

std::string WrapperOf(const Bytes& file) {
  // Only the first eight bytes count. A shorter file yields a shorter head that matches neither
  // magic, so it reads as plain.
  const std::string head(file.begin(), file.begin() + std::min<std::size_t>(8, file.size()));
  return head == "AsuraZlb" || head == "AsuraZbb" ? head : "";
}

// Every file under `root` but the archive and its backup, with its bytes.
std::map<std::string, Bytes> Files(const fs::path& root) {
  std::map<std::string, Bytes> files;
  // Each path under root starts with root's text plus one separator: for "/tmp/x" the prefix is 7,
  // which leaves "unpacked/a.bin".
  const std::size_t prefix = Utf8(root).size() + 1;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string relative = Utf8(entry.path()).substr(prefix);
    // Backslashes become "/", so keys compare equal across platforms and match names such as
    // "unpacked/asrkit-manifest.json".
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // Skips level1.asr and level1.asr.backup but keeps the export folder level1/, whose files are
    // part of what is compared.
    if (relative.starts_with("level1.asr")) continue;
    files[relative] = ReadFile(Utf8(entry.path()));
  }
  return files;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a to that contains from is not replaced again:
  // replacing "a" by "aa" in "a" gives "aa" and stops.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The manifest without the wrapper's lines, which only a wrapped archive has.
Bytes WithoutWrapperLines(const Bytes& manifest) {
  std::string text(manifest.begin(), manifest.end());
  std::string kept;
  // Keys are matched line by line, which works only while the manifest puts each of those fields
  // on a line of its own.
  for (const std::string& line : Lines(text)) {
    if (line.find("\"compression\"") != std::string::npos ||
        line.find("\"wrapper_field\"") != std::string::npos ||
        line.find("\"block_size\"") != std::string::npos) {
      continue;
    }
    kept += line + "\n";
  }
  return ToBytes(kept);
}

// Parameterised over Forms(): each test runs once for the plain, AsuraZlb and AsuraZbb forms of
// kPlain.
class CompressedCommandsTest : public ::testing::TestWithParam<Form> {
 protected:
  // Runs `args` (ARCHIVE standing for the archive) on the plain archive and on
  // the wrapped one, each in a folder of its own, and expects the same.
  void ExpectSameAsPlain(const std::vector<std::string>& args) {
    SCOPED_TRACE(args.front());
    TempDir plain_dir, wrapped_dir;
    // ARCHIVE and DIR are swapped for paths inside the given folder. The folder's path in standard
    // output becomes TMP, so the two runs, made in different folders, can match.
    const auto run = [&](const TempDir& dir, const Bytes& file) {
      WriteFile(dir / "level1.asr", file);
      std::vector<std::string> with_path;
      for (const std::string& arg : args) {
        with_path.push_back(arg == "ARCHIVE" ? dir / "level1.asr"
                            : arg == "DIR"   ? dir / "unpacked"
                                             : arg);
      }
      CliResult result = RunAsrkit(with_path);
      result.out = Replaced(result.out, Utf8(dir.path()), "TMP");
      return result;
    };
    const CliResult plain = run(plain_dir, kPlain);
    const CliResult wrapped = run(wrapped_dir, GetParam().wrap(kPlain));
    EXPECT_EQ(wrapped.exit_code, plain.exit_code) << wrapped.err;
    EXPECT_EQ(wrapped.err, plain.err);
    EXPECT_EQ(wrapped.out, plain.out);
    std::map<std::string, Bytes> plain_files = Files(plain_dir.path());
    std::map<std::string, Bytes> wrapped_files = Files(wrapped_dir.path());
    // Only the manifest may differ, by the wrapper's fields, so those lines are removed from both
    // copies before the whole file maps are compared.
    for (auto* files : {&plain_files, &wrapped_files}) {
      if (auto manifest = files->find("unpacked/asrkit-manifest.json"); manifest != files->end()) {
        manifest->second = WithoutWrapperLines(manifest->second);
      }
    }
    // Compares every exported or unpacked file by its relative path and its bytes.
    EXPECT_EQ(wrapped_files, plain_files);
  }
};

TEST_P(CompressedCommandsTest, ReadingCommandsGiveThePlainArchivesResults) {
  ExpectSameAsPlain({"list", "ARCHIVE"});
  ExpectSameAsPlain({"list", "--json", "ARCHIVE"});
  ExpectSameAsPlain({"export-chunk", "ARCHIVE", "1", "3"});
  ExpectSameAsPlain({"export-all", "ARCHIVE"});
  ExpectSameAsPlain({"export-payload", "ARCHIVE", "2"});
  ExpectSameAsPlain({"export-payloads", "ARCHIVE"});
  ExpectSameAsPlain({"unpack", "ARCHIVE", "DIR"});
}

TEST_P(CompressedCommandsTest, CheckNamesTheWrapperAndTheFilesSize) {
  TempDir dir;
  const Bytes file = GetParam().wrap(kPlain);
  WriteFile(dir / "level1.asr", file);
  const CliResult result = RunAsrkit({"check", dir / "level1.asr"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The plain form prints only the chunk count; a wrapped one adds the wrapper and the file's size
  // with thousands separators.
  std::string expected = dir / "level1.asr" + ": 3 chunks";
  if (!GetParam().wrapper.empty()) {
    expected += ", compressed (" + GetParam().wrapper + ", " +
                [](std::string digits) {
                  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
                    digits.insert(static_cast<std::size_t>(at), ",");
                  }
                  return digits;
                }(std::to_string(file.size())) +
                " bytes)";
  }
  EXPECT_EQ(result.out, expected + "\n");
}

// Every saving command writes the wrapper the archive came in, around the
// same content as for the plain archive; --compression chooses another.
TEST_P(CompressedCommandsTest, SavesKeepTheWrapperOrTakeTheOneChosen) {
  // A 90,000-byte chunk, larger than kBlock's 65,536, replaces the first chunk, and the payload
  // replaces resource 2's.
  const Bytes chunk = PlainChunk("NEWC", 90000);
  const Bytes payload = Payload("DDS ", 100);
  // "" adds no option, "keep" asks for the archive's own wrapper, and the other three name a form.
  for (const std::string compression : {"", "keep", "none", "zlb", "zbb"}) {
    SCOPED_TRACE(compression);
    TempDir dir;
    WriteFile(dir / "level1.asr", GetParam().wrap(kPlain));
    WriteFile(dir / "chunk.bin", chunk);
    WriteFile(dir / "payload.dds", payload);
    const std::vector<std::vector<std::string>> commands{
        {"import-chunk", dir / "level1.asr", "1", dir / "chunk.bin", "-o", dir / "chunk.asr"},
        {"import-payload", dir / "level1.asr", "2", dir / "payload.dds", "-o", dir / "payload.asr"},
        {"convert", dir / "level1.asr", "-o", dir / "convert.asr"},
    };
    for (std::vector<std::string> args : commands) {
      // convert needs a form other than keep; without one it is a usage error, as CompressionUsage
      // checks, so it runs only for the three named forms.
      if (args.front() == "convert" && (compression.empty() || compression == "keep")) continue;
      if (!compression.empty()) args.insert(args.end(), {"--compression", compression});
      const CliResult result = RunAsrkit(args);
      ASSERT_EQ(result.exit_code, 0) << args.front() << ": " << result.err;
      EXPECT_EQ(Lines(result.out).back(), "Saved.");
    }
    // With no option or with keep, the save takes the input's wrapper; otherwise it takes the one
    // named, and none gives a plain file.
    const std::string expected_wrapper = compression.empty() || compression == "keep"
                                             ? GetParam().wrapper
                                         : compression == "zlb" ? "AsuraZlb"
                                         : compression == "zbb" ? "AsuraZbb"
                                                                : "";
    const auto check = [&](const std::string& name, const Bytes& content) {
      const Bytes saved = ReadFile(dir / name);
      EXPECT_EQ(WrapperOf(saved), expected_wrapper) << name;
      // The content is compared after Unwrapped, apart from the wrapper checked above.
      EXPECT_EQ(Unwrapped(saved), content) << name;
    };
    check("chunk.asr", Archive({chunk, ResourceChunk("tex\\rock.tga", Payload("DDS ", 64)),
                                ResourceChunk("snd\\hit.wav", Payload("RIFF", 40))}));
    check("payload.asr",
          Archive({PlainChunk("TXST", 200000), ResourceChunk("tex\\rock.tga", payload),
                   ResourceChunk("snd\\hit.wav", Payload("RIFF", 40))}));
    if (!compression.empty() && compression != "keep") {
      // convert changes only the form, so its content is kPlain itself.
      check("convert.asr", kPlain);
      // Back to the plain archive, byte for byte.
      ASSERT_EQ(RunAsrkit({"convert", dir / "convert.asr", "-o", dir / "back.asr", "--compression",
                           "none"})
                    .exit_code,
                0);
      EXPECT_EQ(ReadFile(dir / "back.asr"), kPlain);
    }
  }
}

// The backup must be the wrapped file byte for byte, not its plain content, while the save keeps
// the wrapper around the new archive.
TEST_P(CompressedCommandsTest, InPlaceSaveKeepsTheFileAsItWasAsItsBackup) {
  TempDir dir;
  const Bytes original = GetParam().wrap(kPlain);
  WriteFile(dir / "level1.asr", original);
  WriteFile(dir / "chunk.bin", PlainChunk("NEWC", 24));
  const CliResult result = RunAsrkit({"import-chunk", dir / "level1.asr", "3", dir / "chunk.bin"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadFile(dir / "level1.asr.backup"), original);
  const Bytes saved = ReadFile(dir / "level1.asr");
  EXPECT_EQ(WrapperOf(saved), GetParam().wrapper);
  EXPECT_EQ(Unwrapped(saved),
            Archive({PlainChunk("TXST", 200000),
                     ResourceChunk("tex\\rock.tga", Payload("DDS ", 64)), PlainChunk("NEWC", 24)}));
}

TEST_P(CompressedCommandsTest, UnpackRecordsTheWrapperAndPackWritesItBack) {
  TempDir dir;
  const Bytes original = GetParam().wrap(kPlain);
  WriteFile(dir / "level1.asr", original);
  ASSERT_EQ(RunAsrkit({"unpack", dir / "level1.asr", dir / "unpacked"}).exit_code, 0);
  // pack is given no --compression, so the wrapper it writes can only come from what unpack
  // recorded in the folder.
  ASSERT_EQ(RunAsrkit({"pack", dir / "unpacked", "-o", dir / "packed.asr"}).exit_code, 0);
  ASSERT_EQ(RunAsrkit({"convert", dir / "level1.asr", "-o", dir / "saved.asr", "--compression",
                       GetParam().name})
                .exit_code,
            0);
  // pack must write exactly what convert writes for the same form.
  EXPECT_EQ(ReadFile(dir / "packed.asr"), ReadFile(dir / "saved.asr"))
      << "the archive that was unpacked, as a save writes it";
  EXPECT_EQ(Unwrapped(ReadFile(dir / "packed.asr")), kPlain);
  EXPECT_EQ(WrapperOf(ReadFile(dir / "packed.asr")), GetParam().wrapper);
  // Forcing none recovers kPlain byte for byte from the unpacked folder, whatever form it came
  // from.
  ASSERT_EQ(RunAsrkit({"pack", dir / "unpacked", "-o", dir / "plain.asr", "--compression", "none"})
                .exit_code,
            0);
  EXPECT_EQ(ReadFile(dir / "plain.asr"), kPlain);
}

INSTANTIATE_TEST_SUITE_P(Forms, CompressedCommandsTest, ::testing::ValuesIn(Forms()),
                         [](const auto& info) { return info.param.name; });

// Each of these must exit with status 2: an unknown form, a convert with no --compression, a
// convert with keep, and a convert with no -o. None may write an output or a backup.
TEST(CompressionUsage, UnknownFormsAndAConvertWithoutOneAreBadUsage) {
  TempDir dir;
  WriteFile(dir / "level1.asr", kPlain);
  WriteFile(dir / "chunk.bin", PlainChunk("NEWC", 24));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import-chunk", dir / "level1.asr", "1", dir / "chunk.bin",
                                 "--compression", "gzip"},
        {"convert", dir / "level1.asr", "-o", dir / "out.asr"},
        {"convert", dir / "level1.asr", "-o", dir / "out.asr", "--compression", "keep"},
        {"convert", dir / "level1.asr", "--compression", "zlb"}}) {
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, 2) << args.back() << result.err;
    EXPECT_FALSE(fs::exists(PathOf(dir / "out.asr")));
    EXPECT_FALSE(fs::exists(PathOf(dir / "level1.asr.backup")));
  }
}

// Writes value little-endian over four bytes starting at index at, all of which must lie within
// bytes: 1000 becomes E8 03 00 00.
void SetLE32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

struct BadCase {
  std::string name;
  Bytes file;
  std::string reason;
};

// Each case starts from a valid wrapped kPlain and breaks one thing, paired with the fragment of
// the error line that must name it.
std::vector<BadCase> BadCases() {
  const Bytes zlb = ZlbWrapped(kPlain);
  Bytes damaged = zlb;
  // XOR with 0x55 changes four bits of the middle byte.
  damaged[damaged.size() / 2] ^= 0x55;
  Bytes bomb = zlb;
  // The expected error reads this 1000 as the declared inflated size, far below kPlain's real
  // size.
  SetLE32(bomb, 16, 1000);
  Bytes lying_block = ZbbWrapped(kPlain, kBlock);
  // Offset 20 lies in block 1, which the expected error places at offset 16; 1 << 20 is 1,048,576,
  // sixteen times kBlock.
  SetLE32(lying_block, 16 + 4, 1 << 20);
  Bytes big_endian = zlb;
  // Reversing each 4-byte field at 8, 12 and 16 turns its little-endian value big-endian.
  for (const std::size_t at : {8, 12, 16}) {
    std::reverse(big_endian.begin() + static_cast<std::ptrdiff_t>(at),
                 big_endian.begin() + static_cast<std::ptrdiff_t>(at + 4));
  }
  return {
      {"Damaged", damaged, "The AsuraZlb stream is damaged ("},
      {"CutShort", Bytes(zlb.begin(), zlb.end() - 100), "The AsuraZlb archive is cut short"},
      {"Bomb", bomb, "The AsuraZlb stream inflates past the 1,000 bytes declared"},
      {"BlockSizesLie", lying_block, "Block 1 of the AsuraZbb archive (at offset 16) declares"},
      {"NotAnArchive", ZlbWrapped(ToBytes("just text")), "content is not an archive"},
      {"AsuraCmp", ToBytes("AsuraCmp\x10\0\0\0rest"), "(AsuraCmp)"},
      {"BigEndian", big_endian,
       "This is a big-endian archive (console version), which asrkit cannot read"},
  };
}

class BadWrapperTest : public ::testing::TestWithParam<BadCase> {};

// Every command, reading or saving, must stop at the wrapper with one line that starts with the
// archive's path. It must leave the folder holding only its two files, unchanged.
TEST_P(BadWrapperTest, IsRefusedWithOneLineAndNothingWritten) {
  const BadCase& c = GetParam();
  TempDir dir;
  const std::string archive = dir / "bad.asr";
  WriteFile(archive, c.file);
  WriteFile(dir / "chunk.bin", PlainChunk("NEWC", 24));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", archive},
        {"list", "--json", archive},
        {"import-chunk", archive, "1", dir / "chunk.bin"},
        {"convert", archive, "-o", dir / "out.asr", "--compression", "none"},
        {"unpack", archive, dir / "unpacked"}}) {
    SCOPED_TRACE(args.front());
    const CliResult result = RunAsrkit(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(Lines(result.err).size(), 1U) << result.err;
    EXPECT_TRUE(result.err.starts_with("asrkit: " + archive + ": ")) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    left.push_back(Utf8(entry.path().filename()));
  }
  std::sort(left.begin(), left.end());
  // No out.asr, backup or unpacked folder may appear.
  EXPECT_EQ(left, (std::vector<std::string>{"bad.asr", "chunk.bin"}));
  EXPECT_EQ(ReadFile(archive), c.file);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadWrapperTest, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return info.param.name; });

#ifndef _WIN32
// The peak memory of a whole asrkit process, in KiB. Spawned without a copy
// of this process, whose own memory would count as the child's peak.
long PeakKibOf(const std::vector<std::string>& args, int& exit_code) {
  // The arguments point into args, which outlives the spawn; posix_spawn takes a non-const argv,
  // which is why the casts are needed.
  std::vector<char*> argv{const_cast<char*>(ASRKIT_BINARY)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 go to /dev/null in the child, so its output stays out of the test's own.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, ASRKIT_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // -1 tells the caller the child never ran, and EXPECT_GT(peak, 0) then fails.
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  // A child killed by a signal reports exit code -1.
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return usage.ru_maxrss;
}

// A stream that inflates to 64 MiB behind a header that declares a few
// bytes, or a declared size the stream cannot reach: refused without taking
// more memory than the declared size.
TEST(BombTest, IsRefusedWithinTheDeclaredSizesMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory hides the figure";
#endif
  TempDir dir;
  {
    Bytes zeros = ToBytes("Asura   ");
    // 64 << 20 is 67,108,864 bytes, all zeros after the 8-byte start, so the stream is small but
    // inflates to 64 MiB.
    zeros.resize(64 << 20, 0);
    Bytes zlb = ZlbWrapped(zeros);
    // Declares 4096 at offset 16, the same declared-size field the Bomb case sets.
    SetLE32(zlb, 16, 4096);
    WriteFile(dir / "zlb.asr", zlb);
    Bytes zbb = ZbbWrapped(zeros, 64 << 20);
    // Offsets 12 and 20 both get 4096, while the block size passed equals the whole 64 MiB
    // content.
    SetLE32(zbb, 12, 4096);
    SetLE32(zbb, 20, 4096);
    WriteFile(dir / "zbb.asr", zbb);
    Bytes unreachable = ZlbWrapped(kPlain);
    // 0x7FFFFFFF is 2,147,483,647, the largest positive 32-bit value and far more than kPlain
    // inflates to.
    SetLE32(unreachable, 16, 0x7FFFFFFF);
    WriteFile(dir / "far.asr", unreachable);
  }
  // A child's peak starts from this process's, which the fixtures raised:
  // back to what it holds once their memory is returned.
  ::malloc_trim(0);
  // Writing 5 to clear_refs resets the recorded peak resident size to the current one.
  std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  ASSERT_NE(clear, nullptr);
  std::fputs("5", clear);
  std::fclose(clear);
  for (const char* name : {"zlb.asr", "zbb.asr", "far.asr"}) {
    int exit_code = 0;
    const long peak = PeakKibOf({"check", dir / name}, exit_code);
    EXPECT_EQ(exit_code, 1) << name;
    EXPECT_GT(peak, 0) << name;
    // 32 * 1024 KiB is 32 MiB, half of what the zeros inflate to.
    EXPECT_LT(peak, 32 * 1024) << name << ": KiB at the peak";
  }
}
#endif

}  // namespace
}  // namespace asrkit::testing
