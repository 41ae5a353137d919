// import-image: a picture file re-encoded in the texture's own layout
// replaces the payload, saved with its backup; and each refusal says why in
// one line and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "dds_builder.h"
#include "dds_decode.h"
#include "image_fixtures.h"
#include "png_write.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;

// Seven levels are exactly what a 64 x 32 texture needs to reach 1 x 1 (64x32, 32x16, 16x8, 8x4,
// 4x2, 2x1, 1x1). The first test checks that count, and the resize test checks those sizes.
constexpr DdsLayout kDxt5{
    .width = 64, .height = 32, .mips = 7, .pixel_flags = kDdpfFourCc, .four_cc = "DXT5"};
// 3 x 1 pixels of three bytes: 137 bytes, which the import pads to 140.
constexpr DdsLayout kRgb3x1{
    .width = 3, .height = 1, .mips = 1, .bit_count = 24, .masks = {0xFF0000, 0xFF00, 0xFF, 0}};

// Builds a texture payload of a given layout filled with 0x5A, so every encoded byte the import
// writes differs from the old content. The filler length is width x height x 8 + 64: 64 x 32 gives
// 16448 bytes, and 3 x 1 gives 88.
Bytes Texture(const DdsLayout& layout) {
  return DdsPayload(layout, Bytes(std::size_t{layout.width} * layout.height * 8 + 64, 0x5A));
}

// Returns the whole chunk at a zero-based index. Chunks start after the 8-byte archive header, and
// each one's little-endian length at its bytes 4..7 covers the entire chunk, so adding it steps to
// the next. The loop has no end check, so the index must name a chunk that exists.
Bytes ChunkAt(const Bytes& archive, std::size_t index) {
  std::size_t at = 8;
  for (;;) {
    // The top byte is widened to size_t before the 24-bit shift so that a byte of 0x80 or more
    // cannot overflow the int the other bytes are promoted to.
    const std::size_t length = archive[at + 4] | archive[at + 5] << 8 | archive[at + 6] << 16 |
                               std::size_t{archive[at + 7]} << 24;
    // The index counts down as chunks are skipped. Index 1 passes over the ENVS chunk and returns
    // the next one.
    if (index-- == 0) return Bytes(archive.begin() + at, archive.begin() + at + length);
    at += length;
  }
}

// Reads a little-endian 32-bit field at a byte offset. The top byte goes through uint32_t so the
// shift stays unsigned before the cast back to signed.
std::int32_t Field(const Bytes& chunk, std::size_t at) {
  return static_cast<std::int32_t>(chunk[at] | chunk[at + 1] << 8 | chunk[at + 2] << 16 |
                                   std::uint32_t{chunk[at + 3]} << 24);
}

// The field at offset 24 holds the payload length, and the payload is that many bytes at the
// chunk's end. Everything before it is the header the import keeps.
Bytes PayloadOf(const Bytes& chunk) { return Bytes(chunk.end() - Field(chunk, 24), chunk.end()); }

class ImportImageTest : public ::testing::Test {
 protected:
  // Each test starts from the same archive bytes. Members are built in declaration order, so dir_
  // exists before archive_ names a file in it, and chunks_ exists before original_ is made from
  // it.
  void SetUp() override { WriteFile(archive_, original_); }

