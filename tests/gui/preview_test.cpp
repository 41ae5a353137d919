// The preview behind the Edit button: what it shows for textures, sounds and
// other chunks, its silence outside the chunk rows, and that it changes
// nothing and keeps working from its own copy.
#include <cstdlib>

#include "../media/dds_builder.h"
#include "../media/wav_builder.h"
#include "preview/PcmStream.h"
#include "preview/PreviewWindow.h"
#include "preview_fixture.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/PaintBox.h"
#include "toolkit/SoundPlayer.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::DdsPayload;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;
using asrkit::testing::Wav;
using gui_preview::PreviewWindow;
using toolkit::TRgba;
namespace dds = asrkit::testing;
namespace ui = toolkit::testing;

constexpr TRgba kRed{0xFF, 0, 0, 0xFF};

// The lines of `text`.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(text.substr(from, end - from));
  }
  lines.push_back(text.substr(from));
  return lines;
}

// A 16 x 8 A8R8G8B8 texture: the left half opaque red, the right half clear.
Bytes HalfClearTexture() {
  Bytes pixels;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool red = x < 8;
      for (std::uint8_t b : {0x00, 0x00, red ? 0xFF : 0x00, red ? 0xFF : 0x00}) pixels.push_back(b);
    }
  }
  return DdsPayload({.width = 16,
                     .height = 8,
                     .pixel_flags = dds::kDdpfRgb | dds::kDdpfAlphaPixels,
                     .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                    pixels);
}

// Two channels, four frames: a rising left and a falling right channel.
Bytes StereoSound() {
  return Wav({.channels = 2, .rate = 8000}, {-16000, 16000, 0, 8000, 8000, 0, 16000, -16000});
}

// ---------------------------------------------------------------------------
// Which view each kind of chunk gets, with its facts and error lines.

struct ShowCase {
  const char* name;
  Bytes chunk;
  const char* view;  // the object name of the widget that shows the chunk
  const char* facts;
  bool error;         // an "Error: " line above the view
  const char* info4;  // the info line after "Size: ...", or "" when there is none
};

void PrintTo(const ShowCase& c, std::ostream* out) { *out << c.name; }

Bytes BadResource() {
  Bytes chunk = ResourceChunk("bad.tga", Payload("DDS ", 8));
  chunk[25] = 0x10;  // payload size far beyond the chunk
  return chunk;
}

const ShowCase kShowCases[] = {
    {"Dxt5Texture", ResourceChunk("tex\\rock.tga", dds::SmallDxt5()), "PreviewImage",
     "Texture: 8 x 8, DXT5, 1 mip level", false, "Resource name: tex\\rock.tga"},
    {"Bc7TextureIsNotDecoded",
     ResourceChunk("tex\\bc7.tga",
                   DdsPayload({.width = 4, .height = 4, .dxgi = 98}, Bytes(16, 0x55))),
     "PreviewHex", "Texture: 4 x 4, DX10 BC7_UNORM, 1 mip level", true,
     "Resource name: tex\\bc7.tga"},
    {"TextureShorterThanItsHeaderSays",
     ResourceChunk(
         "tex\\cut.tga",
         DdsPayload({.width = 64, .height = 64, .pixel_flags = dds::kDdpfFourCc, .four_cc = "DXT1"},
                    Bytes(100, 0x11))),
     "PreviewHex", "Texture: 64 x 64, DXT1, 1 mip level", true, "Resource name: tex\\cut.tga"},
    {"Sound", ResourceChunk("snd\\boom.wav", StereoSound()), "PreviewWaveform",
     "Sound: 2 channels, 8000 Hz, 16 bits, 4 frames, 0.001 s", false,
     "Resource name: snd\\boom.wav"},
    {"SoundWithoutData", ResourceChunk("snd\\empty.wav", Wav({.with_data = false}, {})),
     "PreviewHex", "Sound: 1 channel, 8000 Hz, 16 bits, 0 frames, 0.000 s", true,
     "Resource name: snd\\empty.wav"},
    {"SoundCutShort",
     ResourceChunk("snd\\cut.wav", Wav({.data_size = 1000}, {100, -100, 200, -200})),
     "PreviewWaveform", "Sound: 1 channel, 8000 Hz, 16 bits, 4 frames, 0.001 s", true,
     "Resource name: snd\\cut.wav"},
    {"OtherPayload", ResourceChunk("misc\\table.dat", Payload("ABCD", 40)), "PreviewHex", "", false,
     "Resource name: misc\\table.dat"},
    {"PlainChunk", PlainChunk("WXYZ", 24), "PreviewHex", "", false, ""},
    {"ResourceOutOfShape", BadResource(), "PreviewHex", "", false, "Resource name: bad.tga"},
};

