#include "toolkit/ProgressBar.h"

#include <algorithm>

namespace toolkit {

namespace {
constexpr std::chrono::milliseconds kRepaintInterval{50};
}

void TProgressBar::SetMax(int max) {
  max_ = std::max(max, 0);
  position_ = std::clamp(position_, 0, max_);
  Changed();
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, 0, max_);
  Changed();
}

void TProgressBar::Changed() {
  if (!flushPosted_) {
    // The first change since the bar was last shown: a handler has begun.
    flushPosted_ = true;
    lastFlush_ = std::chrono::steady_clock::now();
    PostFlush();
    return;
  }
  // A handler that has looped for a while without returning to the message
  // loop shows the bar moving now and then. The clock is read every few
  // calls only: reading it costs more than the rest of a call.
  if ((++calls_ & 63U) == 0 && std::chrono::steady_clock::now() - lastFlush_ >= kRepaintInterval) {
    flushPosted_ = false;
    lastFlush_ = std::chrono::steady_clock::now();
    Show(true);
  }
}

void TProgressBar::Flush() {
  flushPosted_ = false;
  lastFlush_ = std::chrono::steady_clock::now();
  Show(false);
}

}  // namespace toolkit
