#include "toolkit/StringGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>

#include "toolkit/DragFile.h"
#include "toolkit/QtKeys.h"
#include "toolkit/StringGridPainter.h"
#include "toolkit/Text.h"

namespace toolkit {

// ---- model ------------------------------------------------------------------

TStringGridModel::TStringGridModel(TStringGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

int TStringGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return std::max(grid_->RowCount() - TStringGrid::kFixedRows, 0);
}

int TStringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_->ColCount();
}

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    return grid_->Cell(index.column(), index.row() + TStringGrid::kFixedRows);
  }
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return grid_->Cell(section, 0);
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// ---- cell proxies -----------------------------------------------------------

TStringGridCell& TStringGridCell::operator=(const QString& text) {
  grid_->SetCell(col_, row_, text);
  return *this;
}

TStringGridCell::operator QString() const { return grid_->Cell(col_, row_); }

// ---- grid -------------------------------------------------------------------

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent) {
  colWidths_.assign(static_cast<std::size_t>(colCount_), 64);
  cells_.resize(static_cast<std::size_t>(rowCount_ * colCount_));
  setModel(&model_);

  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows are dragged out as files; nothing is dropped on the grid itself
  // (a form that takes files gets them).
  setDragDropMode(QAbstractItemView::DragOnly);
  setItemDelegate(new TStringGridPainter(this));
  setShowGrid(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setLayoutDirection(Qt::LeftToRight);  // set on the grid itself, not taken from the window

  QHeaderView* top = horizontalHeader();
  top->setMinimumSectionSize(1);
  top->setSectionResizeMode(QHeaderView::Fixed);
  top->setSectionsClickable(false);
  top->setSectionsMovable(false);
  top->setHighlightSections(false);
  top->setStretchLastSection(false);
  top->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  QHeaderView* side = verticalHeader();
  side->hide();  // no fixed column
  side->setMinimumSectionSize(1);
  side->setSectionResizeMode(QHeaderView::Fixed);
  side->setSectionsMovable(false);

  SetDefaultRowHeight(rowHeight_);
  for (int c = 0; c < colCount_; ++c) SetColWidth(c, colWidths_[static_cast<std::size_t>(c)]);
  KeepSelection();

  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && OnDblClick) OnDblClick();
  });
}

TStringGrid::Slot* TStringGrid::SlotAt(int col, int row) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return nullptr;
  return &cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) +
                 static_cast<std::size_t>(col)];
}

const TStringGrid::Slot* TStringGrid::SlotAt(int col, int row) const {
  return const_cast<TStringGrid*>(this)->SlotAt(col, row);
}

std::string_view TStringGrid::CellText(int col, int row) const {
  const Slot* slot = SlotAt(col, row);
  if (slot == nullptr || slot->size == 0) return {};
  return std::string_view(texts_).substr(slot->offset, slot->size);
}

QString TStringGrid::Cell(int col, int row) const { return AnsiToString(CellText(col, row)); }

void TStringGrid::SetCell(int col, int row, const QString& text) {
  SetCellText(col, row, StringToAnsi(text));
}

void TStringGrid::SetCellTextElsewhere(Slot& slot, int row, std::string_view text) {
  liveBytes_ = liveBytes_ + text.size() - slot.size;
  if (texts_.size() > 2 * liveBytes_ + (std::size_t{1} << 20)) {
    slot = {};
    Compact();
  }
  slot.offset = static_cast<std::uint32_t>(texts_.size());
  slot.size = slot.room = static_cast<std::uint32_t>(text.size());
  texts_.append(text);
  MarkChanged(row);
}

void TStringGrid::ClearCells(int col0, int col1, int row0, int row1) {
  col0 = std::max(col0, 0);
  col1 = std::min(col1, colCount_ - 1);
  row0 = std::max(row0, 0);
  row1 = std::min(row1, rowCount_ - 1);
  if (col0 > col1 || row0 > row1) return;
  for (int row = row0; row <= row1; ++row) {
    Slot* slot = SlotAt(col0, row);
    for (int col = col0; col <= col1; ++col, ++slot) {
      liveBytes_ -= slot->size;
      slot->size = 0;
    }
  }
  MarkChanged(row0);
  MarkChanged(row1);
}

void TStringGrid::Compact() {
  std::string packed;
  packed.reserve(liveBytes_ + liveBytes_ / 2);
  for (Slot& slot : cells_) {
    if (slot.size == 0) {
      slot = {};
      continue;
    }
    const auto offset = static_cast<std::uint32_t>(packed.size());
    packed.append(texts_, slot.offset, slot.size);
    slot.offset = offset;
    slot.room = slot.size;
  }
  texts_ = std::move(packed);
}