  // Encodes the image as PNG into the test folder and returns its path, which the command line
  // takes as the picture.
  std::string Picture(const std::string& name, const RgbaImage& image) {
    const auto png = preview::EncodePng(image);
    WriteFile(dir_ / name, png.bytes);
    return dir_ / name;
  }

  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
  // chunks_[i] is chunk i + 1 on the command line. From chunk 3 on, each chunk is built to meet
  // one refusal case below. Chunk 4's payload is 4 + 10 = 14 bytes, which gives the "14 bytes of
  // 128" message.
  const std::vector<Bytes> chunks_ = {
      PlainChunk("ENVS", 24),
      ResourceChunk("tex\\wall.tga", Texture(kDxt5), ToBytes("gap")),
      ResourceChunk("snd\\step.wav", Payload("RIFF", 40)),
      ResourceChunk("tex\\cut.tga", ToBytes("DDS 0123456789")),
      ResourceChunk("tex\\modern.tga", Texture({.width = 64, .height = 32, .dxgi = 71})),
      ResourceChunk(
          "tex\\normals.tga",
          Texture({.width = 64, .height = 32, .pixel_flags = kDdpfFourCc, .four_cc = "ATI2"})),
      ResourceChunk("tex\\sky.tga", Texture({.width = 64,
                                             .height = 32,
                                             .pixel_flags = kDdpfFourCc,
                                             .four_cc = "DXT1",
                                             .caps2 = 0xFE00})),
      ResourceChunk("tex\\fog.tga", Texture({.width = 64,
                                             .height = 32,
                                             .pixel_flags = kDdpfFourCc,
                                             .four_cc = "DXT1",
                                             .caps2 = 0x200000})),
      ResourceChunk(
          "tex\\odd.tga",
          Texture({.width = 64, .height = 32, .bit_count = 16, .masks = {0xF00F, 0x0FF0, 0, 0}})),
      ResourceChunk("tex\\tiny.tga", Texture(kRgb3x1)),
  };
  // Kept beside chunks_ so tests can prove the archive, or any chunk in it, came through
  // unchanged.
  const Bytes original_ = Archive(chunks_);
};

TEST_F(ImportImageTest, ReplacesTheTextureInItsLayoutAndKeepsABackup) {
  const RgbaImage image = GradientWithNoise(64, 32, true);
  const std::string png = Picture("new.png", image);
  // Chunk "2" is chunks_[1], the 64 x 32 DXT5 texture the gradient matches in size.
  const CliResult result = RunAsrkit({"import-image", archive_, "2", png});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "File loaded: 2: " + png + "\nSaved.\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(archive_ + ".backup"), original_);

  const Bytes saved = ReadFile(archive_);
  // Every chunk but the replaced one must be byte-for-byte what was built.
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    if (i == 1) continue;
    EXPECT_EQ(ChunkAt(saved, i), chunks_[i]) << "chunk " << i + 1;
  }
  const Bytes chunk = ChunkAt(saved, 1);
  const Bytes payload = PayloadOf(chunk);
  // The kept header is the old one but for the two length fields.
  const std::size_t kept = chunks_[1].size() - Field(chunks_[1], 24);
  ASSERT_EQ(chunk.size() - payload.size(), kept);
  // Bytes 8..23 and from 28 to the payload are compared unchanged. This skips the two length
  // fields at offsets 4 and 24, which must follow the new payload size.
  EXPECT_TRUE(std::equal(chunk.begin() + 8, chunk.begin() + 24, chunks_[1].begin() + 8));
  EXPECT_TRUE(std::equal(chunk.begin() + 28, chunk.begin() + kept, chunks_[1].begin() + 28));
  // The chunk length field must equal the rewritten chunk's real size, or ChunkAt would misstep on
  // the chunks after it.
  EXPECT_EQ(Field(chunk, 4), static_cast<std::int32_t>(chunk.size()));

  const auto decoded = preview::DecodeDds(payload);
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  EXPECT_EQ(decoded.header.mip_count, 7u);
  // DXT5 is lossy, so the decoded picture is held to a quality bound rather than exact equality.
  EXPECT_GE(ColourPsnr(decoded.image, image), 33.0);
  EXPECT_LE(MaxError(decoded.image, image, 3), 4);
}

// Chunk 10 uses the 24-bit layout with red in the high mask. The pixel (10, 20, 30) becomes the
// value 0x0A141E, stored low byte first as 30, 20, 10.
TEST_F(ImportImageTest, PadsThePayloadAsImportPayloadDoes) {
  RgbaImage image = BlankImage(3, 1);
  const Bytes pixels = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255};
  std::copy(pixels.begin(), pixels.end(), image.pixels.begin());
  const std::string png = Picture("tiny.png", image);
  const CliResult result = RunAsrkit({"import-image", archive_, "10", png});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const Bytes payload = PayloadOf(ChunkAt(ReadFile(archive_), 9));
  ASSERT_EQ(payload.size(), 140u);  // 128 + 9 bytes, and 3 zero bytes
  // The last 12 bytes are the three pixels in that stored order, followed by the padding.
  EXPECT_EQ(Bytes(payload.end() - 12, payload.end()),
            (Bytes{30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0}));
}

