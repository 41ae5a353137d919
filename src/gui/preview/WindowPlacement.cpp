#include "WindowPlacement.h"

#include <algorithm>

namespace gui_preview {

namespace {

// `at` moved so that [at, at + length) lies within [first, end) where it can;
// a window larger than the screen keeps its top or left edge on it.
int KeepWithin(int at, int length, int first, int end) {
  return std::max(first, std::min(at, end - length));
}

}  // namespace

ScreenPoint PlaceBeside(const ScreenRect& owner, int width, int height, const ScreenRect& screen) {
  ScreenPoint at;
  const int right = owner.right() + kPlacementGap;
  const int left = owner.x - kPlacementGap - width;
  if (right + width <= screen.right()) {
    at = {right, owner.y};
  } else if (left >= screen.x) {
    at = {left, owner.y};
  } else {
    at = {owner.x + (owner.width - width) / 2, owner.y + (owner.height - height) / 2};
  }
  at.x = KeepWithin(at.x, width, screen.x, screen.right());
  at.y = KeepWithin(at.y, height, screen.y, screen.bottom());
  return at;
}

}  // namespace gui_preview
