/*
 * Size arithmetic and checkerboard colours for the image view.
 */
#include "toolkit/ImageView.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

TRgba TImageView::CheckerColor(int x, int y) {
  // The parity of square column plus square row decides: x=9, y=0 gives 1+0, odd, dark.
  const bool dark = ((x / kCheckerSize) + (y / kCheckerSize)) % 2 != 0;
  return dark ? TRgba{0x99, 0x99, 0x99, 0xFF} : TRgba{0xCC, 0xCC, 0xCC, 0xFF};
}

int TImageView::ShownLength(int length, double scale) {
  // One pixel at scale 0.2 rounds to 0 and is shown as 1.
  return std::max(1, static_cast<int>(std::lround(length * scale)));
}

TSize TImageView::ShownSize() const {
  if (picture_.Empty()) return {};
  return {ShownLength(picture_.Width, scale_), ShownLength(picture_.Height, scale_)};
}

void TImageView::SetScale(double scale) {
  scale_ = scale;
  ShowPicture();
}

}  // namespace toolkit
