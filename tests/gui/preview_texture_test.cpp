// A texture in the preview: fitted to the window with sharp texels, zoom
// steps from keys, wheel and combo box, its mip levels, its channels, and
// Save as PNG through the dialog seam.
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QWheelEvent>
#include <filesystem>

#include "../preview/dds_builder.h"
#include "dds_decode.h"
#include "png_write.h"
#include "preview/ImageView.h"
#include "preview/TexturePanel.h"
#include "preview_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Bytes;
using asrkit::testing::DdsPayload;
using asrkit::testing::ResourceChunk;
using gui_preview::ImageView;
using gui_preview::PreviewWindow;
namespace dds = asrkit::testing;

struct Rgba {
  std::uint8_t r, g, b, a;
};

// A8R8G8B8 texel bytes as the file stores them: blue, green, red, alpha.
void AppendTexel(Bytes& out, Rgba c) {
  for (std::uint8_t byte : {c.b, c.g, c.r, c.a}) out.push_back(byte);
}

Bytes Solid(int width, int height, Rgba c) {
  Bytes out;
  for (int i = 0; i < width * height; ++i) AppendTexel(out, c);
  return out;
}

// An A8R8G8B8 texture of `mips` levels whose data is `levels` one after another.
Bytes Texture(std::uint32_t width, std::uint32_t height, std::uint32_t mips, const Bytes& levels) {
  return DdsPayload({.width = width,
                     .height = height,
                     .mips = mips,
                     .pixel_flags = dds::kDdpfRgb | dds::kDdpfAlphaPixels,
                     .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                    levels);
}

QColor ToColor(Rgba c) { return QColor(c.r, c.g, c.b, c.a); }

// 4 x 4 texels, each its own colour.
Rgba TexelColour(int x, int y) {
  return {static_cast<std::uint8_t>(40 + x * 60), static_cast<std::uint8_t>(40 + y * 60),
          static_cast<std::uint8_t>(200 - x * 30), 0xFF};
}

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
    payload_ = payload;
    OpenArchive({ResourceChunk(name, payload)});
    PreviewWindow* window = Preview(1);
    if (window != nullptr) {
      view = Find<ImageView>(window, "PreviewImage");
      zoom = Find<QComboBox>(window, "PreviewZoom");
    }
    return window;
  }

  void PressInWindow(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    ASSERT_TRUE(ActivateWindow(window));
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window,
                    static_cast<Qt::Key>(key), modifiers);
  }

  // Chooses item `index` of `combo` with the keyboard, as a user would.
  static void ChooseWithKeys(QComboBox* combo, int index) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
  }

  Bytes payload_;
  ImageView* view = nullptr;
  QComboBox* zoom = nullptr;
};

// ---------------------------------------------------------------------------
// Fit

TEST_F(TextureTest, FitScalesASmallTextureUpByAWholeFactorWithSharpTexels) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(view, nullptr);
  const QSize room = Find<QScrollArea>(window, "PreviewScroll")->viewport()->size();
  const double scale = view->scale();
  ASSERT_EQ(scale, std::floor(scale)) << "a whole factor";
  const int s = static_cast<int>(scale);
  ASSERT_GE(s, 8) << "a 4 x 4 texture in a window of " << room.width() << " x " << room.height();
  EXPECT_EQ(view->size(), QSize(4 * s, 4 * s));
  EXPECT_LE(4 * s, std::min(room.width(), room.height()));
  EXPECT_GT(4 * (s + 1), std::min(room.width(), room.height()) - 2) << "the largest that fits";
  EXPECT_TRUE(zoom->currentText().startsWith(QStringLiteral("Fit")))
      << zoom->currentText().toStdString();

  // Each texel is an s x s square of its own colour, first to last pixel.
  const QImage grab = view->grab().toImage();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      for (auto [px, py] : {std::pair{x * s, y * s}, std::pair{x * s + s - 1, y * s + s - 1},
                            std::pair{x * s + s / 2, y * s + 1}}) {
        EXPECT_EQ(grab.pixelColor(px, py), ToColor(TexelColour(x, y)))
            << "texel " << x << "," << y << " at pixel " << px << "," << py;
      }
    }
  }
}

TEST_F(TextureTest, FitFollowsTheWindowAndShrinksALargeTexture) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  const double before = view->scale();
  window->resize(window->width() + 200, window->height() + 200);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->scale() > before; }));

  // Wider than the window: scaled down to fit, no whole factor.
  PreviewWindow* wide = Show(Texture(2048, 2, 1, Solid(2048, 2, kGreen)));
  ASSERT_NE(wide, nullptr);
  const QSize room = Find<QScrollArea>(wide, "PreviewScroll")->viewport()->size();
  EXPECT_LT(view->scale(), 1.0);
  EXPECT_LE(view->width(), room.width());
  EXPECT_EQ(view->grab().toImage().pixelColor(view->width() / 2, 0), QColor(Qt::green));
}

