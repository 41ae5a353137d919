// A timer (the window library's `TTimer`): while `Enabled`, `OnTimer` runs
// every `Interval` milliseconds from the message loop. An interval of 0
// runs it as soon as the loop is idle.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Component.h"

namespace toolkit {

class TTimer : public TComponent {
 public:
  class Impl;

  TTimer(TComponent* Owner, std::string Name);
  ~TTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  TNotifyEvent OnTimer;

  // The backend calls it when the time has come.
  void Tick();

 private:
  void Apply();  // the backend's part

  std::unique_ptr<Impl> impl_;
  int interval_ = 1000;
  bool enabled_ = false;
};

}  // namespace toolkit

using toolkit::TTimer;
