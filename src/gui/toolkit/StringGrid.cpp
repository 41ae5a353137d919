/*
 * String grid logic: cell storage, deferred row filling, row selection and row-select keys.
 * FillOnDemand marks a range of rows as waiting on a fill callback, and FillRow runs that callback
 * for one row. ClearCells, SetRowCount and FillWaitingRows fill or drop waiting rows so that
 * waiting_ and waitingRows_ keep agreeing. FlushChanges shows the header and the pending row
 * range. row_ remembers the last body row chosen so that KeepSelection can restore a selection
 * lost to a resize.
 */
#include "toolkit/StringGrid.h"

#include <algorithm>

#include "toolkit/DragFile.h"
#include "toolkit/Events.h"

namespace toolkit {

void TStringGrid::ClearCells(int col0, int col1, int row0, int row1) {
  // A waiting row holds, once cleared, what its fill left in the other columns.
  for (int row = std::max(row0, 0); waitingRows_ > 0 && row <= std::min(row1, RowCount() - 1);
       ++row) {
    if (Waiting(row)) FillRow(row);
  }
  cells_.Clear(col0, col1, row0, row1);
  // Both ends are clamped into the grid: clearing rows 0..99 with 50 rows marks 0 and 49.
  MarkChanged(std::max(row0, 0));
  MarkChanged(std::min(row1, RowCount() - 1));
}

void TStringGrid::SetRowCount(int rows) {
  // At least one row. An unchanged count returns before any change notification.
  rows = std::max(rows, 1);
  const int old = RowCount();
  if (rows == old) return;
  RowCountChanging(old, rows);
  cells_.Resize(rows, ColCount());
  // When shrinking, waitingRows_ loses one for each dropped row still waiting, so the count
  // matches the remaining flags.
  if (rows < static_cast<int>(waiting_.size())) {
    for (int row = rows; row < static_cast<int>(waiting_.size()); ++row) {
      waitingRows_ -= waiting_[static_cast<std::size_t>(row)] ? 1 : 0;
    }
    waiting_.resize(static_cast<std::size_t>(rows));
  }
  RowCountChanged(old, rows);
  KeepSelection();
}

void TStringGrid::FillOnDemand(int row0, int row1, std::function<void(int row)> fill) {
  row0 = std::max(row0, kFixedRows);
  row1 = std::min(row1, RowCount() - 1);
  // The range is clamped to the body rows. An empty range or an empty fill returns early and keeps
  // any old fill in place.
  if (row0 > row1 || !fill) return;
  // Rows still waiting outside the new ones keep what the old fill gives them.
  for (int row = 0; waitingRows_ > 0 && row < static_cast<int>(waiting_.size()); ++row) {
    // Skips the new range, whose rows are about to wait again on the new fill.
    if (row == row0) row = row1 + 1;
    if (row < static_cast<int>(waiting_.size()) && Waiting(row)) FillRow(row);
  }
  // The old fill is replaced only after every row that needed it has been filled.
  fill_ = std::move(fill);
  waiting_.assign(static_cast<std::size_t>(RowCount()), false);
  std::fill(waiting_.begin() + row0, waiting_.begin() + row1 + 1, true);
  // The flags are rebuilt for all rows, so the count equals the new range's length.
  waitingRows_ = row1 - row0 + 1;
  // The view learns now that the rows changed; their fill later tells it nothing.
  MarkChanged(row0);
  MarkChanged(row1);
}

void TStringGrid::FillWaitingRows() {
  // The loop stops once the count reaches zero, and FillRow may then have emptied waiting_.
  for (int row = 0; waitingRows_ > 0 && row < static_cast<int>(waiting_.size()); ++row) {
    if (waiting_[static_cast<std::size_t>(row)]) FillRow(row);
  }
}

void TStringGrid::FillRow(int row) {
  // The flag is cleared before fill_ runs, so a Waiting(row) check made during the fill sees the
  // row as done.
  waiting_[static_cast<std::size_t>(row)] = false;
  --waitingRows_;
  // Only the outermost call frees waiting_ and fill_, because fill_ must stay alive while it is
  // executing.
  const bool nested = filling_;
  filling_ = true;
  fill_(row);
  filling_ = nested;
  if (waitingRows_ == 0 && !nested) {
    waiting_ = {};
    fill_ = nullptr;
  }
}

void TStringGrid::SetColCount(int cols) {
  cols = std::max(cols, 1);
  if (cols == ColCount()) return;
  ColCountChanging();
  cells_.Resize(RowCount(), cols);
  // New columns start 64 wide; existing widths are kept.
  colWidths_.resize(static_cast<std::size_t>(cols), 64);
  ColCountChanged();
  for (int c = 0; c < cols; ++c) ShowColWidth(c);
  KeepSelection();
}

int TStringGrid::ColWidth(int col) const {
  // An out-of-range column reads as width 0, and setting its width is ignored.
  if (col < 0 || col >= ColCount()) return 0;
  return colWidths_[static_cast<std::size_t>(col)];
}

void TStringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  colWidths_[static_cast<std::size_t>(col)] = width;
  ShowColWidth(col);
}

void TStringGrid::SetDefaultRowHeight(int height) {
  rowHeight_ = height;
  ShowRowHeight();
}

int TStringGrid::Row() const {
  // A selected body row wins. Otherwise row_ is clamped into the body, or the result is 0 when
  // there is no body row.
  if (const int selected = Selected(); selected >= kFixedRows) return selected;
  return RowCount() > kFixedRows ? std::clamp(row_, kFixedRows, RowCount() - 1) : 0;
}

