// Plays a sound's payload from memory through the system's default sound
// output (Qt Multimedia), decoded while it plays by our own decoder.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "PcmStream.h"

class QAudioSink;

namespace gui_preview {

class PcmDevice;

class SoundPlayer : public QObject {
  Q_OBJECT

 public:
  SoundPlayer(PayloadBytes payload, QObject* parent);
  ~SoundPlayer() override;

  // From the start; empty when it plays, else why it cannot. Never waits
  // for a device that is not there.
  QString Play();
  void Stop();
  bool playing() const { return sink_ != nullptr; }

  // Called once the sound has played to its end.
  std::function<void()> onFinished;

 private:
  void Release();

  PayloadBytes payload_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<PcmDevice> device_;
};

}  // namespace gui_preview
