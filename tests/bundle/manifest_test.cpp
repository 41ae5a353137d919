// The manifest writes every field so that it reads back the same; its
// refusals are tested through asrkit pack, which must name the file.
#include "manifest.h"

#include <gtest/gtest.h>

#include "archive_builder.h"

namespace asrkit::testing {
namespace {

// The payload's folder is UTF-8 and its name holds a backslash, quotes and a control byte, to test
// escaping; the header keeps every byte of the chunk but its last 9, matching size 9, and the
// second entry's tag has unprintable bytes.
Manifest TwoChunks() {
  Manifest manifest;
  ManifestEntry payload;
  payload.kind = ManifestEntry::Kind::kPayload;
  payload.tag = {'R', 'S', 'C', 'F'};
  payload.file = "caf\xC3\xA9/rock.dds";
  payload.name = "caf\xC3\xA9\\rock \"1\"\x01.tga";
  const Bytes chunk = ResourceChunk("rock.tga", Payload("DDS ", 9), ToBytes("gap"));
  payload.header.assign(chunk.begin(), chunk.end() - 9);
  payload.size = 9;
  payload.hash = 0x0123456789abcdefULL;
  ManifestEntry whole;
  whole.tag = {0x00, 0xFF, 'A', ' '};
  whole.file = "chunks/000002.__A_.bin";
  whole.size = 8;
  whole.hash = 0xfedcba9876543210ULL;
  manifest.chunks = {payload, whole};
  return manifest;
}

// Every field is compared, so any field the writer drops or changes shows up here.
TEST(Manifest, WrittenManifestReadsBackTheSame) {
  const Manifest written = TwoChunks();
  Manifest read;
  const Status status = ReadManifest(WriteManifest(written), "m.json", read);
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_EQ(read.chunks.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ManifestEntry& a = written.chunks[i];
    const ManifestEntry& b = read.chunks[i];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.tag, b.tag);
    EXPECT_EQ(a.file, b.file);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.header, b.header);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.hash, b.hash);
  }
}

// A hash with leading zeros shows the written form keeps all 16 digits; the 128-byte header has
// the shape the reader checks.
ManifestEntry::Png TexturePng() {
  ManifestEntry::Png png;
  png.size = 321;
  png.hash = 0x00000000000000ffULL;
  png.dds_header = Payload("DDS ", 128);
  return png;
}

TEST(Manifest, PngFieldsReadBackAndOnlyWhereGiven) {
  Manifest written = TwoChunks();
  written.chunks[0].png = TexturePng();
  Manifest read;
  const Status status = ReadManifest(WriteManifest(written), "m.json", read);
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_TRUE(read.chunks[0].png.has_value());
  EXPECT_EQ(read.chunks[0].png->size, 321);
  EXPECT_EQ(read.chunks[0].png->hash, 0xffULL);
  EXPECT_EQ(read.chunks[0].png->dds_header, TexturePng().dds_header);
  EXPECT_FALSE(read.chunks[1].png.has_value());
}

// The PNG fields of an entry: all three, well formed, on a DDS payload file.
struct PngFieldCase {
  const char* name;
  std::string from, to;  // replaced in the written manifest
  std::string says;
};

class ManifestPngFieldTest : public ::testing::TestWithParam<PngFieldCase> {};

// Replaces the first match of `from` in the written text; chunks are counted from 1, so the PNG
// entry is chunk 1.
TEST_P(ManifestPngFieldTest, IsRefusedWithTheReason) {
  Manifest written = TwoChunks();
  written.chunks[0].png = TexturePng();
  std::string text = WriteManifest(written);
  const std::size_t at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, GetParam().from.size(), GetParam().to);
  Manifest read;
  const Status status = ReadManifest(text, "m.json", read);
  EXPECT_EQ(status.message(), "m.json: chunk 1: " + GetParam().says);
}

