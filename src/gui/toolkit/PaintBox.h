// A control that shows what its `OnPaint` draws (the window library's
// `TPaintBox`), through a canvas of plain lines and filled rectangles.
// The window system asks for a paint whenever the control is uncovered or
// resized, or `Invalidate` was called.
#pragma once

#include <functional>
#include <string>

#include "toolkit/Control.h"

namespace toolkit {

class TCanvas {
 public:
  virtual ~TCanvas() = default;
  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // A line of one pixel from (x1, y1) to (x2, y2), both ends drawn.
  virtual void Line(int x1, int y1, int x2, int y2, TColor color) = 0;
};

class TPaintBox : public TControl {
 public:
  TPaintBox(TComponent* Owner, TWinControl* Parent, std::string Name);

  // Asks for a paint of the whole control.
  void Invalidate();

  std::function<void(TObject* Sender, TCanvas& Canvas)> OnPaint;
};

}  // namespace toolkit

using toolkit::TCanvas;
using toolkit::TPaintBox;
