// unpack --png and pack: a PNG beside each texture that pack can encode back,
// taken in place of its DDS file once edited (as import-image would take
// it), and no change at all from a PNG that was not edited.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "archive_builder.h"
#include "asrkit_runner.h"
#include "dds_builder.h"
#include "dds_decode.h"
#include "dds_encode.h"
#include "image_file.h"
#include "image_fixtures.h"
#include "png_write.h"

namespace asrkit::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Seven levels is the full chain for a width of 64: 64, 32, 16, 8, 4, 2, 1. The top level is 64 x
// 32, the size the edit and refusal cases measure their pictures against.
constexpr DdsLayout kDxt5{
    .width = 64, .height = 32, .mips = 7, .pixel_flags = kDdpfFourCc, .four_cc = "DXT5"};
// One level, 4 bytes a pixel, with red in bits 16-23, green in 8-15, blue in 0-7 and alpha in
// 24-31 (the case named "A8R8G8B8" below).
constexpr DdsLayout kArgb{.width = 16,
                          .height = 8,
                          .mips = 1,
                          .pixel_flags = kDdpfRgb | kDdpfAlphaPixels,
                          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};

// A texture of the layout holding a picture, as a game's would.
Bytes Texture(const DdsLayout& layout, std::uint32_t seed) {
  // The zero-filled payload only gives EncodeTextureLike a texture of the layout to encode the
  // gradient under. The product is taken in std::size_t: for kDxt5, 64 * 32 * 4 = 8192 bytes. The
  // seed gives each texture a different picture.
  const Bytes empty = DdsPayload(layout, Bytes(std::size_t{layout.width} * layout.height * 4));
  return preview::EncodeTextureLike(empty,
                                    GradientWithNoise(layout.width, layout.height, true, seed))
      .bytes;
}

// Only the encoded bytes are kept; the status of the encoding is not looked at.
Bytes PngOf(const RgbaImage& image) { return preview::EncodePng(image).bytes; }

class UnpackPngTest : public ::testing::Test {
 public:
  // Also for the refusal table's preparations.
  CliResult Unpack(bool png = true) {
    // folder_ is dir_/"out", the same folder In() resolves against.
    std::vector<std::string> args = {"unpack", archive_, folder_};
    if (png) args.push_back("--png");
    return RunAsrkit(args);
  }
  // The refusal tests check that packed_ is never created, so a failed pack must not leave it
  // behind.
  CliResult Pack() { return RunAsrkit({"pack", folder_, "-o", packed_}); }
  // In("") names the unpacked folder itself, which the DdsMissingAndNoLayoutRecorded case removes
  // whole.
  std::string In(const std::string& relative) const { return dir_ / ("out/" + relative); }

  // `relative`'s time a minute after `other`'s, as an editor's save would leave it.
  void MakeNewer(const std::string& relative, const std::string& other) {
    // The time is set rather than waited for. A full minute ahead keeps the two times from coming
    // out equal under coarse timestamp resolution.
    fs::last_write_time(PathOf(In(relative)),
                        fs::last_write_time(PathOf(In(other))) + std::chrono::minutes(1));
  }

 protected:
  // chunks_ and the paths are member initialisers, so they are ready before SetUp writes the
  // archive.
  void SetUp() override { WriteFile(archive_, Archive(chunks_)); }

  // What import-image makes of `picture` in place of chunk `number` of the archive.
  Bytes Imported(const std::string& number, const std::string& picture) {
    // A separate output file leaves archive_ as it is, so a test can still compare against the
    // original bytes afterwards.
    const std::string imported = dir_ / "imported.asr";
    const CliResult result = RunAsrkit({"import-image", archive_, number, picture, "-o", imported});
    // EXPECT rather than ASSERT, since an ASSERT cannot return from a function that returns a
    // value.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return ReadFile(imported);
  }

