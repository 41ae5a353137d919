// Replace from Image on the row menu: a picture the user picks, re-encoded
// as the chunk's texture, with one log line, the title marked and the step
// undoable; each refusal with the core's text and nothing changed; and the
// entry offered on texture rows only.
#include <algorithm>
#include <functional>
#include <optional>

#include "../media/dds_builder.h"
#include "dds_encode.h"
#include "image_file.h"
#include "png_write.h"
#include "preview.h"
#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace pv = asrkit::preview;
namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::DdsPayload;
using asrkit::testing::kDdpfFourCc;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;

constexpr const char* kEntry = "Replace from Image...";

// 16 x 8 in DXT5 with its five levels: 8 + 2 + 1 + 1 + 1 blocks.
Bytes Dxt5Texture() {
  // Sixteen bytes past the last level, which the new texture does not keep.
  Bytes blocks(13 * 16 + 16);
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<std::uint8_t>(i * 37);
  return DdsPayload(
      {.width = 16, .height = 8, .mips = 5, .pixel_flags = kDdpfFourCc, .four_cc = "DXT5"}, blocks);
}

// A picture of its own colour at each pixel, so that an encoding of another
// picture (or none) cannot pass for it.
pv::RgbaImage Picture(std::uint32_t width, std::uint32_t height) {
  pv::RgbaImage image{width, height, {}};
  image.pixels.resize(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 - i : i * 11);
  }
  return image;
}

class ReplaceImageTest : public WindowTest {
 public:
  std::string WritePicture(const std::string& name, const pv::RgbaImage& image) {
    return Write(name, pv::EncodePng(image).bytes);
  }
  std::string WriteBytes(const std::string& name, const Bytes& bytes) { return Write(name, bytes); }
  std::string PathOf(const std::string& name) const { return dir / name; }

 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
    archive = Write("level1.asr", Archive(chunks));
    Open(archive);
    start = LogCount();
  }

  // Chooses the entry on `row`'s menu, then answers what it asks by `script`.
  template <typename Script>
  void Choose(int row, Script script) {
    dialogs.ChooseMenuEntry(kEntry);
    script();
    ui::RightClickRow(*form->Tabela, row);
    ui::ProcessEvents();
  }
  Bytes PayloadOf(int row) const {
    const auto payload = pv::ResourcePayload(form->State, row - 1);
    return Bytes(payload.begin(), payload.end());
  }
  Bytes ChunkOf(int row) const {
    const auto bytes = asrkit::ChunkBytes(form->State, row - 1);
    return Bytes(bytes.begin(), bytes.end());
  }
  std::string Title() const { return form->Caption(); }

  const std::vector<Bytes> chunks = {
      ResourceChunk("tex\\wall.tga", Dxt5Texture()),
      ResourceChunk("snd\\step.wav", Payload("RIFF", 40)),
      PlainChunk("WXYZ", 20),
      ResourceChunk("tex\\cut.tga", Payload("DDS ", 32)),
      ResourceChunk("tex\\modern.tga",
                    DdsPayload({.width = 4, .height = 4, .dxgi = 98}, Bytes(16, 0))),
  };
  std::string archive;
  int start = 0;
};

