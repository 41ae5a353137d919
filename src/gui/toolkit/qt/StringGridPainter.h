// Draws the string grid's cells as the window library's grid does: the text
// in the grid's font two pixels in from the cell's left and top edges, not
// elided. A text wider than its cell goes on over the empty cells to its
// right, as in a spreadsheet, so that a four-letter tag in the narrow tag
// column is read whole beside the empty kind column of a plain chunk.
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

  static constexpr int kTextLeft = 2;
  static constexpr int kTextTop = 2;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  TStringGrid& grid_;
  StringGridView* view_;
};

}  // namespace toolkit::qt