class PreviewShowTest : public PreviewTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(PreviewShowTest, ShowsTheChunkAndChangesNothing) {
  const ShowCase& c = GetParam();
  OpenArchive({PlainChunk("HEAD", 12), c.chunk});
  const auto row = Row(2);
  PreviewWindow* window = Preview(2);
  ASSERT_NE(window, nullptr);

  for (const char* view : {"PreviewImage", "PreviewWaveform", "PreviewHex"}) {
    EXPECT_EQ(window->FindComponent(view) != nullptr, std::string_view(view) == c.view) << view;
  }
  EXPECT_EQ(Text(window, "PreviewFacts"), c.facts);
  const std::string error = Text(window, "PreviewError");
  EXPECT_EQ(error.starts_with("Error: "), c.error) << error;

  const std::vector<std::string> info = Split(Text(window, "PreviewInfo"));
  ASSERT_GE(info.size(), 4U);
  EXPECT_EQ(info[0], "Chunk 2 of 2");
  EXPECT_EQ(info[3], "Size: " + std::to_string(c.chunk.size()) + " bytes");
  EXPECT_EQ(info.size() > 4 ? info[4] : std::string(), c.info4);
  // Whatever the view could not show, the info names it.
  if (c.error) {
    EXPECT_NE(std::find(info.begin(), info.end(), error), info.end()) << error;
  }

  EXPECT_FALSE(ui::ModalShown());
  EXPECT_EQ(LogCount(), start);
  EXPECT_EQ(Row(2), row);
  EXPECT_EQ(form->Tabela->Row(), 2);
}

INSTANTIATE_TEST_SUITE_P(Chunks, PreviewShowTest, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST_F(PreviewTest, TextureWithItsAlphaOverTheCheckerboard) {
  OpenArchive({ResourceChunk("tex\\half.tga", HalfClearTexture())});
  PreviewWindow* window = Preview(1);
  ASSERT_NE(window, nullptr);
  auto* image = Find<TImageView>(window, "PreviewImage");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Picture().Width, 16);
  EXPECT_EQ(image->Picture().Height, 8);
  EXPECT_EQ(Text(window, "PreviewFacts"), "Texture: 16 x 8, A8R8G8B8, 1 mip level");

  const auto scale = static_cast<int>(image->Scale());
  ASSERT_GE(scale, 1);
  const toolkit::TPicture shown = ui::GrabPicture(*image);
  const auto at = [scale](int texel) { return texel * scale + scale / 2; };
  EXPECT_EQ(shown.Pixel(at(3), at(3)), kRed);
  EXPECT_EQ(shown.Pixel(at(12), at(3)), TImageView::CheckerColor(at(12), at(3)));
  EXPECT_NE(TImageView::CheckerColor(at(12), at(3)), TImageView::CheckerColor(at(12) + 8, at(3)));
}

// ---------------------------------------------------------------------------
// Where the window opens: the main window is moved so that the screen has
// room on its right, only on its left, or on neither side.

enum class Side { kRight, kLeft, kCentred };

