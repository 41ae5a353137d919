// The string grid (the window library's `TStringGrid`): cells addressed by
// (column, row), both from 0, where row 0 is the one fixed header row;
// `RowCount` counts it. Whole-row selection, the selected row `Row` (never
// 0), a vertical scroll bar only, no editing, no resizing or moving by the
// user.
//
// Cells hold UTF-8 text in a packed buffer (CellBuffer.h). The backend's
// view asks it for the rows on screen only; nothing else is turned into the
// backend's text. Writing a cell only marks its row
// changed; the view is told once, when the handler that wrote returns to
// the message loop.
//
// Sizes are the window library's: a column width or the row height
// excludes the one-pixel grid line between cells.
//
// The keys are those of a row-select grid: Home and End go to the first and
// last row (with or without Ctrl), Page Up and Page Down move a page of rows,
// and the grid never scrolls sideways. Letters typed with the grid focused
// are gathered into a search text, begun anew after a second without typing,
// and handed to `OnFindItem`. The menu key and Shift+F10 ask for the context
// menu as a right click does.
#pragma once

#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/CellBuffer.h"
#include "toolkit/CellRuns.h"
#include "toolkit/Control.h"

namespace toolkit {

class TStringGrid;

// Tabela->Cells[col][row] = text;  std::string_view text = Tabela->Cells[col][row];
class TStringGridCell {
 public:
  TStringGridCell(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
  TStringGridCell& operator=(const TStringGridCell&) = delete;
  inline TStringGridCell& operator=(std::string_view text);
  TStringGridCell& operator=(const char* text) { return *this = std::string_view(text); }
  inline operator std::string_view() const;  // NOLINT(google-explicit-constructor)

 private:
  TStringGrid* grid_;
  int col_;
  int row_;
};

class TStringGridColumn {
 public:
  TStringGridColumn(TStringGrid* grid, int col) : grid_(grid), col_(col) {}
  TStringGridCell operator[](int row) const { return {grid_, col_, row}; }

 private:
  TStringGrid* grid_;
  int col_;
};

class TStringGridCells {
 public:
  explicit TStringGridCells(TStringGrid* grid) : grid_(grid) {}
  TStringGridColumn operator[](int col) const { return {grid_, col}; }

 private:
  TStringGrid* grid_;
};

class TStringGrid : public TWinControl {
 public:
  static constexpr int kFixedRows = 1;
  static constexpr int kGridLineWidth = 1;
  // Where a text starts in its cell, from the cell's left and top edges.
  static constexpr int kTextLeft = 2;
  static constexpr int kTextTop = 2;
  // How long typed letters keep adding to one search text.
  static constexpr int kTypeSearchMs = 1000;

  TStringGrid(TComponent* Owner, TWinControl* Parent, std::string Name);
  ~TStringGrid() override;

  const TStringGridCells Cells{this};
  // The view is valid until the next write, or the next read of a row that
  // waits to be filled (FillOnDemand).
  std::string_view CellText(int col, int row) const {
    if (Waiting(row)) const_cast<TStringGrid*>(this)->FillRow(row);
    return cells_.Get(col, row);
  }
  void SetCellText(int col, int row, std::string_view text) {
    if (Waiting(row)) FillRow(row);
    if (cells_.Set(col, row, text) && !filling_) MarkChanged(row);
  }
  // Empties columns col0..col1 of rows row0..row1 in one pass.
  void ClearCells(int col0, int col1, int row0, int row1);

  // Rows row0..row1 get their cells from `fill(row)`, which writes them,
  // when a cell of the row is first read or written, not now: a list of
  // many rows costs the rows the view shows. Whoever changes what `fill`
  // reads puts the rows on demand again before their cells are next read,
  // or calls FillWaitingRows first.
  void FillOnDemand(int row0, int row1, std::function<void(int row)> fill);
  // Fills every row still waiting.
  void FillWaitingRows();

  int RowCount() const { return cells_.Rows(); }
  // Keeps the cells of the rows that stay; new rows are empty.
  void SetRowCount(int rows);
  int ColCount() const { return cells_.Cols(); }
  void SetColCount(int cols);
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int DefaultRowHeight() const { return rowHeight_; }
  void SetDefaultRowHeight(int height);

  // The selected row: 1..RowCount-1, or 0 when there is no body row.
  int Row() const;
  void SetRow(int row);