void TStringGrid::QueueFlush() {
  flushQueued_ = true;
  QMetaObject::invokeMethod(
      this, [this] { FlushChanges(); }, Qt::QueuedConnection);
}

void TStringGrid::FlushChanges() {
  flushQueued_ = false;
  if (headerDirty_) {
    headerDirty_ = false;
    emit model_.headerDataChanged(Qt::Horizontal, 0, colCount_ - 1);
  }
  if (dirtyLast_ >= 0) {
    const int first = std::min(dirtyFirst_, rowCount_ - 1) - kFixedRows;
    const int last = std::min(dirtyLast_, rowCount_ - 1) - kFixedRows;
    dirtyFirst_ = INT_MAX;
    dirtyLast_ = -1;
    if (first >= 0 && last >= first) {
      emit model_.dataChanged(model_.index(first, 0), model_.index(last, colCount_ - 1),
                              {Qt::DisplayRole});
    }
  }
}

void TStringGrid::SetRowCount(int rows) {
  rows = std::max(rows, 1);
  if (rows == rowCount_) return;
  const auto cols = static_cast<std::size_t>(colCount_);
  const int oldBody = std::max(rowCount_ - kFixedRows, 0);
  const int newBody = std::max(rows - kFixedRows, 0);
  if (newBody > oldBody) {
    model_.beginInsertRows(QModelIndex(), oldBody, newBody - 1);
    rowCount_ = rows;
    cells_.resize(static_cast<std::size_t>(rows) * cols);
    model_.endInsertRows();
  } else if (newBody < oldBody) {
    model_.beginRemoveRows(QModelIndex(), newBody, oldBody - 1);
    for (std::size_t i = static_cast<std::size_t>(rows) * cols; i < cells_.size(); ++i) {
      liveBytes_ -= cells_[i].size;
    }
    rowCount_ = rows;
    cells_.resize(static_cast<std::size_t>(rows) * cols);
    model_.endRemoveRows();
  } else {
    rowCount_ = rows;
    cells_.resize(static_cast<std::size_t>(rows) * cols);
  }
  KeepSelection();
}

void TStringGrid::SetColCount(int cols) {
  cols = std::max(cols, 1);
  if (cols == colCount_) return;
  model_.beginResetModel();
  std::vector<Slot> cells(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(cols));
  liveBytes_ = 0;
  for (int r = 0; r < rowCount_; ++r) {
    for (int c = 0; c < std::min(cols, colCount_); ++c) {
      const Slot slot = cells_[static_cast<std::size_t>(r * colCount_ + c)];
      cells[static_cast<std::size_t>(r * cols + c)] = slot;
      liveBytes_ += slot.size;
    }
  }
  cells_ = std::move(cells);
  colWidths_.resize(static_cast<std::size_t>(cols), 64);
  colCount_ = cols;
  model_.endResetModel();
  for (int c = 0; c < colCount_; ++c) SetColWidth(c, colWidths_[static_cast<std::size_t>(c)]);
  KeepSelection();
}

int TStringGrid::ColWidth(int col) const {
  if (col < 0 || col >= colCount_) return 0;
  return colWidths_[static_cast<std::size_t>(col)];
}

void TStringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  colWidths_[static_cast<std::size_t>(col)] = width;
  horizontalHeader()->resizeSection(col, width + kGridLineWidth);
}

QString TStringGrid::ColWidthsText() const {
  QStringList parts;
  for (const int w : colWidths_) parts << QString::number(w);
  return parts.join(QLatin1Char(','));
}

void TStringGrid::SetColWidthsText(const QString& widths) {
  const QStringList parts = widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (int c = 0; c < static_cast<int>(parts.size()); ++c)
    SetColWidth(c, parts[c].trimmed().toInt());
}

void TStringGrid::SetDefaultRowHeight(int height) {
  rowHeight_ = height;
  verticalHeader()->setDefaultSectionSize(height + kGridLineWidth);
  horizontalHeader()->setFixedHeight(height + kGridLineWidth);
}

int TStringGrid::Row() const {
  const QModelIndex current = currentIndex();
  if (current.isValid()) return current.row() + kFixedRows;
  return rowCount_ > kFixedRows ? std::clamp(row_, kFixedRows, rowCount_ - 1) : 0;
}

