// TStringGrid on a QTableView.
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QScrollBar>
#include <algorithm>

#include "toolkit/Events.h"
#include "toolkit/qt/QtControl.h"
#include "toolkit/qt/QtStringGrid.h"
#include "toolkit/qt/StringGridPainter.h"

namespace toolkit {

namespace qt {

// Model rows are body rows only: model row r is grid row r + kFixedRows, and the fixed row appears
// as the horizontal header.
constexpr int kFixedRows = TStringGrid::kFixedRows;

// ---- model ------------------------------------------------------------------

StringGridModel::StringGridModel(TStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int StringGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Clamped at 0 so that a grid with no more rows than its fixed ones gives an empty body instead
  // of a negative count; a valid parent gets 0 because the table is flat.
  return std::max(grid_.RowCount() - kFixedRows, 0);
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    return ToQt(grid_.CellText(index.column(), index.row() + kFixedRows));
  }
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (role == Qt::ToolTipRole) {
    // A tooltip appears only when CutCellText returns something; an empty result leaves the cell
    // without one.
    const std::string whole = grid_.CutCellText(index.column(), index.row() + kFixedRows);
    if (!whole.empty()) return QString::fromUtf8(whole);
  }
  return {};
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the horizontal header has text, taken from grid row 0; the vertical header is hidden by
  // the view.
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return ToQt(grid_.CellText(section, 0));
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // ItemIsEditable is left out so cells stay read-only, and ItemIsDragEnabled is what lets the
  // view reach startDrag.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void StringGridModel::HeaderChanged() {
  emit headerDataChanged(Qt::Horizontal, 0, grid_.ColCount() - 1);
}

void StringGridModel::RowsChanged(int firstBody, int lastBody) {
  // Arguments are model (body) rows, not grid rows, and only the display text is reported as
  // changed.
  emit dataChanged(index(firstBody, 0), index(lastBody, grid_.ColCount() - 1), {Qt::DisplayRole});
}

void StringGridModel::BeginRows(int oldBody, int newBody) {
  // Must be paired with EndRows using the same counts around the grid's own change: old 5 and new
  // 8 inserts model rows 5 to 7, old 8 and new 5 removes rows 5 to 7, and equal counts signal
  // nothing.
  if (newBody > oldBody) beginInsertRows(QModelIndex(), oldBody, newBody - 1);
  if (newBody < oldBody) beginRemoveRows(QModelIndex(), newBody, oldBody - 1);
}

void StringGridModel::EndRows(int oldBody, int newBody) {
  if (newBody > oldBody) endInsertRows();
  if (newBody < oldBody) endRemoveRows();
}

// ---- view -------------------------------------------------------------------

StringGridView::StringGridView(TStringGrid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(grid, this) {
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows are dragged out as files; nothing is dropped on the grid itself
  // (a form that takes files gets them).
  setDragDropMode(QAbstractItemView::DragOnly);
  // The delegate draws every cell's text itself, which is why Qt's wrapping and eliding are
  // switched off below.
  setItemDelegate(new StringGridPainter(grid, this));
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

  // Only a double click on a cell raises OnDblClick; one on empty space below the rows gives an
  // invalid index and is ignored.
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) CallEvent(grid_.OnDblClick, &grid_);
  });
}

void StringGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // The model row is turned back into a grid row before the grid is told.
  if (current.isValid()) grid_.RowSelected(current.row() + kFixedRows);
}

void StringGridView::updateGeometries() {
  QTableView::updateGeometries();
  // The last column may reach under the scroll bar; the number column stays
  // in view rather than the grid sliding sideways to show it.
  horizontalScrollBar()->setRange(0, 0);
}

// Typing over the grid searches through the grid's own TypeSearch in place of Qt's item matching.
void StringGridView::keyboardSearch(const QString& search) { grid_.TypeSearch(FromQt(search)); }

void StringGridView::contextMenuEvent(QContextMenuEvent* event) {
  if (!grid_.OnContextPopup) {
    // Without a handler the event is ignored, so Qt passes it on to the parent widgets.
    event->ignore();
    return;
  }
  event->accept();
  TPoint at{-1, -1};
  if (event->reason() == QContextMenuEvent::Mouse) {
    // A mouse position is mapped from the viewport into the view's own coordinates, which include
    // the header; a menu opened from the keyboard reports (-1, -1).
    const QPoint p = viewport()->mapTo(this, event->pos());
    at = {p.x(), p.y()};
  }
  CallEvent(grid_.OnContextPopup, &grid_, at);
}

// Qt's own drag is replaced: the grid starts its drag from the current row, and the supported
// actions are not consulted.
void StringGridView::startDrag(Qt::DropActions /*supportedActions*/) {
  const QModelIndex current = currentIndex();
  if (current.isValid()) grid_.StartDrag(current.row() + kFixedRows);
}

}  // namespace qt

namespace {

// The static cast holds because the constructor below makes the widget a StringGridView.
qt::StringGridView& View(const TStringGrid& grid) { return qt::WidgetAs<qt::StringGridView>(grid); }

}  // namespace

