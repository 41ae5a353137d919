// How the preview window places its controls, as the toolkit has no
// layouts: a row of controls at their preferred widths with one or more
// taking what is left, and a panel that lays itself out in the area it is
// given. Plain C++ over toolkit types, so that every window port lays the
// preview out alike.
#pragma once

#include <vector>

#include "toolkit/Control.h"

namespace gui_preview {

// Pixels between neighbouring controls, and around the window's content.
inline constexpr int kSpacing = 6;
inline constexpr int kMargin = 11;

struct RowItem {
  TControl* control = nullptr;
  bool stretch = false;  // shares the room the others leave
};

// The height of the row: the tallest control's preferred height.
int RowHeight(const std::vector<RowItem>& items);

// Places the items left to right in `area`, each as high as the area,
// `kSpacing` apart.
void LayOutRow(const std::vector<RowItem>& items, const toolkit::TRect& area);

// What shows the chunk: a texture, a sound or bytes, under its bar.
class Panel {
 public:
  virtual ~Panel() = default;
  virtual void LayOut(const toolkit::TRect& area) = 0;
};

}  // namespace gui_preview