  // Five chunks: manifest indices 0 to 4, chunk numbers 1 to 5 for import-image. wall (DXT5) and
  // sky (ARGB) get PNGs. normals (ATI2) is refused with a line, and the wave sound gets none. TXST
  // is the one chunk file and the four resource chunks are the payload files.
  std::vector<Bytes> chunks_{
      ResourceChunk("tex\\wall.tga", Texture(kDxt5, 3), ToBytes("g")),
      PlainChunk("TXST", 16),
      ResourceChunk("tex\\sky.tga", Texture(kArgb, 4)),
      ResourceChunk(
          "tex\\normals.tga",
          DdsPayload({.width = 8, .height = 8, .pixel_flags = kDdpfFourCc, .four_cc = "ATI2"},
                     Bytes(64, 0x33))),
      ResourceChunk("snd\\step.wav", Payload("RIFF", 40)),
  };
  // Must stay declared before the paths below: members are initialised in declaration order, and
  // archive_, folder_ and packed_ are built from dir_.
  TempDir dir_;
  std::string archive_ = dir_ / "level.asr";
  std::string folder_ = dir_ / "out";
  std::string packed_ = dir_ / "packed.asr";
};

TEST_F(UnpackPngTest, WritesAPngBesideEachTextureItCanEncodeBack) {
  const CliResult result = Unpack();
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "No PNG for tex/normals.dds: cannot encode ATI2 textures\n"
            "Unpacked 5 chunks into " +
                folder_ + ": 4 payload files, 1 chunk files, 2 PNG files\n");
  EXPECT_FALSE(fs::exists(PathOf(In("tex/normals.png"))));
  EXPECT_FALSE(fs::exists(PathOf(In("snd/step.png"))));

  const Bytes text = ReadFile(In("asrkit-manifest.json"));
  const Json manifest = Json::parse(text.begin(), text.end());
  // Each PNG file is paired with its manifest index: wall is chunk 0, sky is chunk 2, with TXST
  // between them at 1.
  for (const auto& [file, index] : {std::pair{"tex/wall", 0}, std::pair{"tex/sky", 2}}) {
    SCOPED_TRACE(file);
    // The PNG holds the texture's top level exactly.
    const Bytes dds = ReadFile(In(std::string(file) + ".dds"));
    // DecodeDds gives the top level, the one the PNG must match pixel for pixel.
    const auto top = preview::DecodeDds(dds);
    const std::string png = In(std::string(file) + ".png");
    const auto picture = preview::LoadImageFile(png);
    ASSERT_TRUE(picture.status.ok()) << picture.status.message();
    EXPECT_EQ(picture.image.width, top.image.width);
    EXPECT_EQ(picture.image.height, top.image.height);
    // PNG is lossless, so the pixels must compare equal exactly, with no tolerance.
    EXPECT_TRUE(picture.image.pixels == top.image.pixels);
    // The manifest records it, and the layout to encode it under.
    const Json& entry = manifest["chunks"][index];
    // png_size is the byte size of the PNG as written.
    EXPECT_EQ(entry["png_size"], ReadFile(png).size());
    std::string header;
    // The first 128 bytes, the 4-byte "DDS " magic and the 124-byte header, become lowercase hex,
    // high nibble first, two characters a byte. A byte 0x44 becomes "44", for 256 characters in
    // all.
    for (std::size_t i = 0; i < 128; ++i) {
      static constexpr char kDigits[] = "0123456789abcdef";
      header += kDigits[dds[i] >> 4];
      header += kDigits[dds[i] & 15];
    }
    EXPECT_EQ(entry["dds_header"], header);
  }
  // normals (index 3) and the sound (index 4) have no PNG, so their entries carry no png_size.
  EXPECT_FALSE(manifest["chunks"][3].contains("png_size"));
  EXPECT_FALSE(manifest["chunks"][4].contains("png_size"));
}

