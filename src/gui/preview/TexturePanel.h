// A texture in the preview: its mip levels to choose from, the channels to
// show, the zoom (fitted to the window by default) and Save as PNG.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PreviewContent.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace gui_preview {

class ImageView;

class TexturePanel : public QWidget {
  Q_OBJECT

 public:
  // Takes the texture's payload, top level, levels and PNG path from `content`.
  TexturePanel(PreviewContent& content, QWidget* parent);

  // The decoded level shown, before the channel choice; empty when it
  // could not be decoded.
  const asrkit::preview::RgbaImage& levelImage() const { return level_image_; }

  // Fit to the window, or a scale of its own.
  void ZoomToFit();
  void ZoomTo(double scale);
  // One zoom step in (+1) or out (-1) from the scale shown.
  void ZoomStep(int direction);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowLevel(int level);
  void ShowPixels();
  void ApplyZoom();
  void SavePng();
  void SetStatus(const QString& text, bool error);

  std::shared_ptr<const std::vector<std::uint8_t>> payload_;
  std::vector<asrkit::preview::DdsLevel> levels_;
  std::string png_path_;
  asrkit::preview::RgbaImage level_image_;
  bool fit_ = true;

  QComboBox* level_ = nullptr;
  QComboBox* channels_ = nullptr;
  QComboBox* zoom_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* status_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  ImageView* view_ = nullptr;
};

}  // namespace gui_preview
