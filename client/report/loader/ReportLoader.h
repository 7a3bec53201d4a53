#pragma once

#include "backend/LoadJsonRows.h"
#include "report/Paginate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class RowSet;

namespace report {

// How one report or list reads its answer.
struct LoadRules {
    KeyMap keys;
    LoadOptions options;                 // pre-check, clearing after "[]", row-number column,
                                         // strict columns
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
    std::vector<std::optional<qint64>> sums;   // Loaded: per strict column, as LoadResult::sums
    QString error;                       // Failed: the failure's own text
    std::exception_ptr failure;          // Failed: the exception itself, for a caller to rethrow

    bool loaded() const { return outcome == Outcome::Loaded; }
};

// Loads an answer into the target row set, checking every strict column's value, and
// replaces the target's rows only when the whole answer converted and held at least one row. After a failure or a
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
