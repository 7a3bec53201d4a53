#include "report/loader/ReportLoader.h"

#include "backend/Answers.h"
#include "report/RowSetRows.h"
#include "rows/RowSet.h"

namespace report {

namespace {

ReportLoad failed(const std::exception& error)
{
    ReportLoad load;
    load.outcome = ReportLoad::Outcome::Failed;
    load.error = QString::fromUtf8(error.what());
    load.failure = std::current_exception();
    return load;
}

ReportLoad load(QByteArrayView answer, RowSet& target, const LoadRules& rules)
{
    // The loader itself replaces the target's rows only when the whole answer converted (one
    // staging, its own), so a failure leaves them as they were.
    LoadOptions options = rules.options;
    options.allOrNothing = true;
    const LoadResult result = LoadJsonRows(answer, target, rules.keys, options);

    ReportLoad load;
    if (result.outcome == LoadOutcome::StoppedByPreCheck) {
        load.outcome = isNegativo(answer) ? ReportLoad::Outcome::Refused : ReportLoad::Outcome::Empty;
        return load;
    }
    if (result.elements == 0) {
        // "[]": the loader cleared the target under Clearing::Always and kept it otherwise
        load.outcome = ReportLoad::Outcome::Empty;
        return load;
    }
    load.outcome = ReportLoad::Outcome::Loaded;
    load.rows = result.elements;
    load.sums = result.sums;
    return load;
}

}  // namespace

ReportLoad loadReportRows(QByteArrayView answer, RowSet& target, const LoadRules& rules)
{
    try {
        return load(answer, target, rules);
    } catch (const std::exception& error) {
        return failed(error);
    }
}

ReportLoad loadReportRows(const std::function<QByteArray()>& request, RowSet& target,
                          const LoadRules& rules)
{
    QByteArray answer;
    try {
        answer = request();
    } catch (const std::exception& error) {
        return failed(error);
    }
    return loadReportRows(answer, target, rules);
}

LoadedRows::LoadedRows(const ReportLoad& load, const RowSet& target)
    : loaded_(load.loaded()), rows_(target)
{
}

int LoadedRows::rowCount() const
{
    return loaded_ ? RowSetRows(rows_).rowCount() : 0;
}

int LoadedRows::fieldIndex(const QString& name) const
{
    return RowSetRows(rows_).fieldIndex(name);
}

QString LoadedRows::text(int row, int field) const
{
    return loaded_ ? RowSetRows(rows_).text(row, field) : QString();
}

}  // namespace report
