// A picture shown at a scale inside scroll bars, centred while it is smaller
// than the view, its alpha over a checkerboard so that clear parts can be
// told from black or white ones. Scaled up (and at 1:1) each pixel is a
// sharp square; scaled down, the picture is smoothed once. Ctrl and the
// mouse wheel anywhere in the view ask for a zoom step instead of scrolling.
#pragma once

#include <functional>
#include <string>

#include "toolkit/Control.h"
#include "toolkit/Picture.h"

namespace toolkit {

class TImageView : public TWinControl {
 public:
  TImageView(TComponent* Owner, TWinControl* Parent, std::string Name);
  ~TImageView() override;

  // Keeps the scale. False, and nothing shown, when the platform cannot
  // hold a picture that large.
  bool SetPicture(TPicture picture);
  const TPicture& Picture() const { return picture_; }

  double Scale() const { return scale_; }
  void SetScale(double scale);
  // The picture's size on the screen at the scale.
  TSize ShownSize() const;
  // The room the view has for the picture without scroll bars.
  TSize Room() const;

  // +1 for each step of the wheel away from the user (in), -1 towards.
  std::function<void(TObject* Sender, int Direction)> OnZoomStep;
  // The view's size changed.
  TNotifyEvent OnResize;

  // The squares behind the picture: light and dark grey, 8 screen pixels.
  static constexpr int kCheckerSize = 8;
  static TRgba CheckerColor(int x, int y);
  // The screen pixels `length` pixels take at `scale`; at least one.
  static int ShownLength(int length, double scale);

 private:
  void ShowPicture();  // the backend's part: the picture and scale as they are now

  TPicture picture_;
  double scale_ = 1.0;
};

}  // namespace toolkit

using toolkit::TImageView;
