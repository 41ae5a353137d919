#include "TexturePanel.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstring>

#include "ChannelView.h"
#include "ImageFit.h"
#include "ImageView.h"
#include "TextureLevels.h"
#include "toolkit/FileDialog.h"

namespace gui_preview {

namespace {

namespace pv = asrkit::preview;

QImage ToQImage(const pv::RgbaImage& image) {
  QImage out(static_cast<int>(image.width), static_cast<int>(image.height),
             QImage::Format_RGBA8888);
  if (out.isNull()) return out;  // empty, or more than Qt will allocate
  const std::size_t row = std::size_t{image.width} * 4;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    std::memcpy(out.scanLine(static_cast<int>(y)), image.pixels.data() + y * row, row);
  }
  return out;
}

QComboBox* Combo(const char* name, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return combo;
}

QString ZoomText(double scale) {
  QString text = QString::fromStdString(ZoomPercent(scale));
  return scale == 1.0 ? text + QStringLiteral(" (1:1)") : text;
}

void AddShortcut(QWidget* parent, const QList<QKeySequence>& keys, std::function<void()> action) {
  auto* shortcut = new QShortcut(parent);
  shortcut->setKeys(keys);
  QObject::connect(shortcut, &QShortcut::activated, parent, std::move(action));
}

}  // namespace

TexturePanel::TexturePanel(PreviewContent& content, QWidget* parent)
    : QWidget(parent),
      payload_(std::move(content.payload)),
      levels_(std::move(content.levels)),
      png_path_(std::move(content.png_path)),
      level_image_(std::move(content.image)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  layout->addLayout(bar);

  level_ = Combo("PreviewLevel", this);
  for (std::size_t k = 0; k < levels_.size(); ++k) {
    level_->addItem(QString::fromStdString(LevelLabel(k, levels_[k])));
  }
  level_->setEnabled(level_->count() > 1);
  channels_ = Combo("PreviewChannels", this);
  channels_->addItem(QStringLiteral("RGBA"), static_cast<int>(Channels::kRgba));
  channels_->addItem(QStringLiteral("RGB"), static_cast<int>(Channels::kRgb));
  channels_->addItem(QStringLiteral("Alpha"), static_cast<int>(Channels::kAlpha));
  zoom_ = Combo("PreviewZoom", this);
  zoom_->addItem(QStringLiteral("Fit"), 0.0);
  for (double step : kZoomSteps) zoom_->addItem(ZoomText(step), step);
  save_ = new QPushButton(QStringLiteral("Save as PNG..."), this);
  save_->setObjectName(QStringLiteral("PreviewSavePng"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("PreviewStatus"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  for (auto [label, widget] : {std::pair{"&Level:", level_}, std::pair{"C&hannels:", channels_},
                               std::pair{"&Zoom:", zoom_}}) {
    auto* name = new QLabel(QLatin1String(label), this);
    name->setBuddy(widget);
    bar->addWidget(name);
    bar->addWidget(widget);
  }
  bar->addWidget(save_);
  bar->addWidget(status_, 1);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("PreviewScroll"));
  scroll_->setAlignment(Qt::AlignCenter);
  view_ = new ImageView(scroll_);
  scroll_->setWidget(view_);
  scroll_->viewport()->installEventFilter(this);
  layout->addWidget(scroll_, 1);

  connect(level_, &QComboBox::currentIndexChanged, this, &TexturePanel::ShowLevel);
  connect(channels_, &QComboBox::currentIndexChanged, this, &TexturePanel::ShowPixels);
  connect(zoom_, &QComboBox::activated, this, [this](int index) {
    const double scale = zoom_->itemData(index).toDouble();
    if (scale > 0) {
      ZoomTo(scale);
    } else {
      ZoomToFit();
    }
  });
  connect(save_, &QPushButton::clicked, this, &TexturePanel::SavePng);
  view_->onZoomStep = [this](int direction) { ZoomStep(direction); };
  AddShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
              [this] { ZoomStep(1); });
  AddShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { ZoomStep(-1); });
  AddShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { ZoomToFit(); });
  AddShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_1)}, [this] { ZoomTo(1.0); });

  ShowPixels();
}

