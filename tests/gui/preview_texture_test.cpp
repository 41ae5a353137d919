// A texture in the preview: fitted to the window with sharp texels, zoom
// steps from keys, wheel and combo box, its mip levels, its channels, and
// Save as PNG through the dialog seam.
#include <cmath>
#include <filesystem>

#include "../media/dds_builder.h"
#include "dds_decode.h"
#include "png_write.h"
#include "preview_fixture.h"
#include "toolkit/Button.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ImageView.h"

namespace guitest {
namespace {

using asrkit::testing::Bytes;
using asrkit::testing::DdsPayload;
using asrkit::testing::ResourceChunk;
using gui_preview::PreviewWindow;
using toolkit::TRgba;
namespace dds = asrkit::testing;
namespace ui = toolkit::testing;

using Rgba = TRgba;

// A8R8G8B8 texel bytes as the file stores them: blue, green, red, alpha.
void AppendTexel(Bytes& out, Rgba c) {
  // Blue goes first because each texel is a little-endian 32-bit value whose masks in Texture put
  // blue in the lowest byte and alpha in the highest.
  for (std::uint8_t byte : {c.B, c.G, c.R, c.A}) out.push_back(byte);
}

// Gives width * height texels of 4 bytes each, so Solid(8, 8, c) is 256 bytes; a zero width or
// height gives no bytes.
Bytes Solid(int width, int height, Rgba c) {
  Bytes out;
  for (int i = 0; i < width * height; ++i) AppendTexel(out, c);
  return out;
}

// An A8R8G8B8 texture of `mips` levels whose data is `levels` one after another.
Bytes Texture(std::uint32_t width, std::uint32_t height, std::uint32_t mips, const Bytes& levels) {
  // The masks and flags describe the same A8R8G8B8 layout that AppendTexel writes. The level bytes
  // are passed on as given and their count is not derived from width, height and mips here, so
  // ThreeLevels(false) can supply fewer bytes than its three levels need.
  return DdsPayload({.width = width,
                     .height = height,
                     .mips = mips,
                     .pixel_flags = dds::kDdpfRgb | dds::kDdpfAlphaPixels,
                     .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                    levels);
}

// 4 x 4 texels, each its own colour.
Rgba TexelColour(int x, int y) {
  // Red rises 60 per column and green 60 per row, so no two of the 16 texels share a colour. Blue
  // falls 30 per column. For example (3, 3) is (220, 220, 110, 255), and every channel stays
  // within 40..220.
  return {static_cast<std::uint8_t>(40 + x * 60), static_cast<std::uint8_t>(40 + y * 60),
          static_cast<std::uint8_t>(200 - x * 30), 0xFF};
}

// Rows are the outer loop, so texel (x, y) starts at byte (y * 4 + x) * 4 of the level.
Bytes FourByFour() {
  Bytes texels;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) AppendTexel(texels, TexelColour(x, y));
  }
  return Texture(4, 4, 1, texels);
}

constexpr Rgba kRed{0xFF, 0, 0, 0xFF};
constexpr Rgba kGreen{0, 0xFF, 0, 0xFF};
constexpr Rgba kBlue{0, 0, 0xFF, 0xFF};

// 8 x 8 red, 4 x 4 green, 2 x 2 blue; without the last when `whole` is false.
Bytes ThreeLevels(bool whole = true) {
  // Each level halves the one before. The whole payload is 256 + 64 + 16 = 336 level bytes;
  // without blue it is 320, while the header still claims 3 mips.
  Bytes levels = Solid(8, 8, kRed);
  const Bytes green = Solid(4, 4, kGreen);
  levels.insert(levels.end(), green.begin(), green.end());
  if (whole) {
    const Bytes blue = Solid(2, 2, kBlue);
    levels.insert(levels.end(), blue.begin(), blue.end());
  }
  return Texture(8, 8, 3, levels);
}

class TextureTest : public PreviewTest {
 protected:
  // Opens the texture as chunk 1 and its preview.
  PreviewWindow* Show(const Bytes& payload, const char* name = "tex\\rock.tga") {
    // Kept so tests can decode the same bytes themselves, as PngOfLevel does, and compare with
    // what the preview wrote.
    payload_ = payload;
    OpenArchive({ResourceChunk(name, payload)});
    PreviewWindow* window = Preview(1);
    // When no preview opens, view and zoom keep what they held before, so callers check the
    // returned window first.
    if (window != nullptr) {
      view = Find<TImageView>(window, "PreviewImage");
      zoom = Find<TComboBox>(window, "PreviewZoom");
    }
    return window;
  }

