// The progress bar (the window library's `TProgressBar`): minimum 0, `Max`
// 100 and `Position` 0 until a command sets them. Setting them only stores
// them: the bar shows them once the handler returns to the message loop,
// and at most every 50 ms while a long loop goes on setting positions, so a
// loop of 100,000 positions costs next to nothing.
#pragma once

#include <chrono>
#include <string>

#include "toolkit/Control.h"

namespace toolkit {

class TProgressBar : public TWinControl {
 public:
  TProgressBar(TComponent* Owner, TWinControl* Parent, std::string Name);

  int Max() const { return max_; }
  int Position() const { return position_; }
  // Both keep the position within 0..Max, as the control does.
  void SetMax(int max);
  void SetPosition(int position);

  // Shows the stored maximum and position now. The backend calls it when
  // the message loop takes the flush that Changed posted.
  void Flush();

 private:
  void Changed();
  // The backend's part: post a call of Flush to the message loop, and show
  // the values (repainting at once when asked).
  void PostFlush();
  void Show(bool repaintNow);

  int max_ = 100;
  int position_ = 0;
  bool flushPosted_ = false;
  unsigned calls_ = 0;
  std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace toolkit

using toolkit::TProgressBar;
