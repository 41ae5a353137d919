// A sound in the preview: its waveform, and Play and Stop where the window
// was built with sound output.
#pragma once

#include <QWidget>

#include "PreviewContent.h"

class QLabel;
class QPushButton;

namespace gui_preview {

class SoundPlayer;

class SoundPanel : public QWidget {
  Q_OBJECT

 public:
  // Takes the waveform and the payload from `content`.
  SoundPanel(PreviewContent& content, QWidget* parent);

 private:
  void Play();
  void Stop();
  void ShowPlaying(bool playing);

  SoundPlayer* player_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* stop_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace gui_preview