// With -o the result goes only to the named file. The source archive keeps its bytes and gets no
// backup.
TEST_F(ImportImageTest, WritesToOutputAndLeavesTheArchive) {
  const std::string png = Picture("new.png", GradientWithNoise(64, 32));
  const std::string out = dir_ / "out.asr";
  const CliResult result = RunAsrkit({"import-image", archive_, "2", png, "-o", out});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadFile(archive_), original_);
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
  EXPECT_NE(ReadFile(out), original_);
}

// A picture of sides that are not powers of two, scaled into a texture whose
// sides are: every level keeps power-of-two sides, down to 1 x 1.
TEST_F(ImportImageTest, ResizeScalesToTheTexturesPowerOfTwoSize) {
  // 200 x 75 matches neither side of the 64 x 32 texture, so without --resize this would be the
  // ImageOfAnotherSize refusal.
  const std::string png = Picture("big.png", GradientWithNoise(200, 75));
  const CliResult result = RunAsrkit({"import-image", "--resize", archive_, "2", png});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const Bytes payload = PayloadOf(ChunkAt(ReadFile(archive_), 1));
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
  // Decodes every one of the seven levels separately, so a wrong size at any level shows up in the
  // list.
  for (std::uint32_t level = 0; level < 7; ++level) {
    const auto decoded = preview::DecodeDds(payload, level);
    ASSERT_TRUE(decoded.status.ok()) << "level " << level << ": " << decoded.status.message();
    sizes.emplace_back(decoded.image.width, decoded.image.height);
  }
  EXPECT_EQ(sizes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                       {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}));
}

// Each refusal: status 1, one line on stderr, nothing on stdout, the archive
// as it was and no backup.
struct RefusalCase {
  // A plain string literal is enough here, since it only names the case in test output and becomes
  // the instantiation's suffix.
  const char* name;
  std::string chunk;
  std::string image;    // a file in the test's folder: "good.png" fits chunk 2
  std::string message;  // the line after "asrkit: "; PATH stands for the image's path
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ImportImageRefusalTest : public ImportImageTest,
                               public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ImportImageRefusalTest, SaysWhyAndWritesNothing) {
  const RefusalCase& c = GetParam();
  // All three pictures are written for every case, so any case can name any of them. small.png
  // differs from the texture only in width.
  Picture("good.png", GradientWithNoise(64, 32));
  Picture("small.png", GradientWithNoise(48, 32));
  WriteFile(dir_ / "broken.png", ToBytes("not a picture"));
  const std::string image = dir_ / c.image;
  const CliResult result = RunAsrkit({"import-image", archive_, c.chunk, image});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  std::string message = c.message;
  // Only the first PATH is replaced, and a message without one is compared as written.
  if (const auto at = message.find("PATH"); at != std::string::npos) message.replace(at, 4, image);
  EXPECT_EQ(result.err, "asrkit: " + message + "\n");
  EXPECT_EQ(ReadFile(archive_), original_);
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
}

