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
    // One staging copy: the answer is loaded into it in one pass, and its rows become the
    // target's only when every value converted, so a failure leaves the target as it was.
    // The staging copy starts in the memory the target kept from its last load.
    RowSet staging;
    staging.addColumnsOf(target);
    staging.takeSpareMemoryFrom(target);
    LoadOptions options = rules.options;
    options.clearing = LoadOptions::Clearing::Always;   // the staging copy starts empty anyway
    const LoadResult result = LoadJsonRows(answer, staging, rules.keys, options);

    ReportLoad load;
    if (result.outcome == LoadOutcome::StoppedByPreCheck) {
        load.outcome = isNegativo(answer) ? ReportLoad::Outcome::Refused : ReportLoad::Outcome::Empty;
        return load;
    }
    if (staging.rowCount() == 0) {
        // "[]": cleared under Clearing::Always and kept otherwise
        if (rules.options.clearing == LoadOptions::Clearing::Always)
            target.clear();
        load.outcome = ReportLoad::Outcome::Empty;
        return load;
    }
    // The cells already hold what the target's columns keep, so they move over as they are,
    // as one reset of the target's views.
    load.outcome = ReportLoad::Outcome::Loaded;
    load.rows = staging.rowCount();
    load.sums = result.sums;
    target.takeRowsFrom(staging);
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
