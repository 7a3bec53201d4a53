/*
 * Presents a RowSet's visible rows as a Qt table model with one model column per grid column.
 * setRowSet forwards the row set's aboutToReset/reset pair as a model reset, and its rowChanged as
 * dataChanged over the whole model row. resolveColumns maps each grid column to a row set column
 * index and runs again on every reset. Model rows are visible indexes, which rowSetRow and
 * modelRow translate to and from absolute row set rows.
 */
#include "rows/RowSetModel.h"

#include "rows/RowSet.h"

#include <QBrush>

RowSetModel::RowSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowSetModel::setRowSet(RowSet* rows)
{
    // The reset opens before the old connections are dropped, so views never see the model switch
    // row sets outside a reset.
    beginResetModel();
    for (auto& connection : connections_)
        disconnect(connection);
    rows_ = rows;
    if (rows) {
        connections_[0] = connect(rows, &RowSet::aboutToReset, this, [this] { beginResetModel(); });
        // The row set's columns can change inside a reset (copyFrom takes over another's), so the
        // indexes are resolved again before views reread the model.
        connections_[1] = connect(rows, &RowSet::reset, this, [this] {
            resolveColumns();
            endResetModel();
        });
        connections_[2] = connect(rows, &RowSet::rowChanged, this, [this](int row) {
            // rowChanged carries an absolute row; a row hidden by the filter maps to -1 and emits
            // nothing.
            const int shown = modelRow(row);
            if (shown >= 0 && columnCount() > 0)
                Q_EMIT dataChanged(index(shown, 0), index(shown, columnCount() - 1));
        });
        // A row set destroyed before its model leaves the model empty.
        connections_[3] = connect(rows, &QObject::destroyed, this, [this] {
            beginResetModel();
            rows_ = nullptr;
            endResetModel();
        });
    }
    resolveColumns();
    endResetModel();
}

void RowSetModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    resolveColumns();
    endResetModel();
}

void RowSetModel::resolveColumns()
{
    // Each entry starts at -1, so action columns stay -1, and so do fields that columnIndex cannot
    // find (case-insensitive lookup).
    dataColumns_.assign(columns_.size(), -1);
    if (!rows_)
        return;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (!columns_[i].action)
            dataColumns_[i] = rows_->columnIndex(columns_[i].field);
}

int RowSetModel::columnOfField(const QString& field) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == field)
            return int(i);
    return -1;
}

int RowSetModel::rowSetRow(int modelRow) const
{
    // Any model row outside 0 .. visibleCount()-1 gives -1 instead of indexing the visible list.
    return rows_ && modelRow >= 0 && modelRow < rows_->visibleCount() ? rows_->visibleRow(modelRow) : -1;
}

int RowSetModel::modelRow(int rowSetRow) const
{
    return rows_ ? rows_->visibleIndexOf(rowSetRow) : -1;
}

int RowSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !rows_ ? 0 : rows_->visibleCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RowSetModel::roleData(int row, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: {   // the grid shows the tooltip only over a shortened text
        const int dataColumn = dataColumns_[size_t(column)];
        if (dataColumn < 0)
            return {};
        // The model row is a visible index, so it is mapped to the absolute row before reading; a
        // null cell reads as empty text.
        return rows_->text(rows_->visibleRow(row), dataColumn);
    }
    case Qt::BackgroundRole: {
        const QColor& colour = columns_[size_t(column)].colour;
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleData(index.row(), index.column(), role);
}

void RowSetModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    const bool valid =
        checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    // For an invalid index, every requested role is still filled, with an empty QVariant.
    for (QModelRoleData& roleData : roleDataSpan)
        roleData.setData(valid ? this->roleData(index.row(), index.column(), roleData.role())
                               : QVariant());
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount())
        return columns_[size_t(section)].title;
    return {};
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The flags leave out Qt::ItemIsEditable, so views never open an editor on a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
