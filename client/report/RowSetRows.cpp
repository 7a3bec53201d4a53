/*
 * Shows a RowSet's visible rows as report rows, mapping each report row through visibleRow to the
 * set's own row.
 */
#include "report/RowSetRows.h"

#include "rows/RowSet.h"

namespace report {

int RowSetRows::rowCount() const
{
    return rows_.visibleCount();
}

int RowSetRows::fieldIndex(const QString& name) const
{
    return rows_.columnIndex(name);
}

QString RowSetRows::text(int row, int field) const
{
    // An out-of-range row or a negative field yields an empty text.
    if (row < 0 || row >= rows_.visibleCount() || field < 0)
        return {};
    return rows_.text(rows_.visibleRow(row), field);
}

}  // namespace report
