// TTimer on a QTimer.
#include "toolkit/Timer.h"

#include <QTimer>

namespace toolkit {

class TTimer::Impl {
 public:
  QTimer timer;
};

TTimer::TTimer(TComponent* Owner, std::string Name)
    : TComponent(Owner, std::move(Name)), impl_(std::make_unique<Impl>()) {
  // Every timeout calls Tick; the timer is owned through impl_, so the connection ends with this
  // object.
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] { Tick(); });
  // The initial interval and enabled state take effect from construction.
  Apply();
}

TTimer::~TTimer() = default;

void TTimer::Apply() {
  impl_->timer.setInterval(interval_);
  if (enabled_) {
    // start() on a running timer restarts it, so each Apply begins a full interval.
    impl_->timer.start();
  } else {
    impl_->timer.stop();
  }
}

}  // namespace toolkit
