#include "SoundPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "WaveformView.h"

#ifdef ASRKIT_HAVE_SOUND
#include "SoundPlayer.h"
#endif

namespace gui_preview {

SoundPanel::SoundPanel(PreviewContent& content, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
#ifdef ASRKIT_HAVE_SOUND
  auto* bar = new QHBoxLayout;
  play_ = new QPushButton(QStringLiteral("&Play"), this);
  play_->setObjectName(QStringLiteral("PreviewPlay"));
  stop_ = new QPushButton(QStringLiteral("&Stop"), this);
  stop_->setObjectName(QStringLiteral("PreviewStop"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("PreviewStatus"));
  bar->addWidget(play_);
  bar->addWidget(stop_);
  bar->addWidget(status_, 1);
  layout->addLayout(bar);
  player_ = new SoundPlayer(std::move(content.payload), this);
  player_->onFinished = [this] {
    status_->clear();
    ShowPlaying(false);
  };
  connect(play_, &QPushButton::clicked, this, &SoundPanel::Play);
  connect(stop_, &QPushButton::clicked, this, &SoundPanel::Stop);
  ShowPlaying(false);
#endif
  layout->addWidget(new WaveformView(std::move(content.waveform), this), 1);
}

void SoundPanel::Play() {
#ifdef ASRKIT_HAVE_SOUND
  const QString why_not = player_->Play();
  status_->setText(why_not.isEmpty() ? QStringLiteral("Playing")
                                     : QStringLiteral("Cannot play: ") + why_not);
  ShowPlaying(player_->playing());
#endif
}

void SoundPanel::Stop() {
#ifdef ASRKIT_HAVE_SOUND
  player_->Stop();
  status_->setText(QStringLiteral("Stopped"));
  ShowPlaying(false);
#endif
}

void SoundPanel::ShowPlaying(bool playing) {
  if (play_ == nullptr) return;
  play_->setEnabled(!playing);
  stop_->setEnabled(playing);
  // The button that was pressed goes grey; the other one takes the keys.
  (playing ? stop_ : play_)->setFocus();
}

}  // namespace gui_preview
