#pragma once

#include "backend/LoadJsonRows.h"
#include "report/Paginate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>
#include <functional>
#include <limits>
#include <vector>

class RowSet;

namespace report {

// A column whose value is an amount or a count: its text must be a strict decimal integer
// (an optional sign and digits, nothing else; an empty text is refused too) within
// [min, max]. It is stored as its decimal text; in a text column that text must fit the
// column's size, because a cut amount would be a different amount.
struct StrictColumn {
    QString name;
    qint64 min = std::numeric_limits<qint64>::min();
    qint64 max = std::numeric_limits<qint64>::max();
};

// How one report or list reads its answer.
struct LoadRules {
    KeyMap keys;
    LoadOptions options;                 // pre-check, clearing after "[]", row-number column
    std::vector<StrictColumn> strict;
};

struct ReportLoad {
    enum class Outcome {
        Loaded,     // the rows of the answer replaced the target's rows
        Empty,      // "[]", or an empty answer stopped by the pre-check
        Refused,    // "negativo" stopped by the pre-check
        Failed,     // the request or the load failed; error says why
    };
    Outcome outcome = Outcome::Failed;
    int rows = 0;                        // Loaded: how many rows
    QString error;                       // Failed: the failure's own text
    std::exception_ptr failure;          // Failed: the exception itself, for a caller to rethrow

    bool loaded() const { return outcome == Outcome::Loaded; }
};

// Loads an answer into the target row set through a staging copy of its columns (strict
// columns staged as unlimited text), converts every strict column, and replaces the target's
// rows only when the whole answer converted and held at least one row. After a failure or a
// refusal the target keeps its rows; after "[]" it is cleared only under Clearing::Always.
// Failures of the load (not JSON, a refused value, a key map naming no column) come back as
// the Failed outcome, never as an exception.
ReportLoad loadReportRows(QByteArrayView answer, RowSet& target, const LoadRules& rules);

// The same, with the request made here: a request that throws (a transport failure) is the
// Failed outcome with the exception's text.
ReportLoad loadReportRows(const std::function<QByteArray()>& request, RowSet& target,
                          const LoadRules& rules);

// The rows a report's preview is given after a load: the target's rows when the load
// succeeded, no rows otherwise (never the rows of an earlier request). Fields are the
// target's either way, so a layout over no rows still resolves its fields.
class LoadedRows : public RowSource {
public:
    LoadedRows(const ReportLoad& load, const RowSet& target);

    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QString text(int row, int field) const override;

private:
    bool loaded_;
    const RowSet& rows_;
};

}  // namespace report