// Pictures that were not edited change nothing, even when a copy or a
// checkout has made them newer than the textures beside them.
TEST_F(UnpackPngTest, UneditedPngsPackToTheSameBytes) {
  // Packing straight after unpacking must change nothing and give the original archive byte for
  // byte.
  ASSERT_EQ(Unpack().exit_code, 0);
  CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_EQ(packed.out, "Packed 5 chunks (0 changed) into " + packed_ + "\n");
  EXPECT_TRUE(ReadFile(packed_) == ReadFile(archive_));

  // Being newer than its DDS is not enough for a PNG to count as edited: its contents are still
  // the ones unpack wrote.
  MakeNewer("tex/wall.png", "tex/wall.dds");
  MakeNewer("tex/sky.png", "tex/sky.dds");
  packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_EQ(packed.out, "Packed 5 chunks (0 changed) into " + packed_ + "\n");
  EXPECT_TRUE(ReadFile(packed_) == ReadFile(archive_));
}

// number is the 1-based chunk number import-image takes: wall is the first chunk and sky the
// third.
struct EditCase {
  const char* name;
  std::string file;    // without extension
  std::string number;  // the chunk, for import-image
  DdsLayout layout;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class PngEditTest : public UnpackPngTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(PngEditTest, AnEditedPngIsEncodedAsImportImageEncodesIt) {
  const EditCase& c = GetParam();
  ASSERT_EQ(Unpack().exit_code, 0);
  const std::string png = In(c.file + ".png");
  // A different picture (seed 9, other flag) of the texture's own size. It is made newer so that
  // pack takes it in place of the DDS.
  WriteFile(png, PngOf(GradientWithNoise(c.layout.width, c.layout.height, false, 9)));
  MakeNewer(c.file + ".png", c.file + ".dds");
  const CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_EQ(packed.out,
            "Changed: " + c.file + ".png\nPacked 5 chunks (1 changed) into " + packed_ + "\n");
  // Pack must encode the edited PNG exactly as import-image encodes the same file into the
  // original archive.
  EXPECT_TRUE(ReadFile(packed_) == Imported(c.number, png));
}

TEST_P(PngEditTest, AMissingDdsIsMadeFromItsPng) {
  const EditCase& c = GetParam();
  ASSERT_EQ(Unpack().exit_code, 0);
  // With its DDS gone, the texture can only come from the PNG and the layout the manifest
  // recorded. The DdsMissingAndNoLayoutRecorded refusal covers the case without a recorded layout.
  fs::remove(PathOf(In(c.file + ".dds")));
  const CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  // Only the first output line is checked here; the archive's bytes carry the rest.
  EXPECT_EQ(Lines(packed.out).front(), "Changed: " + c.file + ".png");
  EXPECT_TRUE(ReadFile(packed_) == Imported(c.number, In(c.file + ".png")));
}

// The lambda turns each case's name into the test's suffix, for example
// PngEditTest.AMissingDdsIsMadeFromItsPng/Dxt5.
INSTANTIATE_TEST_SUITE_P(Textures, PngEditTest,
                         ::testing::Values(EditCase{"Dxt5", "tex/wall", "1", kDxt5},
                                           EditCase{"A8R8G8B8", "tex/sky", "3", kArgb}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnpackPngTest, ADdsNewerThanItsEditedPngWins) {
  ASSERT_EQ(Unpack().exit_code, 0);
  // An edited picture of the right size (64 x 32) that is older than its DDS once the DDS is made
  // newer. Pack keeps the DDS, so nothing changes.
  WriteFile(In("tex/wall.png"), PngOf(GradientWithNoise(64, 32, false, 9)));
  MakeNewer("tex/wall.dds", "tex/wall.png");
  const CliResult packed = Pack();
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_EQ(packed.out, "Packed 5 chunks (0 changed) into " + packed_ + "\n");
  EXPECT_TRUE(ReadFile(packed_) == ReadFile(archive_));
}

// Each refusal: status 1, the reason on stderr, no archive written.
struct PngRefusal {
  // Also the test-name suffix, through the instantiation's lambda.
  const char* name;
  std::function<void(UnpackPngTest&)> prepare;  // after unpack --png
  std::string says;                             // OUT stands for the folder
};

void PrintTo(const PngRefusal& c, std::ostream* os) { *os << c.name; }

class PngRefusalTest : public UnpackPngTest, public ::testing::WithParamInterface<PngRefusal> {};

// The checks take place after a successful unpack --png followed by the case's preparation.
TEST_P(PngRefusalTest, SaysWhyAndWritesNothing) {
  ASSERT_EQ(Unpack().exit_code, 0);
  GetParam().prepare(*this);
  const CliResult packed = Pack();
  // Status 1, not the 2 of bad usage: the arguments are fine and the folder's contents are
  // refused.
  EXPECT_EQ(packed.exit_code, 1);
  EXPECT_EQ(packed.out, "");
  std::string says = GetParam().says;
  // Each expected message holds "OUT" exactly once; only the first occurrence is replaced.
  says.replace(says.find("OUT"), 3, folder_);
  // NativePath is applied to the whole expected text, whose only slashes belong to the path, so
  // the match also holds with Windows separators.
  EXPECT_NE(packed.err.find(NativePath(says)), std::string::npos) << packed.err;
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PngRefusalTest,
    ::testing::Values(
        PngRefusal{"OtherSize",
                   [](UnpackPngTest& t) {
                     // 48 pixels wide against the texture's 64; the height, 32, matches.
                     WriteFile(t.In("tex/wall.png"), PngOf(GradientWithNoise(48, 32)));
                     t.MakeNewer("tex/wall.png", "tex/wall.dds");
                   },
                   "OUT/tex/wall.png: the image is 48 x 32 pixels, the texture 64 x 32"},
        PngRefusal{"NotAPicture",
                   [](UnpackPngTest& t) {
                     // Plain text under a .png name, made newer so that pack tries to decode it.
                     WriteFile(t.In("tex/wall.png"), ToBytes("not a picture"));
                     t.MakeNewer("tex/wall.png", "tex/wall.dds");
                   },
                   "Cannot decode the image (Image not of any known type, or corrupt): "
                   "OUT/tex/wall.png"},
        PngRefusal{"DdsMissingAndNoLayoutRecorded",
                   [](UnpackPngTest& t) {
                     // The PNG, in a folder unpacked again without --png,
                     // whose manifest records no layout.
                     const Bytes png = ReadFile(t.In("tex/wall.png"));
                     // The folder is emptied and unpacked again without --png, so its manifest has
                     // no layout. The saved PNG is then put back and the DDS removed, leaving
                     // nothing to take the layout from.
                     fs::remove_all(PathOf(t.In("")));
                     ASSERT_EQ(t.Unpack(false).exit_code, 0);
                     WriteFile(t.In("tex/wall.png"), png);
                     fs::remove(PathOf(t.In("tex/wall.dds")));
                   },
                   "OUT/tex/wall.dds: that file is missing and the manifest does not record "
                   "the texture's layout (unpack --png records it)"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// The link's target is a valid 64 x 32 PNG outside the folder, so the refusal can only come from
// the path being a link.
TEST_F(UnpackPngTest, APngThatIsALinkIsRefused) {
  ASSERT_EQ(Unpack().exit_code, 0);
  const std::string outside = dir_ / "outside.png";
  WriteFile(outside, PngOf(GradientWithNoise(64, 32)));
  fs::remove(PathOf(In("tex/wall.png")));
  fs::create_symlink(PathOf(outside), PathOf(In("tex/wall.png")));
  const CliResult packed = Pack();
  EXPECT_EQ(packed.exit_code, 1);
  EXPECT_NE(packed.err.find("a link, which is not followed"), std::string::npos) << packed.err;
  EXPECT_FALSE(fs::exists(PathOf(packed_)));
}
#endif

}  // namespace
}  // namespace asrkit::testing