  static void PressInWindow(TForm* window, toolkit::Key key, toolkit::TShiftState shift) {
    // Activating first sends the key to this preview rather than to whichever window has focus.
    ASSERT_TRUE(ui::Activate(*window));
    ui::PressKey(key, shift);
  }

  // Chooses item `index` of `combo` with the keyboard, as a user would.
  static void ChooseWithKeys(TComboBox* combo, int index) {
    // Home puts the box on item 0 whatever it showed before, and each Down moves one item. For
    // index 2 that is Home, Down, Down; the assert confirms the box landed there.
    PressIn(*combo, toolkit::Key::kHome);
    for (int i = 0; i < index; ++i) ui::PressKey(toolkit::Key::kDown);
    ASSERT_EQ(combo->ItemIndex(), index);
  }

  // The on-screen size after scaling, unlike Picture(), which is the decoded level at its own
  // size.
  toolkit::TSize Shown() const { return view->ShownSize(); }

  Bytes payload_;
  TImageView* view = nullptr;
  TComboBox* zoom = nullptr;
};

constexpr toolkit::TShiftState kCtrl = toolkit::ssCtrl;

// ---------------------------------------------------------------------------
// Fit

TEST_F(TextureTest, FitScalesASmallTextureUpByAWholeFactorWithSharpTexels) {
  // Fit must pick a whole factor so each texel becomes an exact square. Take a room of 300 x 200:
  // s is 50 and 4 * 50 = 200 fits, while 4 * 51 = 204 exceeds 198; the two-pixel slack allows for
  // rounding of the room.
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(view, nullptr);
  const toolkit::TSize room = view->Room();
  const double scale = view->Scale();
  ASSERT_EQ(scale, std::floor(scale)) << "a whole factor";
  const int s = static_cast<int>(scale);
  ASSERT_GE(s, 8) << "a 4 x 4 texture in a window of " << room.Width << " x " << room.Height;
  EXPECT_EQ(Shown(), (toolkit::TSize{4 * s, 4 * s}));
  EXPECT_LE(4 * s, std::min(room.Width, room.Height));
  EXPECT_GT(4 * (s + 1), std::min(room.Width, room.Height) - 2) << "the largest that fits";
  EXPECT_TRUE(zoom->Text().starts_with("Fit")) << zoom->Text();

  // Each texel is an s x s square of its own colour, first to last pixel.
  const toolkit::TPicture grab = ui::GrabPicture(*view);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Samples the top-left and bottom-right pixel of each square plus one near the top middle;
      // with s = 8, texel (1, 2) is checked at (8, 16), (15, 23) and (12, 17). Any smoothing
      // across borders would change the corners.
      for (auto [px, py] : {std::pair{x * s, y * s}, std::pair{x * s + s - 1, y * s + s - 1},
                            std::pair{x * s + s / 2, y * s + 1}}) {
        EXPECT_EQ(grab.Pixel(px, py), TexelColour(x, y))
            << "texel " << x << "," << y << " at pixel " << px << "," << py;
      }
    }
  }
}