// What the user picks and answers, and what the window must make of it.
struct ReplaceCase {
  const char* name;
  std::function<std::string(ReplaceImageTest&, ScriptedDialogs&)> script;  // the file picked
  // The picture that ends up as the texture, scaled when `resize`; none for a refusal.
  std::optional<pv::RgbaImage> encoded;
  bool resize = false;
  // The log line of a refusal, from the file picked; a success logs "File loaded: ...".
  std::function<std::string(const std::string&)> refusal;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class ReplaceCaseTest : public ReplaceImageTest,
                        public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceCaseTest, ReplacesOrChangesNothing) {
  const ReplaceCase& c = GetParam();
  const Bytes original = ChunkOf(1);
  std::string path;
  Choose(1, [&] { path = c.script(*this, dialogs); });

  const toolkit::DialogRequest* asked = nullptr;
  for (const toolkit::DialogRequest& r : dialogs.Asked()) {
    if (r.name == "ReplaceImageDialog") asked = &r;
  }
  ASSERT_NE(asked, nullptr) << "no file dialog";
  EXPECT_EQ(asked->filter, "Images (*.png;*.tga;*.bmp)|*.png;*.tga;*.bmp|All files (*.*)|*.*");

  if (c.encoded) {
    const pv::EncodedTexture expected =
        pv::EncodeTextureLike(Dxt5Texture(), *c.encoded, {.resize = c.resize});
    ASSERT_TRUE(expected.status.ok()) << expected.status.message();
    EXPECT_EQ(PayloadOf(1), expected.bytes);
    EXPECT_EQ(LogFrom(start), Lines{"File loaded: 1: " + Shown(path)});
    EXPECT_EQ(Title(), "*" + Shown(archive));
    EXPECT_EQ(Cell(4, 1), std::to_string(ChunkOf(1).size()));
  } else {
    EXPECT_EQ(ChunkOf(1), original);
    EXPECT_EQ(LogFrom(start), c.refusal ? Lines{Shown(c.refusal(path))} : Lines{});
    EXPECT_EQ(Title(), Shown(archive)) << "nothing to save";
    Key('Z', toolkit::ssCtrl);
    EXPECT_EQ(ChunkOf(1), original) << "nothing to undo";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceCaseTest,
    ::testing::Values(
        ReplaceCase{"SameSize",
                    [](ReplaceImageTest& t, ScriptedDialogs& d) {
                      const std::string png = t.WritePicture("new.png", Picture(16, 8));
                      d.AcceptFile("ReplaceImageDialog", png);
                      return png;
                    },
                    Picture(16, 8)},
        ReplaceCase{"OtherSizeScaled",
                    [](ReplaceImageTest& t, ScriptedDialogs& d) {
                      const std::string png = t.WritePicture("small.png", Picture(8, 8));
                      d.AcceptFile("ReplaceImageDialog", png);
                      d.AnswerBox(true);
                      return png;
                    },
                    Picture(8, 8), true},
        ReplaceCase{"OtherSizeNotScaled",
                    [](ReplaceImageTest& t, ScriptedDialogs& d) {
                      const std::string png = t.WritePicture("small.png", Picture(8, 8));
                      d.AcceptFile("ReplaceImageDialog", png);
                      d.AnswerBox(false);
                      return png;
                    },
                    std::nullopt, false,
                    [](const std::string&) {
                      return std::string("Chunk 1: the image is 8 x 8 pixels, the texture 16 x 8");
                    }},
        ReplaceCase{
            "NotAPicture",
            [](ReplaceImageTest& t, ScriptedDialogs& d) {
              const std::string path = t.WriteBytes("notes.png", Payload("TEXT", 40));
              d.AcceptFile("ReplaceImageDialog", path);
              return path;
            },
            std::nullopt, false,
            [](const std::string& path) { return pv::LoadImageFile(path).status.message(); }},
        ReplaceCase{
            "NoSuchFile",
            [](ReplaceImageTest& t, ScriptedDialogs& d) {
              const std::string path = t.PathOf("gone.png");
              d.AcceptFile("ReplaceImageDialog", path);
              return path;
            },
            std::nullopt, false,
            [](const std::string& path) { return pv::LoadImageFile(path).status.message(); }},
        ReplaceCase{"Cancelled",
                    [](ReplaceImageTest&, ScriptedDialogs& d) {
                      d.CancelFile("ReplaceImageDialog");
                      return std::string();
                    },
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplaceImageTest, TheScaleQuestionSaysBothSizes) {
  const std::string png = WritePicture("small.png", Picture(8, 8));
  Choose(1, [&] {
    dialogs.AcceptFile("ReplaceImageDialog", png);
    dialogs.AnswerBox(false);
  });
  ASSERT_EQ(dialogs.Asked().back().kind, toolkit::DialogKind::kOkCancel);
  EXPECT_EQ(dialogs.Asked().back().text,
            "Chunk 1: the image is 8 x 8 pixels, the texture 16 x 8. Scale the image to the "
            "texture's size?");
  EXPECT_EQ(dialogs.Asked().back().caption, "Replace from Image");
}

TEST_F(ReplaceImageTest, UndoBringsTheOldTextureBackAndRedoTheNewOne) {
  const Bytes original = ChunkOf(1);
  const std::string png = WritePicture("new.png", Picture(16, 8));
  Choose(1, [&] { dialogs.AcceptFile("ReplaceImageDialog", png); });
  const Bytes replaced = ChunkOf(1);
  ASSERT_NE(replaced, original);

  Key('Z', toolkit::ssCtrl);
  EXPECT_EQ(ChunkOf(1), original);
  EXPECT_EQ(Log().back(), "Undone: texture of chunk 1 loaded from " + Shown(png));
  EXPECT_EQ(Title(), Shown(archive));

  Key('Y', toolkit::ssCtrl);
  EXPECT_EQ(ChunkOf(1), replaced);
  EXPECT_EQ(Log().back(), "Redone: texture of chunk 1 loaded from " + Shown(png));
  EXPECT_EQ(Title(), "*" + Shown(archive));

  // Saved, the archive holds the new texture and the other chunks as they were.
  const std::string saved = dir / "saved.asr";
  dialogs.AnswerBox(true);
  dialogs.AcceptFile("SaveFileDialog", saved);
  Click("SaveButton");
  EXPECT_EQ(asrkit::testing::ReadFile(saved),
            Archive({replaced, chunks[1], chunks[2], chunks[3], chunks[4]}));
}

TEST_F(ReplaceImageTest, IsOfferedForTexturesItCanEncodeOnly) {
  // Rows: the DXT5 texture, a sound, a plain chunk, a "DDS " payload without
  // a whole header, and a BC7 texture behind a DX10 header.
  const std::vector<bool> offered = {true, false, false, false, false};
  for (int row = 1; row <= static_cast<int>(offered.size()); ++row) {
    dialogs.ChooseMenuEntry("");
    ui::RightClickRow(*form->Tabela, row);
    const toolkit::DialogRequest* menu = dialogs.LastMenu();
    ASSERT_NE(menu, nullptr);
    const auto entry =
        std::find_if(menu->menu.begin(), menu->menu.end(),
                     [](const toolkit::MenuEntry& e) { return e.caption == kEntry; });
    ASSERT_NE(entry, menu->menu.end()) << "row " << row;
    EXPECT_EQ(entry->enabled, offered[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
  EXPECT_EQ(LogCount(), start);
}

}  // namespace
}  // namespace guitest
