// Draws the string grid's cells as every backend does (CellRuns.h): the
// text in the grid's font two pixels in from the cell's left and top edges,
// over the empty cells to its right when it is wider than its own, and cut
// with "…" when it still does not fit.
#pragma once

#include <QStyledItemDelegate>

namespace toolkit {
class TStringGrid;
}

namespace toolkit::qt {

class StringGridView;

class StringGridPainter : public QStyledItemDelegate {
 public:
  StringGridPainter(TStringGrid& grid, StringGridView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  TStringGrid& grid_;
  StringGridView* view_;
};

}  // namespace toolkit::qt