struct PlaceCase {
  const char* name;
  Side side;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class PlacementTest : public PreviewTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlacementTest, OpensBesideTheMainWindowWhereThereIsRoom) {
  const PlaceCase& c = GetParam();
  OpenArchive({PlainChunk("WXYZ", 24)});
  const toolkit::TRect room = form->WorkArea();
  const int owner_width = form->FrameRect().Width();
  const int width = PreviewWindow::kWidth;
  ASSERT_GE(room.Width(), width + 40) << "a screen too small for the cases";
  int x = 0;
  switch (c.side) {
    case Side::kRight:  // most of the main window past the screen's left edge
      x = room.Left + 40 - owner_width;
      break;
    case Side::kLeft:  // most of it past the right edge
      x = room.Right - 1 - 40;
      break;
    case Side::kCentred:
      if (room.Width() >= owner_width + 2 * (width + 8)) GTEST_SKIP() << "room on a side anyway";
      x = room.Left + (room.Width() - owner_width) / 2;
      break;
  }
  form->MoveFrameTo({x, room.Top + 10});
  const toolkit::TRect owner = form->FrameRect();
  ASSERT_EQ(owner.Left, x);

  PreviewWindow* window = Preview(1);
  ASSERT_NE(window, nullptr);
  const toolkit::TRect placed = window->FrameRect();
  switch (c.side) {
    case Side::kRight:
      EXPECT_EQ(placed.Left, owner.Right + 8);
      EXPECT_EQ(placed.Top, owner.Top);
      break;
    case Side::kLeft:
      EXPECT_EQ(placed.Right + 8, owner.Left);
      EXPECT_EQ(placed.Top, owner.Top);
      break;
    case Side::kCentred:
      EXPECT_LE(std::abs(placed.CenterPoint().X - owner.CenterPoint().X), 1)
          << placed.CenterPoint().X << " against " << owner.CenterPoint().X;
      break;
  }
  EXPECT_TRUE(room.Contains(placed)) << "on the screen: " << placed.Left << "," << placed.Top << " "
                                     << placed.Width() << " x " << placed.Height();
}

const PlaceCase kPlaceCases[] = {
    {"RoomOnTheRight", Side::kRight},
    {"RoomOnlyOnTheLeft", Side::kLeft},
    {"RoomOnNeitherSide", Side::kCentred},
};

INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST_F(PreviewTest, EscapeClosesThePreviewAndLeavesTheMainWindow) {
  OpenArchive({ResourceChunk("tex\\half.tga", HalfClearTexture()), PlainChunk("WXYZ", 24)});
  for (int row : {1, 2}) {
    PreviewWindow* window = Preview(row);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ui::Activate(*window));
    TWinControl* focus = ui::FocusedControl();
    ASSERT_NE(focus, nullptr);
    ASSERT_EQ(focus->ParentForm(), window);
    ui::PressKey(toolkit::Key::kEscape);
    ui::ProcessEvents();
    EXPECT_TRUE(Previews().empty()) << "row " << row;
  }
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(LogCount(), start);
}

TEST_F(PreviewTest, SoundShowsItsFactsAndOneBandPerChannel) {
  OpenArchive({ResourceChunk("snd\\boom.wav", StereoSound())});
  PreviewWindow* window = Preview(1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window, "PreviewFacts"), "Sound: 2 channels, 8000 Hz, 16 bits, 4 frames, 0.001 s");
  auto* waveform = Find<TPaintBox>(window, "PreviewWaveform");
  ASSERT_NE(waveform, nullptr);
  // Two bands: a rule between them, where the upper one ends.
  const toolkit::TPicture shown = ui::Grab(*waveform);
  ASSERT_FALSE(shown.Empty());
  EXPECT_EQ(shown.Pixel(shown.Width / 2, shown.Height / 2), (TRgba{0x50, 0x58, 0x60, 0xFF}));
  EXPECT_EQ(shown.Pixel(shown.Width / 2, 1), (TRgba{0x20, 0x24, 0x28, 0xFF}));
}

