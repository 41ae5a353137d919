// The archive state's flags and releases, and replacing one block.
#include "archive_state.h"

#include <gtest/gtest.h>

#include "archive_builder.h"
#include "archive_format.h"
#include "state_helpers.h"

namespace asrkit {
namespace {

using testing::Bytes;
using testing::PlainChunk;

// The releases are called first on a state that has never held anything.
TEST(ArchiveStateTest, ReleasesDoNothingAtStartAndWhenRepeated) {
  ArchiveState state;
  FreeChunkTable(state);
  FreeImage(state);
  EXPECT_FALSE(state.ImageLoaded);
  EXPECT_FALSE(state.TableBuilt);
  EXPECT_EQ(state.ChunkCount, 0);

  testing::BuildTable(state, {PlainChunk("ABCD", 16), PlainChunk("EFGH", 8)});
  // A four-byte image is set by hand so that FreeImage has something to release.
  state.ArchiveImage = ByteBuffer::Zeroed(4);
  state.ImageLoaded = true;
  // Both releases run twice; the second round checks that releasing an already empty state changes
  // nothing.
  for (int call = 0; call < 2; ++call) {
    FreeChunkTable(state);
    FreeImage(state);
    EXPECT_FALSE(state.TableBuilt) << "call " << call;
    EXPECT_FALSE(state.ImageLoaded) << "call " << call;
    EXPECT_EQ(state.ChunkCount, 0) << "call " << call;
    EXPECT_TRUE(state.ChunkBlocks.empty()) << "call " << call;
    EXPECT_TRUE(state.ChunkSizes.empty()) << "call " << call;
    EXPECT_TRUE(state.ChunkTags.empty()) << "call " << call;
    EXPECT_EQ(state.ArchiveImage.size(), 0) << "call " << call;
  }
  // The test expects the name that testing::BuildTable set to be kept through every release.
  EXPECT_EQ(state.ArchiveName, "level1") << "no release clears the path parts";
}

TEST(ArchiveStateTest, ChunkRowsAreOneToChunkCount) {
  ArchiveState state;
  EXPECT_FALSE(IsChunkRow(state, 0));
  // With ChunkCount at 0, row 1 is already out of range.
  EXPECT_FALSE(IsChunkRow(state, 1)) << "an empty table has no rows";
  testing::BuildTable(state, {PlainChunk("ABCD", 16), PlainChunk("EFGH", 8)});
  EXPECT_FALSE(IsChunkRow(state, -1));
  EXPECT_FALSE(IsChunkRow(state, 0)) << "row 0 is the header row";
  EXPECT_TRUE(IsChunkRow(state, 1));
  EXPECT_TRUE(IsChunkRow(state, 2));
  EXPECT_FALSE(IsChunkRow(state, 3));
}

TEST(ArchiveStateTest, ReplaceBlockChangesOnlyThatChunk) {
  ArchiveState state;
  const Bytes first = PlainChunk("ABCD", 16);
  const Bytes last = PlainChunk("IJKL", 12);
  testing::BuildTable(state, {first, PlainChunk("EFGH", 8), last});
  const Bytes replacement = testing::ToBytes("RSCF-and-more-bytes");
  // Index 1 is the second chunk, because ReplaceBlock's index counts from zero. The replacement is
  // not built as a chunk.
  ReplaceBlock(state, 1, ByteBuffer::CopyOf(replacement));

  EXPECT_EQ(state.ChunkCount, 3);
  EXPECT_TRUE(state.TableBuilt);
  EXPECT_EQ(state.ChunkSizes[1], static_cast<std::int32_t>(replacement.size()));
  // The tag is taken from the replacement's first four bytes, "RSCF", and its size from the whole
  // buffer.
  EXPECT_EQ(state.ChunkTags[1], TagRSCF);
  EXPECT_EQ(testing::ToVector(ChunkBytes(state, 1)), replacement);
  EXPECT_EQ(testing::ToVector(ChunkBytes(state, 0)), first);
  EXPECT_EQ(testing::ToVector(ChunkBytes(state, 2)), last);
}

// An opened table's blocks view the file image. A replaced block has bytes of
// its own; a block kept by ShareBlock (the window's undo) outlives every
// replacement and the table itself.
TEST(ArchiveStateTest, BlocksViewTheImageUntilReplacedAndSharedOnesOutliveTheTable) {
  testing::TempDir dir;
  const Bytes first = PlainChunk("ABCD", 16);
  const Bytes second = PlainChunk("EFGH", 24);
  const Bytes third = PlainChunk("IJKL", 12);
  ArchiveState state;
  testing::OpenBytes(state, dir, testing::Archive({first, second, third}));
  const std::uint8_t* image = ChunkBytes(state, 0).data();
  // The second block begins right after the first inside one image, so the table is views into
  // that image, not copies.
  EXPECT_EQ(ChunkBytes(state, 1).data(), image + first.size());

  ByteBuffer kept = ShareBlock(state, 1);
  const Bytes replacement = PlainChunk("MNOP", 40);
  ReplaceBlock(state, 1, ByteBuffer::CopyOf(replacement));
  // This replaces a block that already has bytes of its own, not a view of the image.
  ReplaceBlock(state, 1, ByteBuffer::CopyOf(third));  // over a block of its own
  EXPECT_EQ(testing::ToVector(ChunkBytes(state, 1)), third);
  EXPECT_EQ(ChunkBytes(state, 2).data(), image + first.size() + second.size())
      << "the other blocks still view the image";
  ByteBuffer kept_replacement = ShareBlock(state, 1);

  // Putting back the kept view makes chunk 1 view the image's bytes again.
  ReplaceBlock(state, 1, std::move(kept));  // undo: back to the image's bytes
  EXPECT_EQ(testing::ToVector(ChunkBytes(state, 1)), second);
  const ByteBuffer kept_view = ShareBlock(state, 0);
  // After the table is freed, both kept buffers must still read their bytes: the replacement's own
  // copy, and the image that the shared view keeps alive.
  FreeChunkTable(state);
  EXPECT_EQ(testing::ToVector(kept_replacement.bytes()), third);
  EXPECT_EQ(testing::ToVector(kept_view.bytes()), first) << "the image lives while shared";
}

}  // namespace
}  // namespace asrkit
