// Where the texts of one grid row go, the same on every backend. A text
// starts `margin` pixels in from its cell's left edge. One wider than its
// cell goes on over the empty cells to its right, as in a spreadsheet, so
// that a four-letter tag in the narrow tag column is read whole beside the
// empty kind column of a plain chunk. One that fits only without the margin
// gives up as much of it as it must, so that a font a little wider than the
// one the widths were chosen for still shows it whole. A text that still
// does not fit is cut and ends in "…"; the whole text is then the cell's
// tooltip.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// The width of a shown (UTF-8) text in the view's font, in the view's pixels.
using TMeasureText = std::function<int(std::string_view text)>;

struct TCellRun {
  int Col = 0;       // the cell whose text it is
  int LastCol = 0;   // the last cell it is drawn over: Col, or an empty cell to its right
  std::string Text;  // what is drawn: the whole text, or its start and "…"
  int Indent = 0;    // where it starts, in pixels from the left edge of cell Col
  bool Cut = false;
};

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

// The runs of a row whose cells hold `texts` (shown texts, one per column)
// in columns `widths` pixels wide with `gap` pixels of grid line between
// them, left to right, one per cell that holds a text.
std::vector<TCellRun> LayOutRow(std::span<const std::string> texts, std::span<const int> widths,
                                int gap, int margin, const TMeasureText& measure);

// The run drawn over cell `col`, or nullptr when the cell shows nothing.
const TCellRun* RunOver(std::span<const TCellRun> runs, int col);

// The longest start of `text` that fits in `room` pixels with "…" after it,
// with the "…"; "…" alone when no character fits.
std::string CutToFit(std::string_view text, int room, const TMeasureText& measure);

}  // namespace toolkit
