#include "SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <span>

namespace gui_preview {

// The PCM stream as the sink pulls it.
class PcmDevice : public QIODevice {
 public:
  explicit PcmDevice(PayloadBytes payload) : stream_(std::move(payload)) {
    open(QIODevice::ReadOnly);
  }
  const PcmStream& stream() const { return stream_; }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 max) override {
    return static_cast<qint64>(stream_.Read(
        std::span(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(max))));
  }
  qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

 private:
  PcmStream stream_;
};

SoundPlayer::SoundPlayer(PayloadBytes payload, QObject* parent)
    : QObject(parent), payload_(std::move(payload)) {}

SoundPlayer::~SoundPlayer() { Release(); }

QString SoundPlayer::Play() {
  Release();
  auto device = std::make_unique<PcmDevice>(payload_);
  const PcmStream& stream = device->stream();
  if (!stream.status().ok()) return QString::fromStdString(stream.status().message());
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return QStringLiteral("no sound output device");
  QAudioFormat format;
  format.setSampleRate(stream.facts().sample_rate);
  format.setChannelCount(stream.facts().channels);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!output.isFormatSupported(format)) {
    return QStringLiteral("the sound output takes no %1-channel sound at %2 Hz")
        .arg(format.channelCount())
        .arg(format.sampleRate());
  }
  auto sink = std::make_unique<QAudioSink>(output, format);
  connect(sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
    // Idle: the stream has given its last bytes. Released from the event
    // loop, not from inside the sink's own signal.
    if (state != QAudio::IdleState) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (sink_ == nullptr || sink_->state() != QAudio::IdleState) return;
          Release();
          if (onFinished) onFinished();
        },
        Qt::QueuedConnection);
  });
  // A short buffer, so that Stop is heard at once and Play comes back soon
  // after the end; decoding keeps ahead of it with ease.
  sink->setBufferSize(format.bytesForDuration(200000));
  sink->start(device.get());
  if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
    return QStringLiteral("the sound output could not be opened");
  }
  device_ = std::move(device);
  sink_ = std::move(sink);
  return {};
}

void SoundPlayer::Stop() { Release(); }

void SoundPlayer::Release() {
  if (sink_ != nullptr) {
    sink_->disconnect(this);
    sink_->stop();
  }
  sink_.reset();
  device_.reset();
}

}  // namespace gui_preview
