#pragma once

#include "report/Paginate.h"

class RowSet;

namespace report {

// A row set as report rows: the rows it currently shows (after its filter), in order.
class RowSetRows : public RowSource {
public:
    explicit RowSetRows(const RowSet& rows) : rows_(rows) {}

    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QString text(int row, int field) const override;

private:
    const RowSet& rows_;
};

}  // namespace report
