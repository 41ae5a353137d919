// Resource chunks: payload kinds, resource names, and chunks out of shape,
// which every payload command must refuse without reading outside the block.
#include "resource_chunk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_builder.h"
#include "archive_format.h"
#include "archive_state.h"
#include "payload_file.h"
#include "state_helpers.h"

namespace asrkit {
namespace {

using testing::PrintTo;

using testing::AppendLE32;
using testing::Bytes;
using ::testing::HasSubstr;
using testing::Payload;
using testing::ResourceChunk;
using testing::ToBytes;

// An RSCF chunk laid out by hand: 16 filler bytes, the payload size field
// as given, then `rest` (name, gap and payload, or too little of them).
Bytes RawResource(std::int32_t payload_size, const Bytes& rest) {
  // The 8 header bytes that Chunk adds bring RawResource(0, {}) to 28 bytes, so whatever `rest`
  // holds starts at offset 28. That offset is where the name is read from and where an empty-named
  // payload begins.
  Bytes body(16, 0xAA);
  AppendLE32(body, payload_size);
  body.insert(body.end(), rest.begin(), rest.end());
  return testing::Chunk("RSCF", body);
}

// One payload and the kind its leading bytes must yield. The name only labels the case through
// CaseName.
struct KindCase {
  std::string name;
  Bytes payload;
  std::int32_t kind;
};

class PayloadKindTest : public ::testing::TestWithParam<KindCase> {};

// Each case stores its payload in a resource named "a\\b.tga". The test then reads the payload
// back through both the single-value queries and ViewChunk, so the two paths must agree.
TEST_P(PayloadKindTest, ByFirstFourBytes) {
  const KindCase& c = GetParam();
  ArchiveState state;
  testing::BuildTable(state, {ResourceChunk("a\\b.tga", c.payload)});
  // The payload size equals the bytes given, and offset plus size equals the tabled chunk size. So
  // the payload always closes the chunk, after the name and any gap.
  EXPECT_EQ(PayloadSize(state, 0), static_cast<std::int32_t>(c.payload.size()));
  EXPECT_EQ(PayloadOffset(state, 0) + PayloadSize(state, 0), state.ChunkSizes[0])
      << "the payload ends the chunk";
  EXPECT_EQ(PayloadKind(state, 0), c.kind);

  const ChunkView view = ViewChunk(state, 0);
  EXPECT_TRUE(view.well_formed());
  EXPECT_EQ(view.kind, c.kind);
  EXPECT_EQ(view.name, "a\\b.tga");
  EXPECT_EQ(testing::ToVector(view.payload), c.payload);
  // Comparing end pointers shows that view.payload points into the block's own bytes rather than
  // into a separate buffer.
  EXPECT_EQ(view.payload.data() + view.payload.size(),
            ChunkBytes(state, 0).data() + state.ChunkSizes[0])
      << "a view into the block, ending the chunk";
}

// The cases show that the kind comes from an exact, case-sensitive match of the first four bytes
// against "DDS " or "RIFF", and that the four-byte signature alone is enough. Any payload shorter
// than four bytes, the empty one included, is kOtherPayload.
INSTANTIATE_TEST_SUITE_P(
    Signatures, PayloadKindTest,
    ::testing::Values(KindCase{"Dds", Payload("DDS ", 64), kDdsPayload},
                      KindCase{"DdsSignatureOnly", ToBytes("DDS "), kDdsPayload},
                      KindCase{"DdsLowerCase", Payload("dds ", 64), kOtherPayload},
                      KindCase{"DdsThenNul", Payload(std::string_view("DDS\0", 4), 64),
                               kOtherPayload},
                      KindCase{"DdsThenLetter", Payload("DDSX", 64), kOtherPayload},
                      KindCase{"Riff", Payload("RIFF", 44), kRiffPayload},
                      KindCase{"RiffSignatureOnly", ToBytes("RIFF"), kRiffPayload},
                      KindCase{"RiffLowerCase", Payload("riff", 44), kOtherPayload},
                      KindCase{"ThreeBytesDds", ToBytes("DDS"), kOtherPayload},
                      KindCase{"ThreeBytesRif", ToBytes("RIF"), kOtherPayload},
                      KindCase{"OneByte", ToBytes("D"), kOtherPayload},
                      KindCase{"Empty", {}, kOtherPayload},
                      KindCase{"Other", Payload("OggS", 30), kOtherPayload}),
    testing::CaseName<KindCase>);

// The block holds "DDS " but the table says the chunk ends after "DDS": a test
// that read past the chunk's end would see a DDS payload.
TEST(PayloadKindTest, NeverReadsPastTheChunkEnd) {
  // Worked layout: 28 bytes, then 'n', NUL and "DDS ", make 34 bytes. The table is told 33, so the
  // payload offset is 33 - 3 = 30. The payload inside the chunk is then "DDS", three bytes and too
  // short for a signature.
  Bytes chunk = RawResource(3, ToBytes(std::string_view("n\0DDS ", 6)));
  ArchiveState state;
  const auto cut = static_cast<std::int32_t>(chunk.size() - 1);
  // The last argument replaces chunk 0's size in the table, so the final space byte still sits in
  // the block but lies past the chunk's tabled end.
  testing::BuildTable(state, {chunk}, "/nonexistent/", {cut});
  ASSERT_EQ(PayloadOffset(state, 0), cut - 3);
  EXPECT_EQ(PayloadKind(state, 0), kOtherPayload);
}

TEST(PayloadKindTest, TextsAndExtensions) {
  EXPECT_EQ(KindText(kDdsPayload), "DDS File");
  EXPECT_EQ(KindText(kRiffPayload), "WAV File");
  EXPECT_EQ(KindText(kOtherPayload), "File ");
  EXPECT_EQ(KindExtension(kDdsPayload), ".dds");
  EXPECT_EQ(KindExtension(kRiffPayload), ".wav");
  EXPECT_EQ(KindExtension(kOtherPayload), ".bin");
}

// One resource chunk, an optional table size and the name it must yield.
struct NameCase {
  std::string name;
  Bytes chunk;
  std::int32_t table_size;  // 0: the chunk's own size
  std::string expected;
};

class ResourceNameTest : public ::testing::TestWithParam<NameCase> {};

// The name is read from offset 28 up to the first NUL. It stops early at 256 bytes or at the
// tabled chunk end, whichever comes first. ResourceName and the view's name must match.
TEST_P(ResourceNameTest, UpToNulWithinBoundAndChunk) {
  const NameCase& c = GetParam();
  ArchiveState state;
  // With zero the table keeps the chunk's real size. Otherwise the table claims a shorter chunk
  // than the block holds.
  if (c.table_size == 0) {
    testing::BuildTable(state, {c.chunk});
  } else {
    testing::BuildTable(state, {c.chunk}, "/nonexistent/", {c.table_size});
  }
  EXPECT_EQ(ResourceName(state, 0), c.expected);
  EXPECT_EQ(ViewChunk(state, 0).name, c.expected);
}

// These two lengths sit on either side of the 256-byte bound: 255 bytes come back whole, while 300
// are cut to 256.
const std::string k255(255, 'n');
const std::string k300(300, 'm');

// Worked case: NulPastTableLength builds 28 + 7 = 35 bytes, but the table says 31, so only bytes
// 28 to 30, "abc", are read. A chunk of only 20 bytes yields an empty name.
INSTANTIATE_TEST_SUITE_P(
    Names, ResourceNameTest,
    ::testing::Values(NameCase{"Ordinary", ResourceChunk("textures\\rock.tga", Payload("DDS ", 8)),
                               0, "textures\\rock.tga"},
                      NameCase{"Longest", ResourceChunk(k255, Payload("DDS ", 8)), 0, k255},
                      NameCase{"Empty", ResourceChunk("", Payload("DDS ", 8)), 0, ""},
                      NameCase{"NoNulWithinBound", ResourceChunk(k300, Payload("DDS ", 8)), 0,
                               std::string(256, 'm')},
                      // No NUL before the chunk ends: the name is cut there.
                      NameCase{"NulPastChunkEnd", RawResource(0, ToBytes("abcdef")), 0, "abcdef"},
                      NameCase{"NulPastTableLength",
                               RawResource(0, ToBytes(std::string_view("abcdef\0", 7))), 31, "abc"},
                      NameCase{"ChunkOfTwentyEightBytes", RawResource(0, {}), 0, ""},
                      NameCase{"ChunkTooShortForName", testing::Chunk("RSCF", Bytes(12, 'x')), 0,
                               ""}),
    testing::CaseName<NameCase>);

struct MalformedCase {
  std::string name;
  Bytes chunk;
};

// Each case builds one chunk with a temporary folder as the archive's folder, so any export would
// land there. before_ snapshots the chunk bytes so that ExpectUnchanged can check that an import
// left both size and contents as they were.
class MalformedResourceTest : public ::testing::TestWithParam<MalformedCase> {
 protected:
  void SetUp() override {
    testing::BuildTable(state_, {GetParam().chunk}, dir_.AsFolder());
    before_ = testing::ToVector(ChunkBytes(state_, 0));
  }
  void ExpectUnchanged() {
    EXPECT_EQ(state_.ChunkSizes[0], static_cast<std::int32_t>(before_.size()));
    EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 0)), before_);
  }
  testing::TempDir dir_;
  ArchiveState state_;
  Bytes before_;
};

