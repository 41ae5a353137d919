// TSoundPlayer on Qt Multimedia: a QAudioSink that pulls the samples from
// a QIODevice over the caller's source.
#include "toolkit/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>

#include "toolkit/Events.h"

namespace toolkit {

namespace {

// The source as the sink pulls it.
class SourceDevice : public QIODevice {
 public:
  explicit SourceDevice(TSoundPlayer::TSource source) : source_(std::move(source)) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 max) override {
    return static_cast<qint64>(
        source_(std::span(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(max))));
  }
  qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

 private:
  TSoundPlayer::TSource source_;
};

}  // namespace

class TSoundPlayer::Impl {
 public:
  QObject context;  // what the sink's signals and the queued calls run in
  std::unique_ptr<QAudioSink> sink;
  std::unique_ptr<SourceDevice> device;

  void Release() {
    if (sink != nullptr) {
      sink->disconnect(&context);
      sink->stop();
    }
    sink.reset();
    device.reset();
  }
};

bool TSoundPlayer::Available() { return true; }

TSoundPlayer::TSoundPlayer(TComponent* Owner, std::string Name)
    : TComponent(Owner, std::move(Name)), impl_(std::make_unique<Impl>()) {}

TSoundPlayer::~TSoundPlayer() { impl_->Release(); }

std::string TSoundPlayer::Play(int sampleRate, int channels, TSource source) {
  impl_->Release();
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return "no sound output device";
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(channels);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!output.isFormatSupported(format)) {
    return "the sound output takes no " + std::to_string(channels) + "-channel sound at " +
           std::to_string(sampleRate) + " Hz";
  }
  auto device = std::make_unique<SourceDevice>(std::move(source));
  auto sink = std::make_unique<QAudioSink>(output, format);
  QObject::connect(
      sink.get(), &QAudioSink::stateChanged, &impl_->context, [this](QAudio::State state) {
        // Idle: the source has given its last bytes. Released from
        // the event loop, not from inside the sink's own signal.
        if (state != QAudio::IdleState) return;
        QMetaObject::invokeMethod(
            &impl_->context,
            [this] {
              if (impl_->sink == nullptr || impl_->sink->state() != QAudio::IdleState) {
                return;
              }
              impl_->Release();
              CallEvent(OnFinished, this);
            },
            Qt::QueuedConnection);
      });
  // A short buffer, so that Stop is heard at once and the end comes soon
  // after the last samples; decoding keeps ahead of it with ease.
  sink->setBufferSize(format.bytesForDuration(200000));
  sink->start(device.get());
  if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
    return "the sound output could not be opened";
  }
  impl_->device = std::move(device);
  impl_->sink = std::move(sink);
  return {};
}

void TSoundPlayer::Stop() { impl_->Release(); }

bool TSoundPlayer::Playing() const { return impl_->sink != nullptr; }

}  // namespace toolkit