// Each case's chunk number selects the chunks_ entry built for that refusal. The two image cases
// both use chunk 2, which accepts good.png.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ImportImageRefusalTest,
    ::testing::Values(
        RefusalCase{"ImageOfAnotherSize", "2", "small.png",
                    "Chunk 2: the image is 48 x 32 pixels, the texture 64 x 32 (--resize scales "
                    "it to the texture's size)"},
        RefusalCase{"NotAResourceChunk", "1", "good.png", "Chunk 1 is not a resource chunk"},
        RefusalCase{"NotATexture", "3", "good.png",
                    "Chunk 3 holds no DDS texture: its payload does not start with \"DDS \""},
        RefusalCase{"HeaderUnreadable", "4", "good.png",
                    "Chunk 4's texture cannot be read: DDS header cut short: 14 bytes of 128 "
                    "bytes"},
        RefusalCase{"Dx10", "5", "good.png",
                    "Chunk 5: cannot encode textures with a DX10 header (DX10 BC1_UNORM)"},
        RefusalCase{"OtherCompression", "6", "good.png", "Chunk 6: cannot encode ATI2 textures"},
        RefusalCase{"CubeMap", "7", "good.png", "Chunk 7: cannot encode cube maps"},
        RefusalCase{"Volume", "8", "good.png", "Chunk 8: cannot encode volume textures"},
        RefusalCase{"OddMasks", "9", "good.png",
                    "Chunk 9: cannot encode masks of 16 bits pixels: mask 0x0000F00F has gaps"},
        RefusalCase{"ImageDoesNotDecode", "2", "broken.png",
                    "Cannot decode the image (Image not of any known type, or corrupt): PATH"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportImageTest, AMissingImageIsReported) {
  const std::string image = dir_ / "missing.png";
  const CliResult result = RunAsrkit({"import-image", archive_, "2", image});
  EXPECT_EQ(result.exit_code, 1);
  // Only the prefix and the path are pinned. The rest of the line is not checked.
  EXPECT_EQ(result.err.rfind("asrkit: Cannot open", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(image), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(archive_), original_);
  EXPECT_FALSE(fs::exists(archive_ + ".backup"));
}

// The bytes import-image writes, hashed: the Linux and the Windows build
// (under Wine) must both give this number, so a texture made on one is the
// texture made on the other. One picture per encoder: DXT1 with 1-bit alpha
// (our own blocks and stb_dxt's), DXT3 (our alpha), and masks from a picture
// scaled by --resize.
TEST(ImportImageSameBytesTest, LinuxAndWindowsWriteTheseBytes) {
  // Has no fixture: it builds its own three-chunk archive, one texture for each encoder the hash
  // must cover.
  TempDir dir;
  const auto layout = [](const char* four_cc, std::uint32_t width, std::uint32_t height,
                         std::uint32_t mips) {
    return DdsLayout{.width = width,
                     .height = height,
                     .mips = mips,
                     .pixel_flags = kDdpfFourCc,
                     .four_cc = four_cc};
  };
  WriteFile(
      dir / "level.asr",
      Archive({ResourceChunk("tex\\a.tga", Texture(layout("DXT1", 64, 32, 7))),
               ResourceChunk("tex\\b.tga", Texture(layout("DXT3", 32, 16, 6))),
               ResourceChunk("tex\\c.tga", Texture({.width = 16,
                                                    .height = 16,
                                                    .mips = 5,
                                                    .bit_count = 16,
                                                    .masks = {0xF800, 0x07E0, 0x001F, 0}}))}));
  const auto picture = [&](const std::string& name, const RgbaImage& image) {
    WriteFile(dir / name, preview::EncodePng(image).bytes);
    return dir / name;
  };
  const std::string out = dir / "out.asr";
  // The first command writes out.asr with -o, and the next two edit out.asr in place. Each step
  // therefore reads the one before it, and the hash depends on this order.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"import-image", dir / "level.asr", "1",
            picture("a.png", FlatColoursWithHardAlpha(64, 32)), "-o", out},
           {"import-image", out, "2", picture("b.png", GradientWithNoise(32, 16, true, 21))},
           {"import-image", "--resize", out, "3",
            picture("c.png", GradientWithNoise(40, 24, false, 22))}}) {
    const CliResult result = RunAsrkit(args);
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }
  // 64-bit FNV-1a over every byte of out.asr. It starts from the standard offset basis and
  // multiplies by the standard prime after each XOR.
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  for (const std::uint8_t byte : ReadFile(out)) hash = (hash ^ byte) * 0x100000001B3ull;
  // Any change in the bytes of any of the three encodings changes this value. The actual hash is
  // printed in hex so it can be compared against the constant.
  EXPECT_EQ(hash, 0x90488597A6004880ull) << std::hex << hash;
}

}  // namespace
}  // namespace asrkit::testing