TEST_F(TextureTest, FitFollowsTheWindowAndShrinksALargeTexture) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  const double before = view->Scale();
  // The refit may come after the resize, so the loop polls in 20 ms steps until the scale grows or
  // 5 seconds pass.
  window->SetClientSize(window->ClientWidth() + 200, window->ClientHeight() + 200);
  for (int waited = 0; view->Scale() <= before && waited < 5000; waited += 20) ui::Wait(20);
  EXPECT_GT(view->Scale(), before);

  // Wider than the window: scaled down to fit, no whole factor.
  PreviewWindow* wide = Show(Texture(2048, 2, 1, Solid(2048, 2, kGreen)));
  ASSERT_NE(wide, nullptr);
  const toolkit::TSize room = view->Room();
  EXPECT_LT(view->Scale(), 1.0);
  EXPECT_LE(Shown().Width, room.Width);
  // Samples the middle of the top row, since a shrunk picture must still show its texels' colour.
  EXPECT_EQ(ui::GrabPicture(*view).Pixel(Shown().Width / 2, 0), kGreen);
}

// ---------------------------------------------------------------------------
// Zoom

TEST_F(TextureTest, ZoomStepsFromKeysWheelAndComboBox) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  const double fit = view->Scale();
  ASSERT_GE(fit, 8.0);
  // Zoom steps are powers of two. For a fit of 12, log2 is about 3.58, ceil gives 4, minus 1 gives
  // 3, so below is 8. A fit of exactly 16 gives 8 as well.
  const double below = std::exp2(std::ceil(std::log2(fit)) - 1);  // the step under the fit
  const auto side = [](double scale) { return static_cast<int>(4 * scale); };

  PressInWindow(window, toolkit::Key::kMinus, kCtrl);
  EXPECT_EQ(view->Scale(), below);
  EXPECT_EQ(Shown(), (toolkit::TSize{side(below), side(below)}));
  // With below = 8 the box reads "800%": the percentage is truncated to a whole number.
  EXPECT_EQ(zoom->Text(), std::to_string(static_cast<int>(below * 100)) + "%");
  PressInWindow(window, toolkit::Key::kMinus, kCtrl);
  EXPECT_EQ(view->Scale(), below / 2);
  PressInWindow(window, toolkit::Key::kKeypadPlus, kCtrl);
  EXPECT_EQ(view->Scale(), below);

  // Ctrl+1 goes straight to 1:1 from any zoom, and the box marks it with "(1:1)".
  PressInWindow(window, toolkit::CharKey('1'), kCtrl);
  EXPECT_EQ(view->Scale(), 1.0);
  EXPECT_EQ(Shown(), (toolkit::TSize{4, 4}));
  EXPECT_EQ(zoom->Text(), "100% (1:1)");

  // On the picture, centred in the view, and beside it in the view's corner.
  const auto on_picture = [&] { return toolkit::TPoint{view->Width() / 2, view->Height() / 2}; };
  const toolkit::TPoint beside{2, 2};
  // With Ctrl the wheel zooms one step, 1 to 2. Without Ctrl it leaves the scale alone. At (2, 2),
  // outside the centred picture, it still zooms, so the whole view takes the wheel.
  ui::Wheel(*view, on_picture(), 120, kCtrl);
  EXPECT_EQ(view->Scale(), 2.0);
  ui::Wheel(*view, on_picture(), 120);  // scrolls, does not zoom
  EXPECT_EQ(view->Scale(), 2.0);
  ui::Wheel(*view, beside, -120, kCtrl);
  EXPECT_EQ(view->Scale(), 1.0);
  // From 1, four steps reach 1/16 and the other six change nothing. 4 * 1/16 = 0.25 pixels, yet
  // the shown size stays 1 x 1.
  for (int i = 0; i < 10; ++i) ui::Wheel(*view, on_picture(), -120, kCtrl);
  EXPECT_EQ(view->Scale(), 1.0 / 16) << "stops at the smallest step";
  EXPECT_EQ(Shown(), (toolkit::TSize{1, 1}));

  int four = -1;
  for (int i = 0; i < zoom->ItemCount(); ++i) {
    if (zoom->Item(i) == "400%") four = i;
  }
  // Item 0 is the Fit entry, so "400%" must be found after it.
  ASSERT_GT(four, 0);
  ChooseWithKeys(zoom, four);
  EXPECT_EQ(view->Scale(), 4.0);
  EXPECT_EQ(Shown(), (toolkit::TSize{16, 16}));

  // Ctrl+0 returns to the fit scale and to item 0. The box then reads the fit as a whole
  // percentage, e.g. "Fit (1200%)" for a fit of 12.
  PressInWindow(window, toolkit::CharKey('0'), kCtrl);
  EXPECT_EQ(view->Scale(), fit);
  EXPECT_EQ(zoom->ItemIndex(), 0);
  EXPECT_EQ(zoom->Text(), "Fit (" + std::to_string(static_cast<int>(fit * 100)) + "%)");
}