// Play and Stop exist where the window is built with sound output. Where no
// sound device can play (no sound server, as on a build machine), Play says
// so at once and Stop stays off; where one can, Stop stops.
TEST_F(PreviewTest, SoundPlayAndStopNeverHang) {
  OpenArchive({ResourceChunk("snd\\boom.wav", StereoSound())});
  PreviewWindow* window = Preview(1);
  ASSERT_NE(window, nullptr);
  auto* play = window->Find<TButton>("PreviewPlay");
  auto* stop = window->Find<TButton>("PreviewStop");
  if (!TSoundPlayer::Available()) {
    EXPECT_EQ(play, nullptr);
    EXPECT_EQ(stop, nullptr);
  } else {
    ASSERT_NE(play, nullptr);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(play->Enabled());
    EXPECT_FALSE(stop->Enabled());
    ui::Click(*play);
    const std::string status = Text(window, "PreviewStatus");
    if (status.starts_with("Cannot play: ")) {
      EXPECT_TRUE(play->Enabled());
      EXPECT_FALSE(stop->Enabled());
    } else {
      EXPECT_EQ(status, "Playing");
      EXPECT_FALSE(play->Enabled());
      ASSERT_TRUE(stop->Enabled());
      ui::Click(*stop);
      EXPECT_EQ(Text(window, "PreviewStatus"), "Stopped");
      EXPECT_TRUE(play->Enabled());
      EXPECT_FALSE(stop->Enabled());
      // Played to its end (a millisecond of sound), Play comes back by itself.
      ui::Click(*play);
      for (int waited = 0; !play->Enabled() && waited < 5000; waited += 50) ui::Wait(50);
      EXPECT_TRUE(play->Enabled());
      EXPECT_FALSE(stop->Enabled());
    }
    // Closing while it plays, or after, stops it with the window.
    CloseWindow(window);
    EXPECT_TRUE(Previews().empty());
  }
  EXPECT_EQ(LogCount(), start);
}

// What a sound output reads: the decoded samples as 16-bit PCM, in whole
// frames however small the reads, and again from the start after a rewind.
TEST(PcmStreamTest, GivesTheSamplesAs16BitPcmInWholeFrames) {
  const std::vector<std::int16_t> samples = {-16000, 16000, 0, 8000, 8000, 0, 32767, -32768};
  auto payload = std::make_shared<const std::vector<std::uint8_t>>(
      Wav({.channels = 2, .rate = 8000}, samples));
  gui_preview::PcmStream stream(payload);
  ASSERT_TRUE(stream.status().ok());
  EXPECT_EQ(stream.facts().channels, 2);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::int16_t> read;
    std::uint8_t buffer[7];  // room for one stereo frame, not two
    for (std::size_t n; (n = stream.Read(buffer)) > 0;) {
      ASSERT_EQ(n, 4U) << "one whole frame";
      for (std::size_t i = 0; i < n; i += 2) {
        read.push_back(static_cast<std::int16_t>(buffer[i] | (buffer[i + 1] << 8)));
      }
    }
    EXPECT_EQ(read, samples) << "pass " << pass;
    stream.Rewind();
  }
}

TEST_F(PreviewTest, HexViewShowsTheChunkFromItsFirstByteInAFixedFont) {
  OpenArchive({PlainChunk("WXYZ", 24), PlainChunk("LONG", 70000)});
  PreviewWindow* small = Preview(1);
  ASSERT_NE(small, nullptr);
  auto* hex = Find<TMemo>(small, "PreviewHex");
  ASSERT_NE(hex, nullptr);
  const std::vector<std::string> lines = Split(hex->Text());
  EXPECT_EQ(lines.front(),
            std::string("00000000  57 58 59 5a 18 00 00 00  01 08 0f 16 1d 24 2b 32  "
                        "WXYZ.........$+2"));
  EXPECT_EQ(lines.size(), 2U);
  EXPECT_TRUE(ui::ShownFont(*hex).FixedPitch);

  PreviewWindow* large = Preview(2);
  ASSERT_NE(large, nullptr);
  const std::vector<std::string> long_lines = Split(Text(large, "PreviewHex"));
  ASSERT_EQ(long_lines.size(), 64U * 1024 / 16 + 1);
  EXPECT_TRUE(long_lines[long_lines.size() - 2].starts_with("0000fff0  "))
      << long_lines[long_lines.size() - 2];
  EXPECT_EQ(long_lines.back(), "... 4464 more bytes not shown");
}