void TStringGrid::SetRow(int row) {
  if (row < kFixedRows || row >= RowCount()) return;
  row_ = row;
  Select(row);
}

void TStringGrid::RowSelected(int row) {
  // Selecting a fixed row leaves row_ unchanged.
  if (row >= kFixedRows) row_ = row;
}

void TStringGrid::KeepSelection() {
  if (RowCount() <= kFixedRows) return;
  // A lost selection returns to row_, clamped: with row_ 40 and 30 rows, row 29 is selected.
  if (Selected() < kFixedRows) SetRow(std::clamp(row_, kFixedRows, RowCount() - 1));
}

void TStringGrid::FlushChanges() {
  flushPosted_ = false;
  if (headerDirty_) {
    headerDirty_ = false;
    ShowHeader();
  }
  if (dirtyLast_ >= 0) {
    // Both ends are cut to the current row count, since rows may have gone since they were marked.
    const int first = std::min(dirtyFirst_, RowCount() - 1);
    const int last = std::min(dirtyLast_, RowCount() - 1);
    dirtyFirst_ = INT_MAX;
    dirtyLast_ = -1;
    // A range lying wholly in the fixed rows, or emptied by the cut, shows nothing.
    if (first >= kFixedRows && last >= first) ShowRows(first, last);
  }
}

std::vector<TCellRun> TStringGrid::RowRuns(int row) const {
  std::vector<std::string> texts;
  std::vector<int> widths;
  for (int col = 0; col < ColCount(); ++col) {
    texts.emplace_back(CellText(col, row));
    widths.push_back(ViewPixels(ColWidth(col)));
  }
  // Each cell's text and its column width in view pixels go into the layout of one row.
  return LayOutRow(texts, widths, ViewPixels(kGridLineWidth), ViewPixels(kTextLeft),
                   [this](std::string_view text) { return TextWidth(text); });
}

std::string TStringGrid::CutCellText(int col, int row) const {
  if (row < kFixedRows || row >= RowCount()) return {};
  const std::vector<TCellRun> runs = RowRuns(row);
  const TCellRun* run = RunOver(runs, col);
  // Gives the full text of the cell whose run covers col, but only when that run is cut; otherwise
  // it is empty.
  return run != nullptr && run->Cut ? std::string(CellText(run->Col, row)) : std::string();
}

bool TStringGrid::KeyDown(Key key, TShiftState shift, bool /*repeated*/) {
  // The menu key, or Shift+F10: the context menu, from the keyboard.
  if (((key == Key::kMenu && shift == 0) || (key == kF10 && shift == ssShift)) && OnContextPopup) {
    // (-1, -1) is passed because the popup comes from the keyboard, not from a mouse point.
    CallEvent(OnContextPopup, this, TPoint{-1, -1});
    return true;
  }
  // OnKeyDown sees the remaining keys first and can take them.
  if (KeyTaken(OnKeyDown, this, key, shift)) return true;
  // Alt combinations go back unhandled.
  if ((shift & ssAlt) != 0) return false;
  // The keys of a row-select grid: rows only, a page being the rows wholly
  // on screen; Ctrl changes nothing.
  const int row = Row() - kFixedRows;
  switch (key) {
    case Key::kHome:
      MoveTo(0);
      return true;
    case Key::kEnd:
      MoveTo(RowCount());
      return true;
    case Key::kPageUp:
      MoveTo(row - VisibleRowCount());
      return true;
    case Key::kPageDown:
      MoveTo(row + VisibleRowCount());
      return true;
    case Key::kUp:
      MoveTo(row - 1);
      return true;
    case Key::kDown:
      MoveTo(row + 1);
      return true;
    case Key::kLeft:
    case Key::kRight:
      return true;  // whole rows are selected: there is nothing to the side
    default:
      return false;
  }
}

// Return previews the row; Tab and Escape stay the window's.
bool TStringGrid::WantsKey(Key key) const { return key == Key::kReturn; }

void TStringGrid::MoveTo(int bodyRow) {
  // With 5 body rows, MoveTo(8) selects body row 4; with no body rows, nothing happens.
  const int body = RowCount() - kFixedRows;
  if (body > 0) SetRow(std::clamp(bodyRow, 0, body - 1) + kFixedRows);
}

void TStringGrid::TypeSearch(std::string_view typed) {
  if (!OnFindItem || typed.empty() || RowCount() <= kFixedRows) return;
  const auto now = std::chrono::steady_clock::now();
  // A key within kTypeSearchMs of the last one extends the typed text; a longer pause starts a new
  // search.
  const bool continued = typedAt_ && now - *typedAt_ <= std::chrono::milliseconds(kTypeSearchMs);
  typedAt_ = now;
  // A new search looks past the selected row; a continued one keeps it while
  // it still matches the longer text.
  const int start = continued ? Row() : Row() + 1;
  typed_ = continued ? typed_ + std::string(typed) : std::string(typed);
  const int found =
      CallEventOr(0, OnFindItem, this, typed_, start >= RowCount() ? kFixedRows : start);
  // A result below kFixedRows leaves the selection as it is.
  if (found >= kFixedRows) SetRow(found);
}

void TStringGrid::StartDrag(int row) {
  // An empty path means the row is not dragged.
  const std::string path = CallEventOr(std::string(), OnDragFile, this, row);
  if (!path.empty()) DragFile(*this, path);
}

}  // namespace toolkit
