// The Qt backend's string grid: a QTableView over a model that reads the
// grid's packed cells, row 0 shown by the horizontal header and the body
// rows as the model's rows 0... Sizes in Qt count the one-pixel grid line
// inside the section, so a section is one pixel larger than the width or
// height the grid gives.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "toolkit/StringGrid.h"

namespace toolkit::qt {

class StringGridModel : public QAbstractTableModel {
 public:
  explicit StringGridModel(TStringGrid& grid, QObject* parent);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // What the grid says of its own changes.
  void HeaderChanged();
  void RowsChanged(int firstBody, int lastBody);
  void BeginRows(int oldBody, int newBody);
  void EndRows(int oldBody, int newBody);
  void BeginColumns() { beginResetModel(); }
  void EndColumns() { endResetModel(); }

 private:
  TStringGrid& grid_;
};

class StringGridView : public QTableView {
 public:
  StringGridView(TStringGrid& grid, QWidget* parent);

  StringGridModel& Model() { return model_; }
  TStringGrid& Grid() const { return grid_; }

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void updateGeometries() override;
  void keyboardSearch(const QString& search) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  TStringGrid& grid_;
  StringGridModel model_;
};

}  // namespace toolkit::qt
