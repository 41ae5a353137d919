// Archives in the zlib wrappers AsuraZlb and AsuraZbb: opened as the plain
// archive they hold, saved back in the wrapper they came in, and refused with
// one line, holding nothing, when their bytes lie.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "archive_state.h"
#include "archive_wrapper.h"
#include "archive_writer.h"
#include "open_archive.h"
#include "state_helpers.h"
#include "wrapped_read.h"

namespace asrkit {
namespace {

using testing::Archive;
using testing::Bytes;
using ::testing::HasSubstr;
using testing::PlainChunk;
using testing::ToBytes;

// Keeps every line OpenArchive logs, in order, so a test can compare the whole log or check that
// the refusal message is its last line.
struct RecordingListener : OpenListener {
  std::vector<std::string> lines;
  void Log(std::string_view line) override { lines.emplace_back(line); }
};

// Several 64 KiB blocks, the last one short.
const Bytes kPlain = Archive({PlainChunk("ABCD", 40),
                              testing::ResourceChunk("a\\b.tga", testing::Payload("DDS ", 5000)),
                              PlainChunk("EFGH", 300000), PlainChunk("IJKL", 24)});
// Block size for the AsuraZbb cases; kPlain is several of these blocks long, so a Zbb file of it
// has more than one block and a short last one.
constexpr std::int32_t kBlock = 64 * 1024;

// Writes value least significant byte first into the four bytes at `at`, to forge header fields;
// `at + 4` must not pass the end of bytes.
void SetLE32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t LE32At(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(ReadLE32(bytes.data() + at));
}

// Where block `n` (from 1) of an AsuraZbb starts.
std::size_t ZbbBlockAt(const Bytes& file, int n) {
  // Starts after the file header and, for each earlier block, skips its block header plus the
  // compressed length held in that header's first four bytes; n = 1 gives kZbbHeaderSize, and n =
  // 2 adds kZbbBlockHeaderSize and block 1's stored length.
  std::size_t at = kZbbHeaderSize;
  for (int i = 1; i < n; ++i) at += kZbbBlockHeaderSize + LE32At(file, at);
  return at;
}

// Joins the bytes of every chunk in table order, so the tests can compare what was opened against
// the content of kPlain.
Bytes Chunks(const ArchiveState& state) {
  Bytes out;
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    const auto chunk = ChunkBytes(state, i);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// One file image, plus the wrapper fields OpenArchive must report after opening it.
struct WrappedCase {
  std::string name;
  Bytes file;
  ArchiveWrapper wrapper;
};

// Builds an AsuraZlb by hand around the stream from testing::RawDeflate: magic, a zero field, the
// stream size, then the inflated size, making the 20-byte header the refusal cases cut and change
// at offsets 12 and 16.
std::vector<WrappedCase> WrappedCases() {
  Bytes raw = ToBytes("AsuraZlb");
  const Bytes stream = testing::RawDeflate(kPlain);
  testing::AppendLE32(raw, 0);
  testing::AppendLE32(raw, static_cast<std::int32_t>(stream.size()));
  testing::AppendLE32(raw, static_cast<std::int32_t>(kPlain.size()));
  raw.insert(raw.end(), stream.begin(), stream.end());
  // The non-zero unknown fields, 7 and 9, show the opened wrapper carries that field through, and
  // the Zbb case with kBlock shows a multi-block file reports its block size.
  return {
      {"Plain", kPlain, {}},
      {"Zlb", testing::ZlbWrapped(kPlain, 7), {.kind = WrapperKind::kZlb, .unknown = 7}},
      {"ZlbRawDeflate", raw, {.kind = WrapperKind::kZlb}},
      {"Zbb",
       testing::ZbbWrapped(kPlain, kBlock, 9),
       {.kind = WrapperKind::kZbb, .unknown = 9, .block_size = kBlock}},
      // A lone block says only that the block size is at least its size.
      {"ZbbOneBlock",
       testing::ZbbWrapped(kPlain, 1 << 20),
       {.kind = WrapperKind::kZbb, .block_size = static_cast<std::int32_t>(kPlain.size())}},
  };
}

// GoogleTest prints a parameter through this, so a failing case shows its name rather than its
// bytes.
void PrintTo(const WrappedCase& c, std::ostream* os) { *os << c.name; }

class WrappedArchiveTest : public ::testing::TestWithParam<WrappedCase> {};

// Writes the image to disk and opens it by path, so wrapper detection and the file-size line run
// as they do for a real file.
TEST_P(WrappedArchiveTest, OpensAsThePlainArchiveWithOneMoreLogLine) {
  const WrappedCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir / "level1.asr";
  testing::WriteFile(path, c.file);
  ArchiveState state;
  RecordingListener listener;
  const Status status = OpenArchive(state, path, listener);
  ASSERT_TRUE(status.ok()) << status.message();

  // kPlain holds four chunks, and a resource chunk counts as one of them.
  EXPECT_EQ(state.ChunkCount, 4);
  // The chunks are kPlain without its first 8 and last 4 bytes, whatever wrapper the file came in.
  EXPECT_EQ(Chunks(state), Bytes(kPlain.begin() + 8, kPlain.end() - 4));
  EXPECT_EQ(state.Wrapper, c.wrapper);
  // FileSize is the size on disk, not the inflated size.
  EXPECT_EQ(state.FileSize, static_cast<std::int64_t>(c.file.size()));
  std::vector<std::string> expected{"Done   " + path,
                                    "File size " + std::to_string(c.file.size()) + " bytes",
                                    "Decompressing Asura file.....",
                                    "Done   ",
                                    "Exploring files...",
                                    "Done       ",
                                    "Found 4 Chunks of data"};
  // A wrapped file adds one line before the second "Done   ", naming the wrapper and giving the
  // file and inflated sizes with grouped digits.
  if (c.wrapper.kind != WrapperKind::kNone) {
    expected.insert(expected.begin() + 3,
                    "Compressed (" + std::string(WrapperName(c.wrapper.kind)) + "): " +
                        GroupedDigits(static_cast<std::int64_t>(c.file.size())) + " bytes, " +
                        GroupedDigits(static_cast<std::int64_t>(kPlain.size())) + " inflated");
  }
  EXPECT_EQ(listener.lines, expected);
}

// Replaces chunk 1, the resource chunk, with a 70000-byte chunk, so the saved content differs in
// size from the content that was opened.
TEST_P(WrappedArchiveTest, SaveWritesTheWrapperItCameInAroundTheEditedContent) {
  const WrappedCase& c = GetParam();
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, c.file);
  const Bytes chunk = PlainChunk("NEW!", 70000);
  ReplaceBlock(state, 1, ByteBuffer::CopyOf(chunk));
  const std::string out = dir / "out.asr";
  // No wrapper is passed to SaveArchive, so the file must be written in the wrapper it was opened
  // in.
  ASSERT_TRUE(SaveArchive(state, out).ok());

  Bytes expected =
      Archive({PlainChunk("ABCD", 40), chunk, PlainChunk("EFGH", 300000), PlainChunk("IJKL", 24)});
  const Bytes saved = testing::ReadFile(out);
  // Unwrapped removes whichever wrapper the file has, so the content comparison is the same for
  // every case.
  EXPECT_EQ(testing::Unwrapped(saved), expected);
  EXPECT_EQ(WrapperOf(saved), c.wrapper.kind);
  if (c.wrapper.kind != WrapperKind::kNone) {
    // Offset 8 is the field right after the 8-byte magic, written back with the value read on
    // opening.
    EXPECT_EQ(LE32At(saved, 8), c.wrapper.unknown) << "the unknown field is kept";
  }
  // Walks the blocks through their stored lengths; a block is checked only if another block
  // follows it, because the last block may be short.
  if (c.wrapper.kind == WrapperKind::kZbb) {
    // Every block but the last holds the kept block size.
    for (int n = 1; ZbbBlockAt(saved, n) < saved.size(); ++n) {
      const std::uint32_t inflated = LE32At(saved, ZbbBlockAt(saved, n) + 4);
      if (ZbbBlockAt(saved, n + 1) < saved.size()) {
        EXPECT_EQ(inflated, static_cast<std::uint32_t>(c.wrapper.block_size)) << n;
      }
    }
  }
  // Reopening shows the saved file is detected as the same kind of wrapper.
  ArchiveState reopened;
  ASSERT_TRUE(OpenArchive(reopened, out).ok());
  EXPECT_EQ(reopened.Wrapper.kind, c.wrapper.kind);
}

INSTANTIATE_TEST_SUITE_P(Wrappers, WrappedArchiveTest, ::testing::ValuesIn(WrappedCases()),
                         testing::CaseName<WrappedCase>);

// kKeep and the opened wrapper's own kind return it whole; a different kind starts from that
// kind's defaults, so Zbb chosen over a Zlb gets kDefaultZbbBlockSize, and kNone gives the empty
// wrapper.
TEST(WrappedSaveTest, ChosenWrapperKeepsTheOpenedOnesFieldsOnlyForItsOwnKind) {
  const ArchiveWrapper zbb{.kind = WrapperKind::kZbb, .unknown = 5, .block_size = 4096};
  const ArchiveWrapper zlb{.kind = WrapperKind::kZlb, .unknown = 3};
  EXPECT_EQ(ChosenWrapper(Compression::kKeep, zbb), zbb);
  EXPECT_EQ(ChosenWrapper(Compression::kZbb, zbb), zbb);
  EXPECT_EQ(ChosenWrapper(Compression::kNone, zbb), ArchiveWrapper{});
  EXPECT_EQ(ChosenWrapper(Compression::kZlb, zbb), ArchiveWrapper{.kind = WrapperKind::kZlb});
  EXPECT_EQ(ChosenWrapper(Compression::kZbb, zlb),
            (ArchiveWrapper{.kind = WrapperKind::kZbb, .block_size = kDefaultZbbBlockSize}));
  EXPECT_EQ(ChosenWrapper(Compression::kZlb, ArchiveWrapper{}),
            ArchiveWrapper{.kind = WrapperKind::kZlb});
}

// The file `state` saves to in `wrapper`.
Bytes Saved(const ArchiveState& state, const ArchiveWrapper& wrapper) {
  testing::TempDir dir;
  const std::string path = dir / "saved.asr";
  EXPECT_TRUE(SaveArchive(state, path, wrapper).ok());
  return testing::ReadFile(path);
}

// Every build writes the same bytes, on any number of cores: zlib's streams
// with the parameters pinned, an AsuraZlb of more than one 128 KiB piece
// deflated piece by piece and joined into one stream. The sums were taken on
// Linux; the Windows build must match them.
TEST(WrappedSaveTest, WritesTheSameBytesOnEveryBuild) {
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, kPlain);
  const Bytes zlb = Saved(state, {.kind = WrapperKind::kZlb});
  const Bytes zbb = Saved(state, {.kind = WrapperKind::kZbb, .block_size = kBlock});
  // The Zbb output must match testing::ZbbWrapped byte for byte, not only inflate to the same
  // content.
  EXPECT_EQ(zbb, testing::ZbbWrapped(kPlain, kBlock));
  // Three pieces, one stream: zlib inflates it whole and checks its sum.
  EXPECT_EQ(testing::Unwrapped(zlb), kPlain);
  // The stream size at offset 12 plus the 20-byte header must equal the file size, so nothing
  // follows the joined stream.
  EXPECT_EQ(zlb.size(), kZlbHeaderSize + LE32At(zlb, 12)) << "the declared stream ends the file";
  const auto crc = [](const Bytes& bytes) {
    return crc32(0, bytes.data(), static_cast<uInt>(bytes.size()));
  };
  // These sums fix the exact saved bytes, so any change in deflate parameters, splitting or thread
  // order makes them fail.
  EXPECT_EQ(crc(zlb), 1850824424u);
  EXPECT_EQ(crc(zbb), 3595494594u);