// Every zoom key and its twin: the keypad's, and + with Shift on the main keys.
struct ZoomKey {
  const char* name;
  toolkit::Key key;
  toolkit::TShiftState shift;
  // Selects the expected scale from 1:1: 2.0 for +1, 0.5 for -1.
  int direction;  // +1 in, -1 out
};

// Lets gtest print a failing parameter by its name instead of raw bytes.
void PrintTo(const ZoomKey& k, std::ostream* out) { *out << k.name; }

class ZoomKeyTest : public TextureTest, public ::testing::WithParamInterface<ZoomKey> {};

TEST_P(ZoomKeyTest, StepsOnce) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  // Starting from 1:1 makes one step in exactly 2 and one step out exactly 0.5, whatever the fit
  // was.
  PressInWindow(window, toolkit::CharKey('1'), kCtrl);
  ASSERT_EQ(view->Scale(), 1.0);
  PressInWindow(window, GetParam().key, GetParam().shift);
  EXPECT_EQ(view->Scale(), GetParam().direction > 0 ? 2.0 : 0.5);
}

// Equals with and without Shift both zoom in, so + on the main keys works as well as =. The name
// lambda turns each case into a readable test name.
INSTANTIATE_TEST_SUITE_P(
    Texture, ZoomKeyTest,
    ::testing::Values(ZoomKey{"CtrlMinus", toolkit::Key::kMinus, kCtrl, -1},
                      ZoomKey{"CtrlKeypadMinus", toolkit::Key::kKeypadMinus, kCtrl, -1},
                      ZoomKey{"CtrlEquals", toolkit::Key::kEquals, kCtrl, 1},
                      ZoomKey{"CtrlShiftEquals", toolkit::Key::kEquals, kCtrl | toolkit::ssShift,
                              1},
                      ZoomKey{"CtrlKeypadPlus", toolkit::Key::kKeypadPlus, kCtrl, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Mip levels

TEST_F(TextureTest, LevelComboDecodesTheChosenLevel) {
  PreviewWindow* window = Show(ThreeLevels());
  ASSERT_NE(window, nullptr);
  auto* level = Find<TComboBox>(window, "PreviewLevel");
  ASSERT_NE(level, nullptr);
  // The item texts come from each level's halved size, e.g. level 1 of 8 x 8 is 4 x 4.
  std::vector<std::string> items;
  for (int i = 0; i < level->ItemCount(); ++i) items.push_back(level->Item(i));
  EXPECT_EQ(items,
            (std::vector<std::string>{"Level 0: 8 x 8", "Level 1: 4 x 4", "Level 2: 2 x 2"}));
  EXPECT_EQ(level->ItemIndex(), 0);
  EXPECT_EQ(view->Picture().Pixel(7, 7), kRed);

  const Rgba colours[] = {kRed, kGreen, kBlue};
  // Visits levels 1, 2, then 0 so the last check also covers going back to a larger level. side is
  // 8, 4 or 2, and Picture() is the decoded level at that size.
  for (int k : {1, 2, 0}) {
    ChooseWithKeys(level, k);
    const int side = 8 >> k;
    EXPECT_EQ(view->Picture().Width, side) << "level " << k;
    EXPECT_EQ(view->Picture().Height, side) << "level " << k;
    EXPECT_EQ(view->Picture().Pixel(side - 1, side - 1), colours[k]) << "level " << k;
    // Still fitted: a smaller level is scaled up further.
    EXPECT_EQ(Shown().Width, static_cast<int>(side * view->Scale()));
    EXPECT_EQ(ui::GrabPicture(*view).Pixel(Shown().Width - 1, Shown().Height - 1), colours[k]);
  }
  // start is the log count kept by the fixture; an equal count means changing levels wrote no log
  // lines.
  EXPECT_EQ(LogCount(), start);
}

// Each box's label names it with a letter: Alt and the letter go to the box.
TEST_F(TextureTest, TheLabelsLettersFocusTheirBoxes) {
  PreviewWindow* window = Show(ThreeLevels());
  ASSERT_NE(window, nullptr);
  // The letter need not be the first of the box's name: H focuses the channels box.
  const std::pair<char, const char*> letters[] = {
      {'H', "PreviewChannels"}, {'Z', "PreviewZoom"}, {'L', "PreviewLevel"}};
  for (const auto& [letter, name] : letters) {
    PressInWindow(window, toolkit::CharKey(letter), toolkit::ssAlt);
    const TWinControl* focused = ui::FocusedControl();
    EXPECT_EQ(focused, Find<TComboBox>(window, name))
        << "Alt+" << static_cast<char>(letter) << " went to "
        << (focused != nullptr ? focused->Name() : "nothing");
  }
}

TEST_F(TextureTest, ALevelPastThePayloadsEndSaysSoAndOffersNoSave) {
  PreviewWindow* window = Show(ThreeLevels(false));
  ASSERT_NE(window, nullptr);
  auto* level = Find<TComboBox>(window, "PreviewLevel");
  auto* save = Find<TButton>(window, "PreviewSavePng");
  // All three levels are offered, since their number comes from the header, not from how many
  // bytes follow.
  ASSERT_EQ(level->ItemCount(), 3);
  ChooseWithKeys(level, 2);
  EXPECT_TRUE(Text(window, "PreviewStatus").starts_with("Error: "))
      << Text(window, "PreviewStatus");
  EXPECT_FALSE(save->Enabled());
  // Going back to a level whose bytes are present clears the error and re-enables saving.
  ChooseWithKeys(level, 1);
  EXPECT_EQ(Text(window, "PreviewStatus"), "");
  EXPECT_TRUE(save->Enabled());
  EXPECT_EQ(view->Picture().Pixel(0, 0), kGreen);
}

// ---------------------------------------------------------------------------
// Channels: every pixel (200, 100, 50) with alpha 128.

struct ChannelCase {
  const char* name;
  // The index of the case's entry in the channels box.
  int item;
  Rgba shown;   // the picture's pixels
  bool opaque;  // no checkerboard shows through
};

void PrintTo(const ChannelCase& c, std::ostream* out) { *out << c.name; }

// The source pixel is (200, 100, 50, 128). Rgba keeps alpha so the checkerboard shows through. Rgb
// forces alpha to 255. AlphaAsGrey copies alpha 128 into all three colour channels.
const ChannelCase kChannelCases[] = {
    {"Rgba", 0, {200, 100, 50, 128}, false},
    {"Rgb", 1, {200, 100, 50, 255}, true},
    {"AlphaAsGrey", 2, {128, 128, 128, 255}, true},
};

class ChannelTest : public TextureTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelTest, ShowsTheChosenChannels) {
  const ChannelCase& c = GetParam();
  PreviewWindow* window = Show(Texture(4, 4, 1, Solid(4, 4, {200, 100, 50, 128})));
  ASSERT_NE(window, nullptr);
  auto* channels = Find<TComboBox>(window, "PreviewChannels");
  ASSERT_NE(channels, nullptr);
  ChooseWithKeys(channels, c.item);
  EXPECT_EQ(view->Picture().Pixel(1, 1), c.shown);

  const toolkit::TPicture grab = ui::GrabPicture(*view);
  // (1, 1) and (9, 1) lie on squares of different shade, so the blend is checked over both.
  for (toolkit::TPoint at : {toolkit::TPoint{1, 1}, toolkit::TPoint{9, 1}}) {
    // over a light and a dark square
    const Rgba checker = TImageView::CheckerColor(at.X, at.Y);
    const Rgba pixel = grab.Pixel(at.X, at.Y);
    if (c.opaque) {
      EXPECT_EQ(pixel, c.shown);
    } else {
      // Mixes the colour over the checker with alpha 128 of 255. Colour 200 over 255 gives (25600
      // + 32385) / 255 = 227, and the tolerance of 2 allows for a different rounding.
      const auto blend = [&](int colour, int back) { return (colour * 128 + back * 127) / 255; };
      EXPECT_NEAR(pixel.R, blend(200, checker.R), 2);
      EXPECT_NEAR(pixel.G, blend(100, checker.G), 2);
      EXPECT_NEAR(pixel.B, blend(50, checker.B), 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelTest, ::testing::ValuesIn(kChannelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Save as PNG

// Confirms the save dialog with one path and keeps what it was asked.
class SaveAnswer : public toolkit::DialogResponder {
 public:
  explicit SaveAnswer(std::string path) : path_(std::move(path)) {
    previous_ = toolkit::SetDialogResponder(this);
  }
  ~SaveAnswer() override { toolkit::SetDialogResponder(previous_); }
  SaveAnswer(const SaveAnswer&) = delete;
  SaveAnswer& operator=(const SaveAnswer&) = delete;

  toolkit::DialogAnswer Answer(const toolkit::DialogRequest& request) override {
    // Each request is recorded so tests can check the kind, name and suggested file name, and
    // every dialog is accepted with path_.
    asked.push_back(request);
    return {.accepted = true, .fileName = path_};
  }

  std::vector<toolkit::DialogRequest> asked;

 private:
  std::string path_;
  toolkit::DialogResponder* previous_ = nullptr;
};

Bytes PngOfLevel(const Bytes& payload, std::uint32_t level) {
  // The expected file is the library's own decode and encode of the same payload, so the test
  // compares byte for byte with the library rather than with a stored PNG.
  return asrkit::preview::EncodePng(asrkit::preview::DecodeDds(payload, level).image).bytes;
}

TEST_F(TextureTest, SaveAsPngWritesTheShownLevelAsTheLibraryEncodesIt) {
  PreviewWindow* window = Show(ThreeLevels(), "tex\\rock.tga");
  ASSERT_NE(window, nullptr);
  auto* save = Find<TButton>(window, "PreviewSavePng");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->Caption(), "Save as PNG...");

  const std::string top = dir / "top.png";
  {
    SaveAnswer answer(top);
    ui::Click(*save);
    ASSERT_EQ(answer.asked.size(), 1U);
    EXPECT_EQ(static_cast<int>(answer.asked[0].kind),
              static_cast<int>(toolkit::DialogKind::kSaveFile));
    EXPECT_EQ(answer.asked[0].name, "SavePngDialog");
    // Beside the archive, named after the resource, as no export folder is there yet.
    EXPECT_EQ(answer.asked[0].fileName, dir / "rock.png");
  }
  EXPECT_EQ(asrkit::testing::ReadFile(top), PngOfLevel(payload_, 0));
  EXPECT_EQ(Text(window, "PreviewStatus"), "Saved to " + top);

  // Another level, shown in its channels: the file still holds all four of the level.
  ChooseWithKeys(Find<TComboBox>(window, "PreviewLevel"), 1);
  // Item 2 is alpha as grey, yet the saved file must match the full level 1 decode. Its suggested
  // name gains ".level1".
  ChooseWithKeys(Find<TComboBox>(window, "PreviewChannels"), 2);
  const std::string second = dir / "second.png";
  {
    SaveAnswer answer(second);
    ui::Click(*save);
    ASSERT_EQ(answer.asked.size(), 1U);
    EXPECT_EQ(answer.asked[0].fileName, dir / "rock.level1.png");
  }
  EXPECT_EQ(asrkit::testing::ReadFile(second), PngOfLevel(payload_, 1));
  EXPECT_EQ(LogCount(), start);
}

TEST_F(TextureTest, SaveAsPngThatFailsSaysWhyInThePreview) {
  PreviewWindow* window = Show(ThreeLevels());
  ASSERT_NE(window, nullptr);
  // The folder does not exist, so writing fails.
  const std::string path = dir / "missing/rock.png";
  {
    SaveAnswer answer(path);
    ui::Click(*Find<TButton>(window, "PreviewSavePng"));
  }
  const std::string status = Text(window, "PreviewStatus");
  EXPECT_TRUE(status.starts_with("Error: ")) << status;
  // The failed save leaves no file, writes no log line and keeps the preview open.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(LogCount(), start);
  EXPECT_TRUE(window->Visible());
}

// ---------------------------------------------------------------------------
// Replace from Image

class ReplaceTest : public TextureTest {
 protected:
  std::string Picture(const std::string& name, std::uint32_t width, std::uint32_t height,
                      Rgba colour) {
    // Pixels here are red, green, blue, alpha, unlike the blue-first order of the texture bytes;
    // the PNG goes to name and its path is returned.
    asrkit::preview::RgbaImage image{width, height, {}};
    for (std::uint32_t i = 0; i < width * height; ++i) {
      for (std::uint8_t byte : {colour.R, colour.G, colour.B, colour.A}) {
        image.pixels.push_back(byte);
      }
    }
    return Write(name, asrkit::preview::EncodePng(image).bytes);
  }
  Bytes Chunk() const {
    // Copied out so a value taken before an edit can be compared with one taken after.
    const auto bytes = asrkit::ChunkBytes(form->State, 0);
    return Bytes(bytes.begin(), bytes.end());
  }
  // The caption the form shows while the archive is unmodified; a leading "*" marks unsaved
  // changes.
  std::string Archive() const { return guitest::Shown(dir / "level1.asr"); }
  static TButton* ReplaceButton(PreviewWindow* window) {
    return Find<TButton>(window, "PreviewReplaceImage");
  }
};

TEST_F(ReplaceTest, ShowsTheNewTextureAtTheLevelChosenAndUndoBringsTheOldBack) {
  // Bytes past the last level, which the new texture does not keep: the chunk gets shorter.
  Bytes texture = ThreeLevels();
  // Eight trailing bytes that the new texture does not keep, so the chunk's size must change.
  texture.insert(texture.end(), 8, 0xEE);
  PreviewWindow* window = Show(texture);
  ASSERT_NE(window, nullptr);
  TButton* replace = ReplaceButton(window);
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->Caption(), "Replace from Image...");
  EXPECT_TRUE(replace->Enabled());
  auto* level = Find<TComboBox>(window, "PreviewLevel");
  ChooseWithKeys(level, 1);
  ASSERT_EQ(view->Picture().Pixel(0, 0), kGreen);
  const Bytes original = Chunk();

  // The picture is 8 x 8, the size of level 0, yet with level 1 chosen the view shows that level
  // at 4 x 4 in blue.
  const std::string png = Picture("blue.png", 8, 8, kBlue);
  dialogs.AcceptFile("ReplaceImageDialog", png);
  ui::Click(*replace);
  EXPECT_EQ(LogFrom(start), Lines{"File loaded: 1: " + guitest::Shown(png)});
  EXPECT_EQ(form->Caption(), "*" + Archive());
  EXPECT_EQ(level->ItemIndex(), 1);
  EXPECT_EQ(view->Picture().Width, 4);
  EXPECT_EQ(view->Picture().Pixel(3, 3), kBlue);
  EXPECT_EQ(Text(window, "PreviewStatus"), "");
  const std::string size = "Size: " + std::to_string(Chunk().size()) + " bytes";
  ASSERT_NE(Chunk().size(), original.size());
  // The info line reports the new chunk size, which the assert above shows differs from the old.
  EXPECT_TRUE(Contains(Text(window, "PreviewInfo"), size)) << Text(window, "PreviewInfo");

  CloseWindow(window);
  ASSERT_TRUE(ui::Activate(*form));
  // Ctrl+Z on the form undoes the replacement: chunk bytes and caption both return to what they
  // were.
  Key('Z', kCtrl);
  EXPECT_EQ(Chunk(), original);
  EXPECT_EQ(form->Caption(), Archive());
}

TEST_F(ReplaceTest, ARefusalSaysWhyInThePreviewAndTheLogAndChangesNothing) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  const Bytes original = Chunk();
  dialogs.AcceptFile("ReplaceImageDialog", Picture("small.png", 2, 2, kBlue));
  // Any question box is answered with no.
  dialogs.AnswerBox(false);
  ui::Click(*ReplaceButton(window));
  const std::string refusal = "Chunk 1: the image is 2 x 2 pixels, the texture 4 x 4";
  EXPECT_EQ(Text(window, "PreviewStatus"), "Error: " + refusal);
  // Beside the buttons there is no room left: the reason gets a line of its own.
  auto* status = Find<TLabel>(window, "PreviewStatus");
  EXPECT_TRUE(status->Visible());
  // The status label gets at least its preferred width and sits above the image.
  EXPECT_GE(status->BoundsRect().Width(), status->PreferredSize().Width);
  EXPECT_LE(status->BoundsRect().Bottom, view->BoundsRect().Top);
  // The log holds the bare reason, while the preview adds "Error: " before it.
  EXPECT_EQ(LogFrom(start), Lines{refusal});
  EXPECT_EQ(Chunk(), original);
  EXPECT_EQ(form->Caption(), Archive());
  EXPECT_EQ(view->Picture().Pixel(0, 0), TexelColour(0, 0));
}

TEST_F(ReplaceTest, APreviewOfAnArchiveNoLongerOpenReplacesNothing) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  // The same layout under the same number: only the archive tells them apart.
  const std::string other =
      Write("other.asr", asrkit::testing::Archive({ResourceChunk("tex\\other.tga", FourByFour())}));
  // The second archive puts a texture under the same chunk number, so the preview must tell
  // archives apart, not just chunks.
  Open(other);
  const Bytes shown = Chunk();
  const std::size_t asked = dialogs.Asked().size();
  const int lines = LogCount();
  ui::Click(*ReplaceButton(window));
  // The check comes before any picture dialog, so none is asked for and nothing is logged or
  // changed.
  EXPECT_EQ(dialogs.Asked().size(), asked) << "no picture is asked for";
  EXPECT_EQ(Text(window, "PreviewStatus"),
            "Error: the archive this preview was opened from is no longer open");
  EXPECT_EQ(LogCount(), lines);
  EXPECT_EQ(Chunk(), shown);
  EXPECT_EQ(form->Caption(), guitest::Shown(other));
}

TEST_F(ReplaceTest, APreviewOutlivesAFailedOpenOfAnotherArchive) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  // The last caption check shows the form still holds the first archive after this open, so the
  // preview still replaces into it.
  Open(Write("packed.asr", asrkit::testing::ToBytes("AsuraCmpZZZZZZZZ")));
  const Bytes original = Chunk();
  const int lines = LogCount();
  const std::string png = Picture("blue.png", 4, 4, kBlue);
  dialogs.AcceptFile("ReplaceImageDialog", png);
  ui::Click(*ReplaceButton(window));
  EXPECT_EQ(Text(window, "PreviewStatus"), "");
  EXPECT_EQ(LogFrom(lines), Lines{"File loaded: 1: " + guitest::Shown(png)});
  EXPECT_NE(Chunk(), original);
  EXPECT_EQ(view->Picture().Pixel(0, 0), kBlue);
  EXPECT_EQ(form->Caption(), "*" + Archive());
}

TEST_F(ReplaceTest, IsDisabledForATextureItCannotEncode) {
  // A cube map shows its first face, but the encoder writes no cube maps.
  PreviewWindow* window =
      Show(DdsPayload({.width = 4,
                       .height = 4,
                       .pixel_flags = dds::kDdpfRgb | dds::kDdpfAlphaPixels,
                       .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                       .caps2 = 0xFE00},
                      Solid(4, 4 * 6, kRed)));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(view->Picture().Pixel(0, 0), kRed);
  EXPECT_FALSE(ReplaceButton(window)->Enabled());
}

}  // namespace
}  // namespace guitest
