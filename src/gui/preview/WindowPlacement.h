// Where the preview window opens: beside the window it came from, so that
// the chunk list stays in view. Plain C++, so that every window port places
// it alike.
#pragma once

namespace gui_preview {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool operator==(const ScreenRect&) const = default;
};

// Pixels left free between the two windows.
inline constexpr int kPlacementGap = 8;

// The top-left corner of a window of `width` x `height` (frame included)
// beside `owner` (its frame) within `screen` (the part windows may use): to
// its right when there is room, else to its left, else centred on it. Top
// edges line up as far as the screen allows; the window is kept on the
// screen wherever it fits.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};
ScreenPoint PlaceBeside(const ScreenRect& owner, int width, int height, const ScreenRect& screen);

}  // namespace gui_preview