void TStringGrid::SetRow(int row) {
  if (row < kFixedRows || row >= rowCount_) return;
  row_ = row;
  setCurrentIndex(model_.index(row - kFixedRows, 0));
}

void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (current.isValid()) row_ = current.row() + kFixedRows;
}

void TStringGrid::KeepSelection() {
  if (rowCount_ <= kFixedRows) return;
  if (!currentIndex().isValid()) SetRow(std::clamp(row_, kFixedRows, rowCount_ - 1));
}

}  // namespace toolkit

namespace toolkit {

int TStringGrid::MouseToRow(QPoint pos) const {
  if (!rect().contains(pos)) return -1;
  const QPoint inView = viewport()->mapFrom(this, pos);
  if (inView.y() < 0) return horizontalHeader()->isVisible() ? 0 : -1;
  const int row = rowAt(inView.y());
  return row < 0 ? -1 : row + kFixedRows;
}

QRect TStringGrid::CellRect(int col, int row) const {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_) return {};
  if (row < kFixedRows) {
    const QHeaderView* top = horizontalHeader();
    return QRect(top->mapTo(this, QPoint(top->sectionViewportPosition(col), 0)),
                 QSize(ColWidth(col), top->height()));
  }
  const QRect inView = visualRect(model_.index(row - kFixedRows, col));
  return QRect(viewport()->mapTo(this, inView.topLeft()), inView.size());
}

int TStringGrid::VisibleRowCount() const {
  return std::max(viewport()->height() / (rowHeight_ + kGridLineWidth), 1);
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int body = model_.rowCount();
  if (body == 0) return {};
  const QModelIndex current = currentIndex();
  const int row = current.isValid() ? current.row() : 0;
  const auto at = [&](int r) { return model_.index(std::clamp(r, 0, body - 1), 0); };
  switch (action) {
    case MoveHome:
      return at(0);
    case MoveEnd:
      return at(body - 1);
    case MovePageUp:
      return at(row - VisibleRowCount());
    case MovePageDown:
      return at(row + VisibleRowCount());
    case MoveLeft:
    case MoveRight:
    case MoveNext:
    case MovePrevious:
      return at(row);  // whole rows are selected: there is nothing to the side
    default: {
      const QModelIndex moved = QTableView::moveCursor(action, modifiers);
      return moved.isValid() ? at(moved.row()) : moved;
    }
  }
}

void TStringGrid::updateGeometries() {
  QTableView::updateGeometries();
  // The last column may reach under the scroll bar; the number column stays
  // in view rather than the grid sliding sideways to show it.
  horizontalScrollBar()->setRange(0, 0);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // The menu key, or Shift+F10 without one: the window system makes no
  // context menu event of them here.
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if ((menuKey || shiftF10) && OnContextPopup) {
    event->accept();
    OnContextPopup(QPoint(-1, -1));
    return;
  }
  if (OnKeyDown) {
    WORD key = KeyFromQt(event->key());
    if (key != 0) {
      OnKeyDown(key, ShiftFromQt(event->modifiers()));
      if (key == 0) {
        event->accept();
        return;
      }
    }
  }
  QTableView::keyPressEvent(event);
}

void TStringGrid::keyboardSearch(const QString& search) {
  if (!OnFindItem || search.isEmpty() || model_.rowCount() == 0) return;
  const bool continued = sinceTyped_.isValid() && !sinceTyped_.hasExpired(kTypeSearchMs);
  sinceTyped_.start();
  // A new search looks past the selected row; a continued one keeps it while
  // it still matches the longer text.
  const int start = continued ? Row() : Row() + 1;
  typed_ = continued ? typed_ + search : search;
  const int found = OnFindItem(typed_, start >= rowCount_ ? kFixedRows : start);
  if (found >= kFixedRows) SetRow(found);
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event) {
  if (!OnContextPopup) {
    event->ignore();
    return;
  }
  event->accept();
  if (event->reason() == QContextMenuEvent::Mouse) {
    OnContextPopup(viewport()->mapTo(this, event->pos()));
  } else {
    OnContextPopup(QPoint(-1, -1));
  }
}

void TStringGrid::startDrag(Qt::DropActions /*supportedActions*/) {
  const QModelIndex current = currentIndex();
  if (!OnDragFile || !current.isValid()) return;
  const QString path = OnDragFile(current.row() + kFixedRows);
  if (!path.isEmpty()) DragFile(this, path);
}

}  // namespace toolkit
