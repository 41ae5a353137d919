// The grid's cells as Qt draws them: in the window's design font, two
// pixels in from the cell's edge, and a tag wider than its narrow column
// read whole over the empty kind cell beside it.
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "toolkit/qt/QtWidget.h"
#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;

// Dark enough to be the letters, not the grid lines or the letters' soft edges.
bool Ink(QRgb pixel) { return qGray(pixel) < 96; }

QRect ToQt(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// The first and last columns of `image` within `area` that hold ink; -1 when none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
  int first = -1;
  int last = -1;
  for (int x = area.left(); x <= area.right(); ++x) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (Ink(image.pixel(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// Where the ink of `text` drawn whole in `font` begins, from the point it is
// drawn at, and how wide it is.
std::pair<int, int> InkExtent(const QString& text, const QFont& font) {
  constexpr int kOrigin = 10;
  QImage image(200, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(kOrigin, 25), text);
  }
  const auto [first, last] = InkColumns(image, image.rect());
  return {first - kOrigin, last - first + 1};
}

struct Tag {
  const char* text;
  int row;
  bool fitsItsCell;
};

void PrintTo(const Tag& t, std::ostream* out) { *out << t.text; }

class QtTagPaintingTest : public WindowTest, public ::testing::WithParamInterface<Tag> {};

TEST_P(QtTagPaintingTest, IsDrawnWholeInTheDesignFont) {
  Open(Write("tags.asr",
             Archive({PlainChunk("ABCD", 12), ResourceChunk("tex\\rock.tga", Payload("DDS ", 8)),
                      PlainChunk("TXST", 12), PlainChunk("WWWW", 12)})));
  TStringGrid* grid = form->Tabela;
  QWidget* view = toolkit::qt::WidgetOf(*grid);
  const QFontInfo font(view->font());
  EXPECT_EQ(font.family().toStdString(), "Tahoma");
  EXPECT_EQ(font.pixelSize(), 11);

  const QImage shot = view->grab().toImage();  // at the window's size, row 1 selected
  const Tag& tag = GetParam();
  const QRect cell = ToQt(grid->CellRect(1, tag.row));
  // The tag's own cell, and the kind cell beside it when that is empty.
  const QRect area =
      grid->CellText(2, tag.row).empty() ? cell.united(ToQt(grid->CellRect(2, tag.row))) : cell;
  const auto [first, last] = InkColumns(shot, area);
  ASSERT_GE(first, 0) << "no tag drawn";
  const auto [bearing, width] = InkExtent(QLatin1String(tag.text), view->font());
  EXPECT_EQ(first, cell.left() + TStringGrid::kTextLeft + bearing);
  EXPECT_EQ(last - first + 1, width) << "the tag is cut";
  EXPECT_EQ(last <= cell.right(), tag.fitsItsCell);
}

INSTANTIATE_TEST_SUITE_P(Grid, QtTagPaintingTest,
                         ::testing::Values(Tag{"RSCF", 2, true}, Tag{"TXST", 3, true},
                                           Tag{"WWWW", 4, false}),
                         [](const auto& info) { return std::string(info.param.text); });

}  // namespace
}  // namespace guitest