  // What the grid shows now: the first body row on screen, the first column
  // in view, and how many body rows are wholly on screen (what Page Down
  // moves by).
  int TopRow() const;
  int LeftCol() const;
  int VisibleRowCount() const;
  // The row at `pos` in the grid's client coordinates: 0 on the header row,
  // -1 below the last row or outside the grid.
  int MouseToRow(TPoint pos) const;
  // Where cell (col, row) is, in the grid's client coordinates.
  TRect CellRect(int col, int row) const;

  // Tells the view now about every cell written since the last time.
  void FlushChanges();

  // How body row `row` is drawn (CellRuns.h), in the view's font and pixels.
  std::vector<TCellRun> RowRuns(int row) const;
  // The whole text of a cell that the grid shows cut (its tooltip), or
  // empty when the cell shows its text whole.
  std::string CutCellText(int col, int row) const;
  // The view's pixels for `pixels` of the grid's, and the width of a shown
  // text in the view's font (the backend's part).
  int ViewPixels(int pixels) const;
  int TextWidth(std::string_view shown) const;

  TNotifyEvent OnDblClick;
  // A key pressed with the grid focused, before the grid's own keys.
  TKeyEvent OnKeyDown;
  // The row at or after `StartRow` (wrapping round) that `Text` finds, or 0.
  std::function<int(TObject* Sender, const std::string& Text, int StartRow)> OnFindItem;
  // A context menu asked for with the mouse at `MousePos` (client
  // coordinates) or with the keyboard (MousePos -1, -1).
  std::function<void(TObject* Sender, TPoint MousePos)> OnContextPopup;
  // A drag out of `Row` begins: the path of the file it carries, or empty
  // for no drag.
  std::function<std::string(TObject* Sender, int Row)> OnDragFile;

  // The backend calls these: a key pressed, letters typed with the grid
  // focused, a row selected by the user, and a drag out of a row that has
  // begun.
  bool KeyDown(Key key, TShiftState shift, bool repeated) override;
  bool WantsKey(Key key) const override;
  void TypeSearch(std::string_view typed);
  void RowSelected(int row);
  void StartDrag(int row);

 private:
  void MarkChanged(int row) {
    if (row < kFixedRows) {
      headerDirty_ = true;
    } else {
      if (row < dirtyFirst_) dirtyFirst_ = row;
      if (row > dirtyLast_) dirtyLast_ = row;
    }
    if (!flushPosted_) {
      flushPosted_ = true;
      PostFlush();
    }
  }
  void KeepSelection();
  // Selects body row `bodyRow` (from 0), kept within the body rows.
  void MoveTo(int bodyRow);
  bool Waiting(int row) const {
    return waitingRows_ > 0 && static_cast<unsigned>(row) < waiting_.size() &&
           waiting_[static_cast<std::size_t>(row)];
  }
  void FillRow(int row);

  // The backend's part. PostFlush posts a call of FlushChanges to the
  // message loop; the view learns of changed cells, rows and sizes; Selected
  // is the view's selected row, 0 for none.
  void PostFlush();
  void ShowHeader();
  void ShowRows(int first, int last);
  void RowCountChanging(int oldRows, int newRows);
  void RowCountChanged(int oldRows, int newRows);
  void ColCountChanging();
  void ColCountChanged();
  void ShowColWidth(int col);
  void ShowRowHeight();
  int Selected() const;
  void Select(int row);

  TCellBuffer cells_{5, 5};
  std::vector<int> colWidths_ = std::vector<int>(5, 64);
  int rowHeight_ = 24;
  int row_ = 1;
  int dirtyFirst_ = INT_MAX;  // body rows written since the last flush
  int dirtyLast_ = -1;
  bool headerDirty_ = false;
  bool flushPosted_ = false;
  // Rows FillOnDemand left to `fill_`, by row; how many of them there are.
  std::vector<bool> waiting_;
  int waitingRows_ = 0;
  std::function<void(int row)> fill_;
  bool filling_ = false;
  std::string typed_;
  std::optional<std::chrono::steady_clock::time_point> typedAt_;
};

inline TStringGridCell& TStringGridCell::operator=(std::string_view text) {
  grid_->SetCellText(col_, row_, text);
  return *this;
}

inline TStringGridCell::operator std::string_view() const { return grid_->CellText(col_, row_); }

}  // namespace toolkit

using toolkit::TStringGrid;
