#include "toolkit/qt/StringGridPainter.h"

#include <QApplication>
#include <QPainter>

#include "toolkit/StringGrid.h"
#include "toolkit/qt/QtStringGrid.h"
#include "toolkit/qt/QtText.h"

namespace toolkit::qt {

StringGridPainter::StringGridPainter(TStringGrid& grid, StringGridView* view)
    : QStyledItemDelegate(view), grid_(grid), view_(view) {}

void StringGridPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  background.text.clear();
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
  painter->setClipRect(option.rect);

  const int row = index.row() + TStringGrid::kFixedRows;
  const int baseline = option.rect.top() + kTextTop + option.fontMetrics.ascent();
  const std::string_view own = grid_.CellText(index.column(), row);
  if (!own.empty()) {
    painter->drawText(QPoint(option.rect.left() + kTextLeft, baseline), AnsiToString(own));
  } else {
    // An empty cell shows the end of a longer text from the left, if every
    // cell between is empty too.
    for (int col = index.column() - 1; col >= 0; --col) {
      const std::string_view left = grid_.CellText(col, row);
      if (left.empty()) continue;
      const QString text = AnsiToString(left);
      const int x = view_->columnViewportPosition(col) + kTextLeft;
      if (x + option.fontMetrics.horizontalAdvance(text) > option.rect.left()) {
        painter->drawText(QPoint(x, baseline), text);
      }
      break;
    }
  }
  painter->restore();
}

}  // namespace toolkit::qt
