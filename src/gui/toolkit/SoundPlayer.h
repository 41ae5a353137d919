// Plays sound through the system's default output, pulled piece by piece
// from the caller while it plays, so that a long sound is never held
// decoded in full. Where the program was built without sound output,
// `Available` is false and nothing plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "toolkit/Component.h"

namespace toolkit {

class TSoundPlayer : public TComponent {
 public:
  class Impl;

  static bool Available();

  TSoundPlayer(TComponent* Owner, std::string Name);
  ~TSoundPlayer() override;

  // Fills the span with whole frames of signed 16-bit little-endian samples,
  // interleaved; returns the bytes written, 0 at the end.
  using TSource = std::function<std::size_t(std::span<std::uint8_t> out)>;

  // Plays from `source` at `sampleRate` with `channels`: empty when it
  // plays, else why it cannot. Never waits for a device that is not there.
  std::string Play(int sampleRate, int channels, TSource source);
  void Stop();
  bool Playing() const;

  // Runs once the sound has played to its end.
  TNotifyEvent OnFinished;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit

using toolkit::TSoundPlayer;