TEST_F(PreviewTest, EachClickOpensAnotherWindow) {
  OpenArchive({PlainChunk("WXYZ", 24), ResourceChunk("snd\\boom.wav", StereoSound())});
  PreviewWindow* first = Preview(1);
  PreviewWindow* second = Preview(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->Visible());
  EXPECT_FALSE(ui::ModalShown());
  EXPECT_EQ(first->Caption(), "Preview: chunk 1");
  EXPECT_EQ(second->Caption(), "Preview: chunk 2 - snd\\boom.wav");
  CloseWindow(first);  // closing destroys it
  EXPECT_EQ(Previews(), (std::vector<PreviewWindow*>{second}));
}

// ---------------------------------------------------------------------------
// A selected row that names no chunk: Edit returns without a window or a line.
TEST_F(PreviewTest, EditOnARowBelowTheLastChunkOpensNothing) {
  OpenArchive({PlainChunk("WXYZ", 24), PlainChunk("ABCD", 12)});
  form->Tabela->SetRowCount(form->State.ChunkCount + 3);
  form->Tabela->SetRow(form->State.ChunkCount + 2);
  const int lines = LogCount();
  ASSERT_TRUE(form->EditDataButton->Enabled());
  Click("EditDataButton");
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(LogCount(), lines);
}

// The archive shown stays open: its rows still preview their chunks.
TEST_F(PreviewTest, AfterAFailedReopenEditPreviewsTheArchiveShown) {
  OpenArchive({PlainChunk("WXYZ", 24), PlainChunk("ABCD", 12)});
  SelectRow(2);
  Open(Write("bad.asr", Bytes{'N', 'o', 't', ' ', 'a', 's', 'u', 'r', 'a'}));
  PreviewWindow* window = Preview(2);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), "Preview: chunk 2");
}

// ---------------------------------------------------------------------------

TEST_F(PreviewTest, KeepsItsOwnCopyWhenTheChunkOrTheArchiveChanges) {
  OpenArchive({ResourceChunk("tex\\half.tga", HalfClearTexture()), PlainChunk("WXYZ", 24)});
  PreviewWindow* texture = Preview(1);
  PreviewWindow* hex = Preview(2);
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(hex, nullptr);
  const std::string info = Text(texture, "PreviewInfo");
  const std::string bytes = Text(hex, "PreviewHex");

  const std::string replacement = Write("new.bin", PlainChunk("NEWC", 16));
  SelectRow(1);
  dialogs.AcceptFile("BlockFromFileDialog", replacement);
  Click("BlockFromFile");
  ASSERT_EQ(Cell(1, 1), "NEWC");
  dialogs.AnswerQuestion(toolkit::DialogButton::kDiscard);
  Open(Write("other.asr", Archive({PlainChunk("ONLY", 8)})));
  ASSERT_EQ(form->State.ChunkCount, 1);

  // Painting reads what the windows hold, never the archive they came from.
  EXPECT_FALSE(ui::Grab(*texture).Empty());
  EXPECT_FALSE(ui::Grab(*hex).Empty());
  EXPECT_EQ(Text(texture, "PreviewInfo"), info);
  EXPECT_EQ(Text(hex, "PreviewHex"), bytes);
  const toolkit::TPicture shown = ui::GrabPicture(*Find<TImageView>(texture, "PreviewImage"));
  EXPECT_EQ(shown.Pixel(3, 3), kRed);
}

}  // namespace
}  // namespace guitest