TEST_P(MalformedResourceTest, ListedAsOtherKind) {
  EXPECT_FALSE(IsWellFormedResource(state_, 0));
  EXPECT_EQ(PayloadKind(state_, 0), kOtherPayload);
  // A malformed chunk still gets a name, never longer than the chunk itself.
  EXPECT_LE(ResourceName(state_, 0).size(), before_.size());
}

TEST_P(MalformedResourceTest, ViewHasNameButNoPayload) {
  const ChunkView view = ViewChunk(state_, 0);
  EXPECT_TRUE(view.resource);
  EXPECT_FALSE(view.well_formed());
  EXPECT_EQ(view.kind, kOtherPayload);
  EXPECT_TRUE(view.payload.empty());
  EXPECT_EQ(view.name, ResourceNameView(state_, 0));
  // The view-based status and the direct check must give the same message for the same chunk.
  EXPECT_EQ(ResourceStatus(view, 0).message(), CheckResourceChunk(state_, 0).message());
}

TEST_P(MalformedResourceTest, RefusedByCheck) {
  const Status status = CheckResourceChunk(state_, 0);
  EXPECT_EQ(status.kind(), ErrorKind::kMalformed);
  // Chunk index 0 is reported as "chunk 1", so messages count chunks from one.
  EXPECT_THAT(status.message(), HasSubstr("chunk 1"));
}

