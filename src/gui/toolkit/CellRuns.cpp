/*
 * Lays out one row's texts as runs, finds the run over a cell, and cuts a text to fit. LayOutRow
 * walks the columns, grows each text's span over the empty cells to its right, and then either
 * keeps the margin, shrinks it, or calls CutToFit. CutToFit measures only through the caller's
 * TMeasureText.
 */
#include "toolkit/CellRuns.h"

#include <algorithm>
#include <cstddef>

namespace toolkit {

std::vector<TCellRun> LayOutRow(std::span<const std::string> texts, std::span<const int> widths,
                                int gap, int margin, const TMeasureText& measure) {
  std::vector<TCellRun> runs;
  const int cols = static_cast<int>(std::min(texts.size(), widths.size()));
  for (int col = 0; col < cols; ++col) {
    const std::string& text = texts[static_cast<std::size_t>(col)];
    if (text.empty()) continue;
    int last = col;
    int span = widths[static_cast<std::size_t>(col)];
    // The span grows by the grid line and the width of each empty cell it takes in, and stops at
    // the next text or the last column.
    while (last + 1 < cols && texts[static_cast<std::size_t>(last + 1)].empty()) {
      ++last;
      span += gap + widths[static_cast<std::size_t>(last)];
    }
    const int width = measure(text);
    TCellRun run{col, last, text, margin, false};
    // With span 40 and margin 4, a width of 38 fits only without the margin: the indent is 2. A
    // width of 50 is cut to fit in 36.
    if (width > span - margin) {
      if (width <= span) {
        run.Indent = span - width;
      } else {
        run.Text = CutToFit(text, span - margin, measure);
        run.Cut = true;
      }
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

const TCellRun* RunOver(std::span<const TCellRun> runs, int col) {
  for (const TCellRun& run : runs) {
    // Runs never overlap, because each starts at a text and covers only empty cells, so the first
    // match is the only one.
    if (run.Col <= col && col <= run.LastCol) return &run;
  }
  return nullptr;
}

std::string CutToFit(std::string_view text, int room, const TMeasureText& measure) {
  // Where each character starts, and the end: the text is cut only there.
  std::vector<std::size_t> ends;
  for (std::size_t i = 1; i < text.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) start no character. For "aé" (61 C3 A9), ends is {1, 3}.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  }
  ends.push_back(text.size());
  const auto cut = [&](std::size_t count) {
    // A count of 0 gives the ellipsis alone.
    return std::string(text.substr(0, count == 0 ? 0 : ends[count - 1])) + std::string(kEllipsis);
  };
  // The most characters that fit, found in a few measures; the caller has
  // found that the whole text does not.
  std::size_t fits = 0;
  std::size_t over = ends.size();
  // Binary search that keeps `fits` as a count known to fit (0 needs no measuring) and `over` as
  // one known not to.
  while (over - fits > 1) {
    const std::size_t mid = fits + (over - fits) / 2;
    if (measure(cut(mid)) <= room) {
      fits = mid;
    } else {
      over = mid;
    }
  }
  return cut(fits);
}

}  // namespace toolkit
