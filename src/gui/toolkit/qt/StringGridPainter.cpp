/*
 * Paints a grid cell in two passes: first the style draws the background and the selection with
 * the text removed and no focus frame, then the cell's text is drawn from the grid's runs for that
 * row. A run can start in an earlier column and reach across this one; each cell draws that run at
 * the run's own x and clips it to its own rectangle, so the pieces join into one line of text.
 */
#include "toolkit/qt/StringGridPainter.h"

#include <QApplication>
#include <QPainter>

#include "toolkit/StringGrid.h"
#include "toolkit/qt/QtStringGrid.h"

namespace toolkit::qt {

StringGridPainter::StringGridPainter(TStringGrid& grid, StringGridView* view)
    : QStyledItemDelegate(view), grid_(grid), view_(view) {}

void StringGridPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  background.text.clear();
  // Selection is by whole rows, so the focus frame of a single cell is left out.
  background.state &= ~QStyle::State_HasFocus;  // the whole row's highlight says enough
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QPalette::ColorGroup group =
      (option.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
  painter->save();
  painter->setFont(option.font);
  painter->setPen(
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  // The clip keeps a run that reaches beyond this cell from painting over its neighbours.
  painter->setClipRect(option.rect);

  // Each cell draws the part of its row's text that lies over it.
  const int row = index.row() + TStringGrid::kFixedRows;
  const std::vector<TCellRun> runs = grid_.RowRuns(row);
  if (const TCellRun* run = RunOver(runs, index.column())) {
    // x is measured from the start of the run's column, not this cell's left edge, so every cell
    // the run covers draws it at the same place.
    const int x = view_->columnViewportPosition(run->Col) + run->Indent;
    // The baseline sits kTextTop pixels below the top of the cell plus the font's ascent.
    const int baseline = option.rect.top() + TStringGrid::kTextTop + option.fontMetrics.ascent();
    painter->drawText(QPoint(x, baseline), QString::fromUtf8(run->Text));
  }
  painter->restore();
}

}  // namespace toolkit::qt
