// The reader that walks a plain archive through a window: for a table of
// archives, good and damaged, it must see what the open sees, and refuse
// what the open refuses in the open's words.
#include "archive_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "archive_state.h"
#include "byte_edits.h"
#include "chunk_walk.h"
#include "open_archive.h"

namespace asrkit::testing {
namespace {

// label names the case in the SCOPED_TRACE output; file is the whole archive written to disk.
struct ReaderCase {
  std::string label;
  Bytes file;
};

// What a listing shows of a chunk, compared between the two walks.
struct Seen {
  // One-based number, matching the ReadChunk numbers the reader hands out.
  std::int32_t number = 0;
  std::int64_t offset = 0;
  std::int32_t length = 0;
  std::int32_t tag = 0;
  bool resource = false;
  ResourceShape shape = ResourceShape::kWellFormed;
  std::int32_t payload_size = 0;
  std::string name;
  std::int32_t kind = 0;
  bool operator==(const Seen&) const = default;
};

// Lays out the fields in the order Seen declares them, so both walks yield values that compare
// field by field.
Seen Of(std::int32_t number, std::int64_t offset, std::int32_t length, const ChunkView& view) {
  return {number,
          offset,
          length,
          view.tag,
          view.resource,
          view.shape,
          view.payload_size,
          std::string(view.name),
          view.kind};
}

// Reverses the four bytes at offsets 4 to 7, the chunk's length field, giving the big-endian form
// of the same length.
Bytes BigEndianLength(Bytes chunk) {
  std::swap(chunk[4], chunk[7]);
  std::swap(chunk[5], chunk[6]);
  return chunk;
}

std::vector<ReaderCase> Cases() {
  const Bytes texture = ResourceChunk("tex\\rock.tga", Payload("DDS ", 40));
  const Bytes sound = ResourceChunk("snd\\rain.wav", Payload("RIFF", 20));
  // Four chunks: two resources with different payload headers, one plain chunk, and one resource
  // whose payload is only three bytes.
  const Bytes good = Archive(
      {texture, sound, PlainChunk("TXST", 100), ResourceChunk("data\\x.bin", Payload("ABCD", 3))});
  // Larger than the window: its header is read, its payload stepped over.
  const Bytes large = ResourceChunk(std::string(300, 'n'), Payload("DDS ", 3 << 20));
  // The middle chunk starts with three zero bytes, which should end the walk before sound is
  // reached.
  Bytes ends_early = Archive({texture, Bytes{0, 0, 0, 'Z', 9, 0, 0, 0}, sound});
  // Each case's labelled case list is checked against the open's result, whatever that turns out
  // to be. The test does not pin down which of these cases succeed.
  return {
      {"resources of every kind and another chunk", good},
      {"no terminator", Archive({texture, sound}, false)},
      {"three zero bytes end the walk", ends_early},
      {"a chunk larger than the window, its name cut at 256", Archive({sound, large, texture})},
      {"a resource shorter than 28", Archive({Chunk("RSCF", Bytes(12, 1)), sound})},
      {"a payload size that does not fit", Archive({WithPayloadSize(texture, 1000), sound})},
      {"a payload size below zero", Archive({WithPayloadSize(texture, -5)})},
      {"a chunk running past the end", Cut(good, good.size() - 30)},
      {"a length below 8",
       Archive({texture, Chunk("TXST", {}), Bytes{'B', 'A', 'D', '!', 4, 0, 0, 0}})},
      {"no room for a chunk header", Join({ToBytes("Asura   "), Bytes{1, 2, 3}})},
      {"only the header", ToBytes("Asura   ")},
      {"big-endian", Archive({BigEndianLength(texture)})},
      {"AsuraCmp", Join({ToBytes("AsuraCmp"), Bytes(40, 7)})},
      {"unrecognised", ToBytes("Not an archive at all")},
      {"shorter than a header", ToBytes("Asu")},
      {"empty", {}},
      {"AsuraZlb", ZlbWrapped(good)},
      {"AsuraZbb", ZbbWrapped(good, 64)},
      {"a damaged AsuraZlb", Cut(ZlbWrapped(good), 40)},
  };
}

TEST(ArchiveReaderTest, SeesAndRefusesWhatTheOpenDoes) {
  TempDir dir;
  const std::string path = dir / "level.asr";
  // The same path is overwritten for each case, and each case gets a fresh ArchiveState.
  for (const ReaderCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    WriteFile(path, c.file);
    ArchiveState state;
    const WalkResult expected = ExploreArchive(state, path);
    std::vector<Seen> opened;
    if (expected.status.ok()) {
      // The expected chunks come from walking the opened image with ChunkCursor for exactly
      // expected.count chunks, recording each chunk's offset before Next advances.
      ChunkCursor cursor(std::as_const(state.ArchiveImage).bytes());
      for (std::int32_t i = 0; i < expected.count; ++i) {
        const std::int64_t offset = cursor.offset();
        const ChunkView view = ViewChunk(cursor.Next());
        opened.push_back(Of(i + 1, offset, static_cast<std::int32_t>(view.bytes.size()), view));
      }
    }
    ArchiveReader reader;
    std::vector<Seen> read;
    // The callback records what it sees, and it also checks that the reader passed at least the
    // first 284 bytes of the chunk, or the whole chunk when it is shorter. That is 28 plus 256.
    const WalkResult walk = reader.Walk(path, [&](const ReadChunk& chunk) {
      read.push_back(Of(chunk.number, chunk.offset, chunk.length, chunk.view));
      EXPECT_GE(chunk.head.size(), std::min<std::size_t>(chunk.length, 28 + 256));
    });
    EXPECT_EQ(walk.status.kind(), expected.status.kind());
    // The messages must be identical as well as the kinds, so the reader refuses in the open's own
    // words.
    EXPECT_EQ(walk.status.message(), expected.status.message());
    EXPECT_EQ(walk.count, expected.count);
    // Chunk lists are compared only for archives the open accepts; for refused ones, only the
    // status and count must agree.
    if (expected.status.ok()) {
      EXPECT_EQ(read, opened);
    }
  }
}

// A second walk of a wrapped archive reuses what the first inflated, and the
// chunks' bytes are handed out from either kind of archive.
TEST(ArchiveReaderTest, HandsOutTheBytesOfTheChunkVisited) {
  TempDir dir;
  // A payload of 3 MiB, so the chunk is larger than the window the reader steps through.
  const Bytes texture = ResourceChunk("tex\\rock.tga", Payload("DDS ", 3 << 20));
  const Bytes plain = Archive({PlainChunk("TXST", 64), texture});
  for (const auto& [label, file] :
       {std::pair{"plain", plain}, std::pair{"AsuraZlb", ZlbWrapped(plain)}}) {
    SCOPED_TRACE(label);
    const std::string path = dir / "level.asr";
    WriteFile(path, file);
    ArchiveReader reader;
    // One reader walks the same file twice, so the second round runs on whatever the first round
    // left in it.
    for (int round = 0; round < 2; ++round) {
      std::vector<Bytes> chunks;
      const WalkResult walk = reader.Walk(path, [&](const ReadChunk& chunk) {
        // Offset 0 is taken to be relative to the chunk being visited, so the call returns that
        // chunk whole.
        const auto bytes = reader.Bytes(0, chunk.length);
        chunks.emplace_back(bytes.begin(), bytes.end());
      });
      ASSERT_TRUE(walk.status.ok()) << walk.status.message();
      ASSERT_EQ(chunks.size(), 2U);
      EXPECT_EQ(chunks[0], PlainChunk("TXST", 64));
      EXPECT_EQ(chunks[1], texture);
    }
  }
}

}  // namespace
}  // namespace asrkit::testing