TEST_P(MalformedResourceTest, ExportRefusedWritingNothing) {
  const PathResult result = ExportPayload(state_, 0);
  EXPECT_EQ(result.status.kind(), ErrorKind::kMalformed);
  // An empty listing shows the refusal comes before any folder or file is created.
  EXPECT_TRUE(testing::Listing(dir_.path()).empty()) << "no folder, no file";
}

TEST_P(MalformedResourceTest, ImportRefusedLeavingChunk) {
  const std::string file = dir_ / "new.dds";
  testing::WriteFile(file, Payload("DDS ", 20));
  // The file holds a valid DDS payload, so the refusal can only come from the chunk's shape.
  EXPECT_EQ(ImportPayload(state_, 0, file).kind(), ErrorKind::kMalformed);
  ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MalformedResourceTest,
    ::testing::Values(MalformedCase{"HeaderOnly", testing::Chunk("RSCF", {})},
                      MalformedCase{"TwentyBytes", testing::Chunk("RSCF", Bytes(12, 'x'))},
                      MalformedCase{"TwentySevenBytes", testing::Chunk("RSCF", Bytes(19, 'x'))},
                      MalformedCase{"PayloadSizeNegative", RawResource(-1, ToBytes("a\0DDS zz"))},
                      MalformedCase{"PayloadSizeMinimum", RawResource(INT32_MIN, ToBytes("a"))},
                      MalformedCase{"PayloadSizeOneTooLarge",
                                    RawResource(9, ToBytes("a\0DDS 123"))},
                      MalformedCase{"PayloadSizeMaximum", RawResource(INT32_MAX, ToBytes("a"))},
                      MalformedCase{"PayloadSizeOnEmptyBody", RawResource(1, {})}),
    testing::CaseName<MalformedCase>);

TEST(WellFormedResourceTest, PayloadMayStartAtTheName) {
  // Payload size = length - 28: the payload takes the name's place; still in shape.
  ArchiveState state;
  // The first chunk is 36 bytes with a payload size of 8, which places the payload at offset 28
  // over the name area, read as DDS. The second chunk, 28 bytes with size 0, is the smallest
  // resource in shape.
  testing::BuildTable(state, {RawResource(8, ToBytes("DDS 1234")), RawResource(0, {})});
  EXPECT_TRUE(IsWellFormedResource(state, 0));
  EXPECT_EQ(PayloadOffset(state, 0), 28);
  EXPECT_EQ(PayloadKind(state, 0), kDdsPayload);
  EXPECT_TRUE(CheckResourceChunk(state, 0).ok());
  EXPECT_TRUE(IsWellFormedResource(state, 1)) << "28 bytes with an empty payload";
  EXPECT_EQ(PayloadOffset(state, 1), 28);
}

TEST(WellFormedResourceTest, OtherTagIsNotAResource) {
  ArchiveState state;
  // Laid out as a resource in all but its tag: nothing of that is read.
  Bytes chunk = ResourceChunk("a.tga", Payload("DDS ", 8));
  // Only the four tag bytes at the front are overwritten; the resource layout behind them stays
  // intact.
  std::copy_n("RSCX", 4, chunk.begin());
  testing::BuildTable(state, {testing::PlainChunk("ABCD", 40), chunk});
  // The plain chunk and the retagged one must both draw kNotResource from the check and from
  // export. Their views must keep the table's tag and hold no name or payload.
  for (const std::int32_t i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CheckResourceChunk(state, i).kind(), ErrorKind::kNotResource);
    EXPECT_EQ(ExportPayload(state, i).status.kind(), ErrorKind::kNotResource);
    const ChunkView view = ViewChunk(state, i);
    EXPECT_FALSE(view.resource);
    EXPECT_TRUE(view.name.empty());
    EXPECT_TRUE(view.payload.empty());
    EXPECT_EQ(view.kind, kOtherPayload);
    EXPECT_EQ(view.tag, state.ChunkTags[static_cast<std::size_t>(i)]);
  }
}

}  // namespace
}  // namespace asrkit
