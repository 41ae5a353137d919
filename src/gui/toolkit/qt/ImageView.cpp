// TImageView on a QScrollArea around a widget that paints the picture.
#include "toolkit/ImageView.h"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "toolkit/Events.h"
#include "toolkit/qt/QtControl.h"

namespace toolkit {

namespace {

// A zoom step from a wheel event that asks for one (Ctrl held), else 0.
int ZoomDirection(const QWheelEvent* wheel) {
  // Only the vertical delta counts: a positive one such as 120 gives 1, a negative one gives -1,
  // and a purely horizontal wheel gives 0.
  if (!(wheel->modifiers() & Qt::ControlModifier)) return 0;
  const int delta = wheel->angleDelta().y();
  return delta > 0 ? 1 : delta < 0 ? -1 : 0;
}

// Paints a checkerboard, then the picture at scale_ over it, at a fixed size set by Show.
class PictureWidget : public QWidget {
 public:
  explicit PictureWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture"));
  }

  // `image` refers to the view's pixels, which outlive it.
  void Show(QImage image, double scale, QSize size) {
    image_ = std::move(image);
    scale_ = scale;
    // A smoothed copy is made only when zoomed out, below 1.0; at 1.0 or more paintEvent draws the
    // source pixels directly.
    smoothed_ = image_.isNull() || scale_ >= 1.0
                    ? QImage()
                    : image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The fixed size is what the scroll area scrolls over, so the scroll bars span the whole
    // zoomed picture.
    setFixedSize(size);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (image_.isNull()) return;
    QPainter painter(this);
    const QRect area = event->rect();
    // The start is rounded down to a cell edge, so cells line up between repaints; with a cell
    // size of 8, a left edge of 13 starts at 8.
    const int first_x = area.left() / TImageView::kCheckerSize * TImageView::kCheckerSize;
    const int first_y = area.top() / TImageView::kCheckerSize * TImageView::kCheckerSize;
    for (int y = first_y; y <= area.bottom(); y += TImageView::kCheckerSize) {
      for (int x = first_x; x <= area.right(); x += TImageView::kCheckerSize) {
        // The colour depends only on the cell's position, so repainting part of the widget matches
        // the rest.
        const TRgba c = TImageView::CheckerColor(x, y);
        painter.fillRect(x, y, TImageView::kCheckerSize, TImageView::kCheckerSize,
                         QColor(c.R, c.G, c.B));
      }
    }
    if (!smoothed_.isNull()) {
      // smoothed_ has the widget's size, so the exposed rectangle is copied one to one.
      painter.drawImage(area.topLeft(), smoothed_, area);
      return;
    }
    // Only the pixels under the exposed area, so that a large picture zoomed
    // far in costs no more to paint than the window shows.
    const int left = std::clamp(static_cast<int>(area.left() / scale_), 0, image_.width() - 1);
    const int top = std::clamp(static_cast<int>(area.top() / scale_), 0, image_.height() - 1);
    const int right = std::clamp(static_cast<int>(std::ceil((area.right() + 1) / scale_)), left + 1,
                                 image_.width());
    const int bottom = std::clamp(static_cast<int>(std::ceil((area.bottom() + 1) / scale_)),
                                  top + 1, image_.height());
    const QRectF texels(left, top, right - left, bottom - top);
    const QRectF target(left * scale_, top * scale_, texels.width() * scale_,
                        texels.height() * scale_);
    // Without smoothing, zoomed-in pixels are drawn as sharp squares.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image_, texels);
  }

 private:
  QImage image_;
  QImage smoothed_;  // image_ scaled down to the widget's size, while scale_ < 1
  double scale_ = 1.0;
};

class ImageViewWidget : public QScrollArea {
 public:
  // A picture smaller than the viewport is centred in it.
  ImageViewWidget(TImageView& view, QWidget* parent) : QScrollArea(parent), view_(view) {
    setAlignment(Qt::AlignCenter);
    picture = new PictureWidget(this);
    setWidget(picture);
    // A filter on the picture catches its wheel events before the picture itself handles them.
    picture->installEventFilter(this);
  }

  PictureWidget* picture = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only a Ctrl wheel with a handler set is consumed; any other wheel falls through to normal
    // scrolling.
    if (watched == picture && event->type() == QEvent::Wheel) {
      // The picture's wheel goes to the scroll area like the rest.
      if (ZoomWheel(static_cast<QWheelEvent*>(event))) return true;
    }
    return QScrollArea::eventFilter(watched, event);
  }

  bool viewportEvent(QEvent* event) override {
    // This catches the wheel over the viewport's margin around a centred picture, outside the
    // picture widget.
    if (event->type() == QEvent::Wheel && ZoomWheel(static_cast<QWheelEvent*>(event))) {
      return true;
    }
    return QScrollArea::viewportEvent(event);
  }

  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    CallEvent(view_.OnResize, &view_);
  }

 private:
  bool ZoomWheel(const QWheelEvent* wheel) {
    const int direction = ZoomDirection(wheel);
    // With no OnZoomStep handler even a Ctrl wheel scrolls as usual.
    if (direction == 0 || !view_.OnZoomStep) return false;
    CallEvent(view_.OnZoomStep, &view_, direction);
    return true;
  }

  TImageView& view_;
};

ImageViewWidget& Widget(const TImageView& view) { return qt::WidgetAs<ImageViewWidget>(view); }

}  // namespace

TImageView::TImageView(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<Impl>(*this, new ImageViewWidget(*this, qt::ContainerOf(Parent))));
  // The picture widget gets its size and scale from the start, even with no picture.
  ShowPicture();
}

TImageView::~TImageView() = default;

bool TImageView::SetPicture(TPicture picture) {
  // The widget lets go of the old pixels before they go.
  Widget(*this).picture->Show(QImage(), scale_, QSize(0, 0));
  // picture_ now owns the pixels that the next QImage wraps.
  picture_ = std::move(picture);
  if (!picture_.Empty()) {
    // The QImage wraps Pixels without copying: four bytes per pixel in RGBA order, with rows Width
    // × 4 bytes apart.
    const QImage image(picture_.Pixels.data(), picture_.Width, picture_.Height,
                       static_cast<qsizetype>(picture_.Width) * 4, QImage::Format_RGBA8888);
    if (image.isNull()) {  // more than Qt will hold
      // On failure the view is left empty and false is returned, instead of showing pixels Qt
      // cannot hold.
      picture_ = {};
      ShowPicture();
      return false;
    }
  }
  ShowPicture();
  return true;
}

void TImageView::ShowPicture() {
  // Call this after changing scale_ or the picture; each call wraps the pixels again at the
  // current ShownSize.
  const TSize size = ShownSize();
  QImage image;
  if (!picture_.Empty()) {
    image = QImage(picture_.Pixels.data(), picture_.Width, picture_.Height,
                   static_cast<qsizetype>(picture_.Width) * 4, QImage::Format_RGBA8888);
  }
  Widget(*this).picture->Show(std::move(image), scale_, QSize(size.Width, size.Height));
}

TSize TImageView::Room() const {
  // maximumViewportSize is the viewport's size without scroll bars, the room a picture can fill.
  const QSize room = Widget(*this).maximumViewportSize();
  return {room.width(), room.height()};
}

}  // namespace toolkit
