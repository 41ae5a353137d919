// A decoded texture drawn at a scale, its alpha over a checkerboard so that
// transparent parts can be told from black or white ones. Scaled up, each
// texel is a sharp square; scaled down, the picture is smoothed once.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace gui_preview {

class ImageView : public QWidget {
  Q_OBJECT

 public:
  explicit ImageView(QWidget* parent);

  // Keeps the scale; an empty image shows nothing.
  void setImage(QImage image);
  const QImage& image() const { return image_; }
  QSize imageSize() const { return image_.size(); }

  double scale() const { return scale_; }
  // Resizes the view to the image's size times `scale`.
  void setScale(double scale);

  // Called with +1 or -1 for each ctrl+wheel step, in or out.
  std::function<void(int)> onZoomStep;

  // The squares behind the image: light and dark grey, 8 screen pixels.
  static constexpr int kCheckerSize = 8;
  static QColor CheckerColor(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Resize();

  QImage image_;
  QImage smoothed_;  // image_ scaled down to the view's size, while scale_ < 1
  double scale_ = 1.0;
};

}  // namespace gui_preview