// ---------------------------------------------------------------------------
// Zoom

TEST_F(TextureTest, ZoomStepsFromKeysWheelAndComboBox) {
  PreviewWindow* window = Show(FourByFour());
  ASSERT_NE(window, nullptr);
  const double fit = view->scale();
  ASSERT_GE(fit, 8.0);
  const double below = std::exp2(std::ceil(std::log2(fit)) - 1);  // the step under the fit

  PressInWindow(window, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(view->scale(), below);
  EXPECT_EQ(view->size(), QSize(4, 4) * below);
  EXPECT_EQ(zoom->currentData().toDouble(), below);
  PressInWindow(window, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(view->scale(), below / 2);
  PressInWindow(window, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(view->scale(), below);

  PressInWindow(window, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(view->scale(), 1.0);
  EXPECT_EQ(view->size(), QSize(4, 4));
  EXPECT_EQ(zoom->currentText(), QStringLiteral("100% (1:1)"));

  const auto wheel = [&](QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(1, 1);
    QWheelEvent event(at, target->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
  };
  wheel(view, 120, Qt::ControlModifier);
  EXPECT_EQ(view->scale(), 2.0);
  wheel(view, 120, Qt::NoModifier);  // scrolls, does not zoom
  EXPECT_EQ(view->scale(), 2.0);
  // Beside the picture too, where the scroll area's viewport takes the wheel.
  wheel(Find<QScrollArea>(window, "PreviewScroll")->viewport(), -120, Qt::ControlModifier);
  EXPECT_EQ(view->scale(), 1.0);
  for (int i = 0; i < 10; ++i) wheel(view, -120, Qt::ControlModifier);
  EXPECT_EQ(view->scale(), 1.0 / 16) << "stops at the smallest step";
  EXPECT_EQ(view->size(), QSize(1, 1));

  ChooseWithKeys(zoom, zoom->findData(4.0));
  EXPECT_EQ(view->scale(), 4.0);
  EXPECT_EQ(view->size(), QSize(16, 16));

  PressInWindow(window, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(view->scale(), fit);
  EXPECT_EQ(zoom->currentIndex(), 0);
  EXPECT_EQ(zoom->currentText(), QStringLiteral("Fit (%1%)").arg(fit * 100));
}

// ---------------------------------------------------------------------------
// Mip levels

TEST_F(TextureTest, LevelComboDecodesTheChosenLevel) {
  PreviewWindow* window = Show(ThreeLevels());
  ASSERT_NE(window, nullptr);
  auto* level = Find<QComboBox>(window, "PreviewLevel");
  ASSERT_NE(level, nullptr);
  QStringList items;
  for (int i = 0; i < level->count(); ++i) items << level->itemText(i);
  EXPECT_EQ(items, (QStringList{"Level 0: 8 x 8", "Level 1: 4 x 4", "Level 2: 2 x 2"}));
  EXPECT_EQ(level->currentIndex(), 0);
  EXPECT_EQ(view->image().pixelColor(7, 7), QColor(Qt::red));

  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  for (int k : {1, 2, 0}) {
    ChooseWithKeys(level, k);
    const int side = 8 >> k;
    EXPECT_EQ(view->imageSize(), QSize(side, side)) << "level " << k;
    EXPECT_EQ(view->image().pixelColor(side - 1, side - 1), colours[k]) << "level " << k;
    // Still fitted: a smaller level is scaled up further.
    EXPECT_EQ(view->width(), static_cast<int>(side * view->scale()));
    EXPECT_EQ(view->grab().toImage().pixelColor(view->width() - 1, view->height() - 1), colours[k]);
  }
  EXPECT_EQ(LogCount(), start);
}

TEST_F(TextureTest, ALevelPastThePayloadsEndSaysSoAndOffersNoSave) {
  PreviewWindow* window = Show(ThreeLevels(false));
  ASSERT_NE(window, nullptr);
  auto* level = Find<QComboBox>(window, "PreviewLevel");
  auto* save = Find<QPushButton>(window, "PreviewSavePng");
  ASSERT_EQ(level->count(), 3);
  ChooseWithKeys(level, 2);
  EXPECT_TRUE(Text(window, "PreviewStatus").startsWith(QStringLiteral("Error: ")))
      << Text(window, "PreviewStatus").toStdString();
  EXPECT_FALSE(save->isEnabled());
  ChooseWithKeys(level, 1);
  EXPECT_EQ(Text(window, "PreviewStatus"), QString());
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(view->image().pixelColor(0, 0), QColor(Qt::green));
}

// ---------------------------------------------------------------------------
// Channels: every pixel (200, 100, 50) with alpha 128.

struct ChannelCase {
  const char* name;
  int item;
  QColor shown;  // the view's pixels
  bool opaque;   // no checkerboard shows through
};

void PrintTo(const ChannelCase& c, std::ostream* out) { *out << c.name; }

const ChannelCase kChannelCases[] = {
    {"Rgba", 0, QColor(200, 100, 50, 128), false},
    {"Rgb", 1, QColor(200, 100, 50), true},
    {"AlphaAsGrey", 2, QColor(128, 128, 128), true},
};

class ChannelTest : public TextureTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelTest, ShowsTheChosenChannels) {
  const ChannelCase& c = GetParam();
  PreviewWindow* window = Show(Texture(4, 4, 1, Solid(4, 4, {200, 100, 50, 128})));
  ASSERT_NE(window, nullptr);
  auto* channels = Find<QComboBox>(window, "PreviewChannels");
  ASSERT_NE(channels, nullptr);
  ChooseWithKeys(channels, c.item);
  EXPECT_EQ(view->image().pixelColor(1, 1), c.shown);

  const QImage grab = view->grab().toImage();
  for (QPoint at : {QPoint(1, 1), QPoint(9, 1)}) {  // over a light and a dark square
    const QColor checker = ImageView::CheckerColor(at.x(), at.y());
    const QColor pixel = grab.pixelColor(at);
    if (c.opaque) {
      EXPECT_EQ(pixel, c.shown);
    } else {
      const auto blend = [&](int colour, int back) { return (colour * 128 + back * 127) / 255; };
      EXPECT_NEAR(pixel.red(), blend(200, checker.red()), 2);
      EXPECT_NEAR(pixel.green(), blend(100, checker.green()), 2);
      EXPECT_NEAR(pixel.blue(), blend(50, checker.blue()), 2);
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
    asked.push_back(request);
    return {.accepted = true, .fileName = Q(path_)};
  }

  std::vector<toolkit::DialogRequest> asked;

 private:
  std::string path_;
  toolkit::DialogResponder* previous_ = nullptr;
};

Bytes PngOfLevel(const Bytes& payload, std::uint32_t level) {
  return asrkit::preview::EncodePng(asrkit::preview::DecodeDds(payload, level).image).bytes;
}

TEST_F(TextureTest, SaveAsPngWritesTheShownLevelAsTheLibraryEncodesIt) {
  PreviewWindow* window = Show(ThreeLevels(), "tex\\rock.tga");
  ASSERT_NE(window, nullptr);
  auto* save = Find<QPushButton>(window, "PreviewSavePng");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->text(), QStringLiteral("Save as PNG..."));

  const std::string top = dir / "top.png";
  {
    SaveAnswer answer(top);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(answer.asked.size(), 1U);
    EXPECT_EQ(static_cast<int>(answer.asked[0].kind),
              static_cast<int>(toolkit::DialogKind::kSaveFile));
    EXPECT_EQ(answer.asked[0].name, QStringLiteral("SavePngDialog"));
    // Beside the archive, named after the resource, as no export folder is there yet.
    EXPECT_EQ(answer.asked[0].fileName, Q(dir / "rock.png"));
  }
  EXPECT_EQ(asrkit::testing::ReadFile(top), PngOfLevel(payload_, 0));
  EXPECT_EQ(Text(window, "PreviewStatus"), QStringLiteral("Saved to ") + Q(top));

  // Another level, shown in its channels: the file still holds all four of the level.
  ChooseWithKeys(Find<QComboBox>(window, "PreviewLevel"), 1);
  ChooseWithKeys(Find<QComboBox>(window, "PreviewChannels"), 2);
  const std::string second = dir / "second.png";
  {
    SaveAnswer answer(second);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(answer.asked.size(), 1U);
    EXPECT_EQ(answer.asked[0].fileName, Q(dir / "rock.level1.png"));
  }
  EXPECT_EQ(asrkit::testing::ReadFile(second), PngOfLevel(payload_, 1));
  EXPECT_EQ(LogCount(), start);
}

TEST_F(TextureTest, SaveAsPngThatFailsSaysWhyInThePreview) {
  PreviewWindow* window = Show(ThreeLevels());
  ASSERT_NE(window, nullptr);
  const std::string path = dir / "missing/rock.png";
  {
    SaveAnswer answer(path);
    QTest::mouseClick(Find<QPushButton>(window, "PreviewSavePng"), Qt::LeftButton);
  }
  const QString status = Text(window, "PreviewStatus");
  EXPECT_TRUE(status.startsWith(QStringLiteral("Error: "))) << status.toStdString();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(LogCount(), start);
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace guitest
