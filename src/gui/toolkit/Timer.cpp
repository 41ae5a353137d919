/*
 * Keeps the interval and enabled state, clamping negative intervals to 0; each change re-arms the
 * backend through Apply.
 */
#include "toolkit/Timer.h"

#include "toolkit/Events.h"

namespace toolkit {

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds < 0 ? 0 : milliseconds;
  Apply();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void TTimer::Tick() {
  if (enabled_) CallEvent(OnTimer, this);
}

}  // namespace toolkit