// HeaderShort drops the first 8 hex digits, leaving 124 bytes; HeaderNotDds changes one digit,
// keeping the length.
INSTANTIATE_TEST_SUITE_P(
    Faults, ManifestPngFieldTest,
    ::testing::Values(PngFieldCase{"OneFieldMissing", "\"png_size\":321,", "",
                                   "\"png_size\" is missing"},
                      PngFieldCase{"HashNotHex", "00000000000000ff", "xyz",
                                   "\"png_xxh64\" is not 16 hex digits: xyz"},
                      PngFieldCase{"HeaderShort", "\"dds_header\":\"44445320", "\"dds_header\":\"",
                                   "\"dds_header\" is not the 128 bytes of a DDS header in hex"},
                      PngFieldCase{"HeaderNotDds", "\"dds_header\":\"44", "\"dds_header\":\"45",
                                   "\"dds_header\" is not the 128 bytes of a DDS header in hex"},
                      PngFieldCase{"NotATextureFile", "rock.dds", "rock.bin",
                                   "PNG fields belong to a payload file ending in \".dds\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrapper-less manifest writes no "compression" key; the Zlb case reads back equal only if its
// block size comes back as kDefaultZbbBlockSize, and its unknown field is above 2^31.
TEST(Manifest, WrapperFieldsReadBackAndOnlyForAWrappedArchive) {
  Manifest written = TwoChunks();
  EXPECT_EQ(WriteManifest(written).find("compression"), std::string::npos);
  for (const ArchiveWrapper wrapper :
       {ArchiveWrapper{}, ArchiveWrapper{WrapperKind::kZlb, 4000000000u, kDefaultZbbBlockSize},
        ArchiveWrapper{WrapperKind::kZbb, 0, 65536}}) {
    written.wrapper = wrapper;
    Manifest read;
    const Status status = ReadManifest(WriteManifest(written), "m.json", read);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(read.wrapper, wrapper);
  }
}

struct WrapperFieldCase {
  const char* name;
  std::string from, to;  // replaced in the written manifest of an AsuraZbb
  std::string says;
};

class ManifestWrapperFieldTest : public ::testing::TestWithParam<WrapperFieldCase> {};

// These fields belong to the whole manifest, so the message has no chunk number after the file
// name.
TEST_P(ManifestWrapperFieldTest, IsRefusedWithTheReason) {
  Manifest written = TwoChunks();
  written.wrapper = {WrapperKind::kZbb, 0, 65536};
  std::string text = WriteManifest(written);
  const std::size_t at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, GetParam().from.size(), GetParam().to);
  Manifest read;
  const Status status = ReadManifest(text, "m.json", read);
  EXPECT_EQ(status.message(), "m.json" + GetParam().says);
}

// BlockSizeOfZlb changes only the kind, leaving the block_size that a Zlb must not have.
INSTANTIATE_TEST_SUITE_P(
    Faults, ManifestWrapperFieldTest,
    ::testing::Values(
        WrapperFieldCase{"UnknownForm", "\"zbb\"", "\"gzip\"",
                         ": \"compression\" is none of \"none\", \"zlb\" and \"zbb\": gzip"},
        WrapperFieldCase{"BlockSizeZero", "\"block_size\": 65536", "\"block_size\": 0",
                         ": \"block_size\" is not a size from 1 byte to 2 GiB: 0"},
        WrapperFieldCase{"BlockSizeOfZlb", "\"zbb\"", "\"zlb\"",
                         ": \"block_size\" belongs to \"compression\": \"zbb\""},
        WrapperFieldCase{"FieldPast32Bits", "\"wrapper_field\": 0", "\"wrapper_field\": 4294967296",
                         ": \"wrapper_field\" is not a 32-bit unsigned number: 4294967296"},
        WrapperFieldCase{"NoCompression", "\"compression\": \"zbb\",", "",
                         " has \"wrapper_field\" or \"block_size\" without \"compression\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each entry is one line; a printable tag is written as text and any other tag as 8 hex digits.
TEST(Manifest, OneLinePerChunkWithPrintableTagsAsText) {
  const std::string text = WriteManifest(TwoChunks());
  EXPECT_NE(text.find("\"version\": 1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    {\"kind\":\"payload\",\"tag\":\"RSCF\","), std::string::npos) << text;
  EXPECT_NE(text.find("\n    {\"kind\":\"chunk\",\"tag\":\"00ff4120\","), std::string::npos)
      << text;
}

}  // namespace
}  // namespace asrkit::testing