TStringGrid::TStringGrid(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  // The Impl must be set before the calls that follow, since each of them reaches the view through
  // GetImpl.
  SetImpl(std::make_unique<Impl>(*this, new qt::StringGridView(*this, qt::ContainerOf(Parent))));
  ShowRowHeight();
  for (int c = 0; c < ColCount(); ++c) ShowColWidth(c);
  KeepSelection();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::PostFlush() {
  // Dropped with the view if the grid goes first.
  QMetaObject::invokeMethod(
      GetImpl().Widget(), [this] { FlushChanges(); }, Qt::QueuedConnection);
}

void TStringGrid::ShowHeader() { View(*this).Model().HeaderChanged(); }

void TStringGrid::ShowRows(int first, int last) {
  // Grid rows are turned into model rows by subtracting the fixed rows.
  View(*this).Model().RowsChanged(first - kFixedRows, last - kFixedRows);
}

void TStringGrid::RowCountChanging(int oldRows, int newRows) {
  // Both counts are clamped at 0 so that the same body counts reach BeginRows and later EndRows.
  View(*this).Model().BeginRows(std::max(oldRows - kFixedRows, 0),
                                std::max(newRows - kFixedRows, 0));
}

void TStringGrid::RowCountChanged(int oldRows, int newRows) {
  View(*this).Model().EndRows(std::max(oldRows - kFixedRows, 0), std::max(newRows - kFixedRows, 0));
}

void TStringGrid::ColCountChanging() { View(*this).Model().BeginColumns(); }

void TStringGrid::ColCountChanged() { View(*this).Model().EndColumns(); }

void TStringGrid::ShowColWidth(int col) {
  // The section is one pixel wider than the column because Qt counts the grid line inside it.
  View(*this).horizontalHeader()->resizeSection(col, ColWidth(col) + kGridLineWidth);
}

void TStringGrid::ShowRowHeight() {
  qt::StringGridView& view = View(*this);
  // Every body row and the header take the same height, so the header row lines up with the rows
  // below it.
  view.verticalHeader()->setDefaultSectionSize(rowHeight_ + kGridLineWidth);
  view.horizontalHeader()->setFixedHeight(rowHeight_ + kGridLineWidth);
}

int TStringGrid::Selected() const {
  const QModelIndex current = View(*this).currentIndex();
  // With no current cell the result is 0.
  return current.isValid() ? current.row() + kFixedRows : 0;
}

void TStringGrid::Select(int row) {
  qt::StringGridView& view = View(*this);
  // A row among the fixed rows gives a negative model row and so an invalid model index.
  view.setCurrentIndex(view.Model().index(row - kFixedRows, 0));
}

// Qt's pixels are used as they are, with no scaling.
int TStringGrid::ViewPixels(int pixels) const { return pixels; }

int TStringGrid::TextWidth(std::string_view shown) const {
  return View(*this).fontMetrics().horizontalAdvance(
      QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
}

int TStringGrid::TopRow() const {
  const int row = View(*this).rowAt(0);
  // rowAt gives -1 when no row is at the top, for example in an empty grid; the first body row is
  // reported then.
  return row < 0 ? kFixedRows : row + kFixedRows;
}

int TStringGrid::LeftCol() const { return std::max(View(*this).columnAt(0), 0); }

int TStringGrid::VisibleRowCount() const {
  // For example, a 200-pixel viewport with rows of 19 pixels plus the 1-pixel line shows 200 / 20
  // = 10 rows; the result is never below 1.
  return std::max(View(*this).viewport()->height() / (rowHeight_ + kGridLineWidth), 1);
}

int TStringGrid::MouseToRow(TPoint pos) const {
  const qt::StringGridView& view = View(*this);
  // pos is in the view's coordinates; a point outside the view gives -1.
  if (!view.rect().contains(pos.X, pos.Y)) return -1;
  const QPoint inView = view.viewport()->mapFrom(&view, QPoint(pos.X, pos.Y));
  // A point above the viewport lies on the header, which is grid row 0 while the header is shown.
  if (inView.y() < 0) return view.horizontalHeader()->isVisible() ? 0 : -1;
  const int row = view.rowAt(inView.y());
  return row < 0 ? -1 : row + kFixedRows;
}

TRect TStringGrid::CellRect(int col, int row) const {
  // Out-of-range cells give an empty TRect.
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return {};
  qt::StringGridView& view = View(*this);
  if (row < kFixedRows) {
    const QHeaderView* top = view.horizontalHeader();
    const QPoint at = top->mapTo(&view, QPoint(top->sectionViewportPosition(col), 0));
    // A header cell is placed by its section's position mapped into the view, sized by the grid's
    // own column width and row height.
    return Bounds(at.x(), at.y(), ColWidth(col), rowHeight_);
  }
  const QRect inView = view.visualRect(view.Model().index(row - kFixedRows, col));
  const QPoint at = view.viewport()->mapTo(&view, inView.topLeft());
  return Bounds(at.x(), at.y(), inView.width(), inView.height());
}

}  // namespace toolkit
