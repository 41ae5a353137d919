/*
 * Sizes and places a row of controls: fixed items get their preferred width and stretching items
 * split whatever width remains.
 */
#include "PanelLayout.h"

#include <algorithm>

namespace gui_preview {

int RowHeight(const std::vector<RowItem>& items) {
  int height = 0;
  for (const RowItem& item : items) {
    height = std::max(height, item.control->PreferredSize().Height);
  }
  return height;
}

void LayOutRow(const std::vector<RowItem>& items, const toolkit::TRect& area) {
  int fixed = 0;
  int stretching = 0;
  int shown = 0;
  for (const RowItem& item : items) {
    // `shown` counts every item; it sets how many spacing gaps the row has.
    ++shown;
    if (item.stretch) {
      ++stretching;
    } else {
      fixed += item.control->PreferredSize().Width;
    }
  }
  if (shown == 0) return;
  // With width 300, fixed 100 and four items there are three gaps of 6, so room is 182.
  const int room = std::max(0, area.Width() - fixed - kSpacing * (shown - 1));
  int left = area.Left;
  int stretched = 0;
  for (const RowItem& item : items) {
    int width = item.control->PreferredSize().Width;
    if (item.stretch) {
      // The last one takes what division leaves over.
      ++stretched;
      // Room 183 over two stretching items gives 91 and 92; the remainder always lands on the last
      // one.
      width =
          stretched == stretching ? room - room / stretching * (stretching - 1) : room / stretching;
    }
    item.control->SetBounds(left, area.Top, width, area.Height());
    left += width + kSpacing;
  }
}

}  // namespace gui_preview
