/*
 * Draws a texture at a scale over a checkerboard and sizes the widget to the scaled image. Every
 * change of image or scale goes through Resize, which sets the fixed size and decides whether a
 * smoothed copy is made once or the raw texels are drawn sharp. Painting fills checker squares
 * aligned to the widget's own grid, then draws either the smoothed copy or only the texels under
 * the exposed area. Ctrl+wheel steps become onZoomStep calls; any other wheel event is left to the
 * parent.
 */
#include "ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ImageFit.h"

namespace gui_preview {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PreviewImage"));
  // Resizing at once gives the view a fixed size that matches the empty image before any image is
  // set.
  Resize();
}

void ImageView::setImage(QImage image) {
  image_ = std::move(image);
  Resize();
}

void ImageView::setScale(double scale) {
  scale_ = scale;
  Resize();
}

void ImageView::Resize() {
  const QSize size(ScaledLength(image_.width(), scale_), ScaledLength(image_.height(), scale_));
  // The smoothed copy is made here, once per change, not on every paint; where SharpAt holds it
  // stays null and paint draws texels instead.
  smoothed_ = image_.isNull() || SharpAt(scale_)
                  ? QImage()
                  : image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  setFixedSize(size);
  update();
}

QColor ImageView::CheckerColor(int x, int y) {
  // Squares go by widget position, so partial repaints line up with the rest; with size 8, x=12,
  // y=3 gives 1+0, odd, so dark.
  const bool dark = ((x / kCheckerSize) + (y / kCheckerSize)) % 2 != 0;
  return dark ? QColor(0x99, 0x99, 0x99) : QColor(0xCC, 0xCC, 0xCC);
}

void ImageView::paintEvent(QPaintEvent* event) {
  if (image_.isNull()) return;
  QPainter painter(this);
  const QRect area = event->rect();
  // Rounded down to the grid so a repaint starting mid-square still draws whole squares in place:
  // 13 becomes 8.
  const int first_x = area.left() / kCheckerSize * kCheckerSize;
  const int first_y = area.top() / kCheckerSize * kCheckerSize;
  for (int y = first_y; y <= area.bottom(); y += kCheckerSize) {
    for (int x = first_x; x <= area.right(); x += kCheckerSize) {
      painter.fillRect(x, y, kCheckerSize, kCheckerSize, CheckerColor(x, y));
    }
  }
  if (!smoothed_.isNull()) {
    // The smoothed copy has the widget's size, so the exposed rect serves as both target and
    // source.
    painter.drawImage(area.topLeft(), smoothed_, area);
    return;
  }
  // Only the texels under the exposed area, so that a large texture zoomed
  // far in costs no more to paint than the window shows.
  const int left = std::clamp(static_cast<int>(area.left() / scale_), 0, image_.width() - 1);
  const int top = std::clamp(static_cast<int>(area.top() / scale_), 0, image_.height() - 1);
  // At scale 4, an area spanning x 10 to 29 gives texels 2 up to ceil(30/4)=8, drawn from x 8 to
  // 32; the clamps keep at least one texel and stay inside the image.
  const int right = std::clamp(static_cast<int>(std::ceil((area.right() + 1) / scale_)), left + 1,
                               image_.width());
  const int bottom = std::clamp(static_cast<int>(std::ceil((area.bottom() + 1) / scale_)), top + 1,
                                image_.height());
  const QRectF texels(left, top, right - left, bottom - top);
  const QRectF target(left * scale_, top * scale_, texels.width() * scale_,
                      texels.height() * scale_);
  // Without smoothing each texel scales to a hard-edged square.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, image_, texels);
}

void ImageView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier) || !onZoomStep) {
    event->ignore();  // the scroll area scrolls
    return;
  }
  const int delta = event->angleDelta().y();
  // Only the direction counts; a step with no vertical delta is accepted but zooms nothing.
  if (delta != 0) onZoomStep(delta > 0 ? 1 : -1);
  event->accept();
}

}  // namespace gui_preview