void TexturePanel::ShowLevel(int level) {
  pv::DdsImage decoded = pv::DecodeDds(*payload_, static_cast<std::uint32_t>(level));
  level_image_ = std::move(decoded.image);
  if (decoded.status.ok()) {
    SetStatus({}, false);
  } else {
    SetStatus(QStringLiteral("Error: ") + QString::fromStdString(decoded.status.message()), true);
  }
  ShowPixels();
}

void TexturePanel::ShowPixels() {
  const auto channels = static_cast<Channels>(channels_->currentData().toInt());
  QImage image =
      ToQImage(channels == Channels::kRgba ? level_image_ : ShowChannels(level_image_, channels));
  if (image.isNull() && !level_image_.empty()) {
    SetStatus(QStringLiteral("Error: the texture is too large to show"), true);
  }
  save_->setEnabled(!level_image_.empty());
  view_->setImage(std::move(image));
  ApplyZoom();
}

void TexturePanel::ZoomToFit() {
  fit_ = true;
  ApplyZoom();
}

void TexturePanel::ZoomTo(double scale) {
  fit_ = false;
  view_->setScale(scale);
  ApplyZoom();
}

void TexturePanel::ZoomStep(int direction) {
  const double scale = view_->scale();
  const double next = direction > 0 ? ZoomIn(scale) : ZoomOut(scale);
  if (next != scale) ZoomTo(next);
}

void TexturePanel::ApplyZoom() {
  if (fit_) {
    // The room the scroll area has without scroll bars, less a margin that
    // keeps the picture's edge in sight.
    const QSize room = scroll_->maximumViewportSize() - QSize(2, 2);
    const QSize image = view_->imageSize();
    view_->setScale(FitScale(image.width(), image.height(), room.width(), room.height()));
    zoom_->setItemText(0, QStringLiteral("Fit (%1)").arg(ZoomText(view_->scale())));
    zoom_->setCurrentIndex(0);
    return;
  }
  zoom_->setItemText(0, QStringLiteral("Fit"));
  const int step = zoom_->findData(view_->scale());
  if (step > 0) zoom_->setCurrentIndex(step);
}

bool TexturePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport()) {
    if (event->type() == QEvent::Resize && fit_) {
      ApplyZoom();
    } else if (event->type() == QEvent::Wheel) {
      // Ctrl+wheel zooms also beside the picture, where it does not reach.
      auto* wheel = static_cast<QWheelEvent*>(event);
      if ((wheel->modifiers() & Qt::ControlModifier) && wheel->angleDelta().y() != 0) {
        ZoomStep(wheel->angleDelta().y() > 0 ? 1 : -1);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TexturePanel::SavePng() {
  if (level_image_.empty()) return;
  const auto level = static_cast<std::size_t>(std::max(0, level_->currentIndex()));
  toolkit::TSaveDialog dialog(window(), QStringLiteral("SavePngDialog"));
  dialog.Filter = QStringLiteral("PNG image (*.png)|*.png");
  dialog.FileName = QFile::decodeName(QByteArray::fromStdString(LevelPngPath(png_path_, level)));
  if (!dialog.Execute()) return;
  const std::string path = QFile::encodeName(dialog.FileName).toStdString();
  if (const asrkit::Status status = pv::WritePng(level_image_, path); !status.ok()) {
    SetStatus(QStringLiteral("Error: ") + QString::fromStdString(status.message()), true);
    return;
  }
  SetStatus(QStringLiteral("Saved to ") + dialog.FileName, false);
}

void TexturePanel::SetStatus(const QString& text, bool error) {
  status_->setText(text);
  status_->setStyleSheet(error ? QStringLiteral("color: #b00020") : QString());
}

}  // namespace gui_preview
