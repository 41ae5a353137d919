// The info lines of each kind of chunk in an opened archive.
#include "chunk_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "archive_state.h"
#include "byte_edits.h"
#include "dds_builder.h"
#include "open_archive.h"
#include "table_cases.h"
#include "wav_builder.h"

namespace asrkit::testing {
namespace {

using preview::DescribeChunk;
using preview::ResourcePayload;

using Lines = std::vector<std::string>;

// Builds the four lines every chunk's info starts with: the number is shown 1-based and the total
// is fixed at 6, the number of rows in kCases. Both the length field and the size come from the
// one chunk size, so Header(1, "RSCF", 250) gives "Chunk 1 of 6", "Tag: RSCF", "Length field: 250"
// and "Size: 250 bytes".
Lines Header(std::int32_t number, const char* tag, std::size_t size) {
  const auto n = std::to_string(size);
  return {"Chunk " + std::to_string(number) + " of 6", std::string("Tag: ") + tag,
          "Length field: " + n, "Size: " + n + " bytes"};
}

// Takes the first list by value and appends the second, so a test can write Header(...) + c.lines.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row per chunk. SetUp stores the chunks in table order, so a row's index in kCases is also
// its 0-based chunk index in the archive.
struct InfoCase {
  const char* name;
  Bytes chunk;
  Lines lines;  // after the four header lines
};

// Twenty 16-bit samples over two channels make the 10 frames in the Sound row; 10 frames at 8000
// Hz is 0.00125 s, shown as 0.001 s.
const Bytes kSound = Wav({.channels = 2}, std::vector<std::int16_t>(20, 5));
const Bytes kBc7 = DdsPayload({.width = 8, .height = 8, .mips = 4, .dxgi = 98}, Bytes(64));
// SmallDxt5 less its last byte. The 8 x 8 DXT5 top level needs four 16-byte blocks, 64 bytes, and
// this payload holds 63.
const Bytes kCutTexture = [] {
  Bytes texture = SmallDxt5();
  texture.pop_back();
  return texture;
}();

// Payload sizes are the DDS bytes. 128 bytes of header plus 64 of blocks gives 192, a DX10 header
// adds 20 for 212, and the cut texture has 191. The texture's name is two characters longer than
// the others, which moves its payload offset from 36 to 38.
const InfoCase kCases[] = {
    {"Texture",
     ResourceChunk("tex\\a.tga", SmallDxt5()),
     {"Resource name: tex\\a.tga", "Kind: DDS File", "Payload: 192 bytes at offset 38",
      "Texture: 8 x 8, DXT5, 1 mip level"}},
    {"Sound",
     ResourceChunk("snd.wav", kSound),
     {"Resource name: snd.wav", "Kind: WAV File", "Payload: 84 bytes at offset 36",
      "Sound: 2 channels, 8000 Hz, 16 bits, 10 frames, 0.001 s"}},
    {"TextureWeCannotDecode",
     ResourceChunk("bc7.dds", kBc7),
     {"Resource name: bc7.dds", "Kind: DDS File", "Payload: 212 bytes at offset 36",
      "Texture: 8 x 8, DX10 BC7_UNORM, 4 mip levels", "Error: cannot decode DX10 BC7_UNORM"}},
    {"TextureCutShort",
     ResourceChunk("cut.dds", kCutTexture),
     {"Resource name: cut.dds", "Kind: DDS File", "Payload: 191 bytes at offset 36",
      "Texture: 8 x 8, DXT5, 1 mip level",
      "Error: texture data cut short: the top level needs 64 bytes, the payload holds 63 bytes"}},
    {"NotAResource", PlainChunk("TXTH", 20), {}},
    {"PayloadSizeTooLarge",
     WithPayloadSize(ResourceChunk("x", Bytes(4)), 9999),
     {"Resource name: x", "Kind: File ",
      "Error: Resource chunk 6 is malformed: payload size 9999 does not fit a chunk of 34 bytes"}},
};

class ChunkInfoTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  // Writes all six rows' chunks into one archive and opens it before every test; a failed open
  // stops the test there.
  void SetUp() override {
    std::vector<Bytes> chunks;
    for (const InfoCase& c : kCases) chunks.push_back(c.chunk);
    const std::string path = dir_ / "level1.asr";
    WriteFile(path, Archive(chunks));
    const Status status = OpenArchive(state_, path);
    ASSERT_TRUE(status.ok()) << status.message();
  }
  TempDir dir_;
  ArchiveState state_;
};

TEST_P(ChunkInfoTest, ListsHeaderResourceAndPayloadFacts) {
  const std::size_t i = GetParam();
  const InfoCase& c = kCases[i];
  // DescribeChunk takes the 0-based index while the header shows it 1-based. Row 4 is the only
  // plain TXTH chunk; every other row is an RSCF resource.
  const auto info = DescribeChunk(state_, static_cast<std::int32_t>(i));
  ASSERT_TRUE(info.status.ok()) << info.status.message();
  EXPECT_EQ(
      info.lines,
      Header(static_cast<std::int32_t>(i + 1), i == 4 ? "TXTH" : "RSCF", c.chunk.size()) + c.lines);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ChunkInfoTest, ::testing::Range<std::size_t>(0, std::size(kCases)),
                         [](const auto& info) { return std::string(kCases[info.param].name); });

TEST_F(ChunkInfoTest, ChunkNumbersOutsideTheTableGiveNoLines) {
  // -1 is below the table, 6 is one past its last index (0 to 5), and 1000 is far past it. Each
  // must give kOutOfRange and no lines.
  for (const std::int32_t index : {-1, 6, 1000}) {
    const auto info = DescribeChunk(state_, index);
    EXPECT_EQ(info.status.kind(), ErrorKind::kOutOfRange) << index;
    EXPECT_TRUE(info.lines.empty()) << index;
  }
}

TEST_F(ChunkInfoTest, ResourcePayloadIsThePayloadOfWellFormedResourcesOnly) {
  // Chunk 0 is the Texture row, so its payload must be exactly the SmallDxt5 bytes it was built
  // from.
  const auto payload = ResourcePayload(state_, 0);
  EXPECT_EQ(Bytes(payload.begin(), payload.end()), SmallDxt5());
  EXPECT_TRUE(ResourcePayload(state_, 4).empty());  // not a resource
  EXPECT_TRUE(ResourcePayload(state_, 5).empty());  // payload size too large
  EXPECT_TRUE(ResourcePayload(state_, 6).empty());  // out of range
}

}  // namespace
}  // namespace asrkit::testing