  // Content of one piece is zlib's own stream.
  const Bytes small = Archive({PlainChunk("ABCD", 100000)});
  // A 100000-byte chunk fits in one piece, so the saved file must equal what testing::ZlbWrapped
  // makes from the same content.
  ArchiveState one;
  testing::OpenBytes(one, dir, small);
  EXPECT_EQ(Saved(one, {.kind = WrapperKind::kZlb}), testing::ZlbWrapped(small));
}

// Each piece starts from the window before it, so matches reach across the
// joins and the pieces compress as well as one stream would.
TEST(WrappedSaveTest, AsuraZlbPiecesCompressAcrossTheirJoins) {
  // A fixed seed gives the same noise on every run; 24 KiB of it does not compress on its own, but
  // each repeat lies inside deflate's 32 KiB window.
  std::mt19937 random(7);
  Bytes noise(24 * 1024);
  for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
  Bytes body;
  for (int i = 0; i < 12; ++i) body.insert(body.end(), noise.begin(), noise.end());
  const Bytes plain = Archive({testing::Chunk("RAND", body)});  // 288 KiB: three pieces
  testing::TempDir dir;
  ArchiveState state;
  testing::OpenBytes(state, dir, plain);
  const Bytes zlb = Saved(state, {.kind = WrapperKind::kZlb});
  EXPECT_EQ(testing::Unwrapped(zlb), plain);
  const std::size_t one_stream = testing::ZlibCompress(plain).size();
  // If the pieces compressed apart, each one would store its first 24 KiB of noise again; 256
  // bytes allows for the cost of the joins.
  EXPECT_LT(zlb.size() - kZlbHeaderSize, one_stream + 256)
      << "a piece that starts without the bytes before it repeats 24 KiB of noise";
}

TEST(WrappedSaveTest, InPlaceSaveKeepsTheCompressedFileAsItsBackup) {
  testing::TempDir dir;
  const Bytes original = testing::ZlbWrapped(kPlain);
  const std::string path = dir / "level1.asr";
  ArchiveState state;
  testing::OpenBytes(state, dir, original);
  ReplaceBlock(state, 0, ByteBuffer::CopyOf(PlainChunk("ZZZZ", 16)));
  ASSERT_TRUE(SaveArchive(state, path).ok());
  // The backup holds the original compressed bytes, not an inflated copy of them.
  EXPECT_EQ(testing::ReadFile(BackupName(path)), original);
  const Bytes saved = testing::ReadFile(path);
  EXPECT_EQ(WrapperOf(saved), WrapperKind::kZlb);
  // Chunk 0 shrinks from 40 to 16 bytes, so the content is 24 bytes shorter than kPlain.
  EXPECT_EQ(testing::Unwrapped(saved).size(), kPlain.size() - 40 + 16);
}

#ifndef _WIN32
// The disk fills up part-way through the compressed bytes, with blocks still
// being compressed on other threads: the chosen file stays as it was.
TEST(WrappedSaveTest, DiskFullLeavesTheTargetAndNoTemporaryFile) {
  // Fills 400 KiB from a fixed linear congruential sequence, so the compressed output stays far
  // above the 64 KiB file-size limit.
  Bytes noise(400 * 1024);
  std::uint32_t seed = 1;
  for (std::uint8_t& byte : noise) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  // Zbb uses 16 KiB blocks, so many blocks are still being compressed when a write fails.
  for (const ArchiveWrapper wrapper :
       {ArchiveWrapper{.kind = WrapperKind::kZlb},
        ArchiveWrapper{.kind = WrapperKind::kZbb, .block_size = 16 * 1024}}) {
    SCOPED_TRACE(WrapperName(wrapper.kind));
    testing::TempDir dir;
    const std::string path = dir / "level1.asr";
    // The target already holds a different, valid AsuraZlb, so any partial write or replacement
    // would show in the comparison below.
    const Bytes existing = testing::ZlbWrapped(kPlain);
    testing::WriteFile(path, existing);
    ArchiveState state;
    // BuildTable builds the state straight from the chunks, with no opened file behind it.
    testing::BuildTable(state, {testing::Chunk("DATA", noise), PlainChunk("MORE", 64)});
    EXPECT_EQ(
        testing::WithFileSizeLimit(64 * 1024, [&] { return SaveArchive(state, path, wrapper); }),
        1);
    EXPECT_EQ(testing::ReadFile(path), existing);
    // Only the target is left in the folder, so no temporary file stays behind after the failed
    // save.
    EXPECT_EQ(testing::Listing(dir.path()), std::set<std::string>{"level1.asr"});
  }
}
#endif

// A file image, the ErrorKind OpenArchive must return for it, and text the message must contain.
struct BadCase {
  std::string name;
  Bytes file;
  ErrorKind kind;
  std::string said;
};

Bytes Zlb() { return testing::ZlbWrapped(kPlain); }
Bytes Zbb() { return testing::ZbbWrapped(kPlain, kBlock); }

// Takes bytes by value, so each case changes its own copy and the shared zlb and zbb stay as they
// were.
template <typename Change>
Bytes Changed(Bytes bytes, Change change) {
  change(bytes);
  return bytes;
}

std::vector<BadCase> BadCases() {
  const std::string big_endian = "big-endian archive (console version), which asrkit cannot read";
  // Names block n and gives its offset in the unchanged Zbb; the cases below keep the stored
  // lengths of earlier blocks, so these offsets still hold.
  const auto zbb_block = [](int n) {
    return "Block " + std::to_string(n) + " of the AsuraZbb archive (at offset " +
           std::to_string(ZbbBlockAt(Zbb(), n)) + ")";
  };
  // Reverses each four-byte field at the given offsets, turning little-endian header fields into
  // big-endian ones.
  const auto big_endian_fields = [](Bytes b, std::initializer_list<std::size_t> fields) {
    for (const std::size_t at : fields)
      std::reverse(b.begin() + static_cast<std::ptrdiff_t>(at),
                   b.begin() + static_cast<std::ptrdiff_t>(at + 4));
    return b;
  };
  const Bytes zlb = Zlb();
  const Bytes zbb = Zbb();
  // Halfway through the bytes after the 20-byte header, so the flipped byte lands inside the
  // compressed stream.
  const std::size_t middle = 20 + (zlb.size() - 20) / 2;
  // Zlb cases change the stream size at offset 12 or the inflated size at offset 16;
  // ZlbUnreachable declares 1033 times the stream size, more than the message says the compressed
  // bytes can hold.
  return {
      {"ZlbHeaderCut", Bytes(zlb.begin(), zlb.begin() + 14), ErrorKind::kMalformed,
       "fewer than its 20-byte header"},
      {"ZlbCutShort", Bytes(zlb.begin(), zlb.end() - 10), ErrorKind::kMalformed,
       "The AsuraZlb archive is cut short"},
      {"ZlbDamaged", Changed(zlb, [&](Bytes& b) { b[middle] ^= 0x55; }), ErrorKind::kMalformed,
       "The AsuraZlb stream is damaged ("},
      {"ZlbChecksum", Changed(zlb, [](Bytes& b) { b.back() ^= 1; }), ErrorKind::kMalformed,
       "The AsuraZlb stream is damaged (incorrect data check)"},
      {"ZlbDeclaredLarger", Changed(zlb, [](Bytes& b) { SetLE32(b, 16, LE32At(b, 16) + 1); }),
       ErrorKind::kMalformed,
       "The AsuraZlb stream inflates to " + GroupedDigits(kPlain.size()) +
           " bytes, fewer than the"},
      {"ZlbDeclaredSmaller", Changed(zlb, [](Bytes& b) { SetLE32(b, 16, LE32At(b, 16) - 1); }),
       ErrorKind::kMalformed, "The AsuraZlb stream inflates past the"},
      {"ZlbStreamEndsEarly",
       Changed(zlb,
               [](Bytes& b) {
                 // The declared stream grows by 4 and 4 zero bytes are appended, so the file still
                 // ends where the header says, but the real stream ends 4 bytes sooner.
                 SetLE32(b, 12, LE32At(b, 12) + 4);
                 b.resize(b.size() + 4);
               }),
       ErrorKind::kMalformed, "The AsuraZlb stream ends before its"},
      {"ZlbStreamRunsOn", Changed(zlb, [](Bytes& b) { SetLE32(b, 12, LE32At(b, 12) - 4); }),
       ErrorKind::kMalformed, "The AsuraZlb stream does not end within its"},
      {"ZlbTwoGiB", Changed(zlb, [](Bytes& b) { SetLE32(b, 16, 0x80000000u); }),
       ErrorKind::kTooLarge, "2,147,483,648 bytes inflated, and an archive of 2 GiB or more"},
      {"ZlbUnreachable", Changed(zlb, [](Bytes& b) { SetLE32(b, 16, LE32At(b, 12) * 1033); }),
       ErrorKind::kMalformed, "compressed can hold"},
      {"ZlbNotAnArchive", testing::ZlbWrapped(ToBytes("Not an archive, just some text")),
       ErrorKind::kUnrecognised, "The AsuraZlb archive's content is not an archive"},
      {"ZlbChunkRunsPast", testing::ZlbWrapped([] {
         // A lone chunk whose four length bytes after the tag, read little-endian, give the length
         // named in the message, far more than the 12 bytes that follow.
         Bytes b = ToBytes("Asura   TXST");
         b.insert(b.end(), {0x46, 0x50, 0x50, 0x50});
         b.resize(b.size() + 12, 0x11);
         return b;
       }()),
       ErrorKind::kMalformed, "chunk 1 at offset 8 has length 1347440710 and runs past"},
      {"ZlbBigEndian", big_endian_fields(zlb, {8, 12, 16}), ErrorKind::kUnsupported, big_endian},
      {"PlainBigEndian",
       [] {
         // The same shape, with length 16 stored big-endian; it must be refused as a big-endian
         // archive, not reported as a chunk running past the end.
         Bytes b = ToBytes("Asura   TXST");
         b.insert(b.end(), {0, 0, 0, 16});
         b.resize(b.size() + 12, 0x11);
         return b;
       }(),
       ErrorKind::kUnsupported, big_endian},
      {"ZbbBlockSizeLies",
       Changed(zbb, [&](Bytes& b) { SetLE32(b, ZbbBlockAt(zbb, 2) + 4, LE32At(b, 12)); }),
       ErrorKind::kMalformed, zbb_block(2) + " declares"},
      {"ZbbBlockShorter",
       Changed(zbb, [&](Bytes& b) { SetLE32(b, ZbbBlockAt(zbb, 1) + 4, kBlock + 1); }),
       ErrorKind::kMalformed, zbb_block(1) + " inflates to 65,536 bytes, fewer than"},
      {"ZbbCutShort", Bytes(zbb.begin(), zbb.end() - 10), ErrorKind::kMalformed, "is cut short"},
      {"ZbbBlocksMissing", Changed(zbb, [](Bytes& b) { SetLE32(b, 12, LE32At(b, 12) + 100); }),
       ErrorKind::kMalformed, "The AsuraZbb archive is cut short: its blocks end at offset"},
      // Two damaged blocks: the first in the file is named, whichever thread met it.
      {"ZbbDamagedBlocks",
       Changed(zbb,
               [&](Bytes& b) {
                 // Damages blocks 2 and 4, so the message must name block 2 whichever thread
                 // reaches its block first.
                 b[ZbbBlockAt(zbb, 2) + 20] ^= 0x55;
                 b[ZbbBlockAt(zbb, 4) + 20] ^= 0x55;
               }),
       ErrorKind::kMalformed, zbb_block(2) + " is damaged ("},
      {"ZbbBigEndian", big_endian_fields(zbb, {8, 12, 16, 20}), ErrorKind::kUnsupported,
       big_endian},
      {"AsuraCmp", ToBytes("AsuraCmp-anything"), ErrorKind::kCompressed, "AsuraCmp"},
  };
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadWrappedTest : public ::testing::TestWithParam<BadCase> {};

// A refusal must leave the log ending in the message, no table built and an empty wrapper.
TEST_P(BadWrappedTest, IsRefusedWithOneLineAndNothingHeld) {
  const BadCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir / "bad.asr";
  testing::WriteFile(path, c.file);
  ArchiveState state;
  RecordingListener listener;
  const Status status = OpenArchive(state, path, listener);
  EXPECT_EQ(status.kind(), c.kind) << status.message();
  EXPECT_THAT(status.message(), HasSubstr(c.said));
  ASSERT_FALSE(listener.lines.empty());
  EXPECT_EQ(listener.lines.back(), status.message());
  EXPECT_FALSE(state.TableBuilt);
  // ImageLoaded is checked only for wrapped input.
  if (WrapperOf(c.file) != WrapperKind::kNone) {
    EXPECT_FALSE(state.ImageLoaded) << "a refused wrapper keeps no inflated bytes";
  }
  EXPECT_EQ(state.Wrapper, ArchiveWrapper{});
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadWrappedTest, ::testing::ValuesIn(BadCases()),
                         testing::CaseName<BadCase>);

}  // namespace
}  // namespace asrkit
