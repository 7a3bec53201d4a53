#pragma once

#include "rows/GridColumn.h"
#include "rows/RowSet.h"  // QPointer<RowSet> needs the complete class

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

// A table model over the visible rows of a RowSet, one model column per grid column.
// Action columns (flagged, or field names that are no column of the row set) have no text.
class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowSetModel(QObject* parent = nullptr);

    void setRowSet(RowSet* rows);
    RowSet* rowSet() const { return rows_; }

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    const GridColumn& gridColumn(int column) const { return columns_[size_t(column)]; }
    // The row set column a grid column shows; -1 for an action column.
    int dataColumn(int column) const { return dataColumns_[size_t(column)]; }
    bool isActionColumn(int column) const { return dataColumn(column) < 0; }
    // The model column showing this field name (exact), or -1.
    int columnOfField(const QString& field) const;

    // The absolute row of the row set shown at a model row.
    int rowSetRow(int modelRow) const;
    // The model row showing an absolute row, or -1.
    int modelRow(int rowSetRow) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void resolveColumns();
    QVariant roleData(int row, int column, int role) const;

    QPointer<RowSet> rows_;
    std::vector<GridColumn> columns_;
    std::vector<int> dataColumns_;
    QMetaObject::Connection connections_[4];
};
