// The manifest writes every field so that it reads back the same; its
// refusals are tested through asrkit pack, which must name the file.
#include "manifest.h"

#include <gtest/gtest.h>

#include "archive_builder.h"

namespace asrkit::testing {
namespace {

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

TEST(Manifest, OneLinePerChunkWithPrintableTagsAsText) {
  const std::string text = WriteManifest(TwoChunks());
  EXPECT_NE(text.find("\"version\": 1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    {\"kind\":\"payload\",\"tag\":\"RSCF\","), std::string::npos) << text;
  EXPECT_NE(text.find("\n    {\"kind\":\"chunk\",\"tag\":\"00ff4120\","), std::string::npos)
      << text;
}

}  // namespace
}  // namespace asrkit::testing
