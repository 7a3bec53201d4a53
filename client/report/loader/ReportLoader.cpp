#include "report/loader/ReportLoader.h"

#include "backend/Answers.h"
#include "report/RowSetRows.h"
#include "rows/RowSet.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace report {

namespace {

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The staging copy of the target's columns: the same names, types and sizes, except that a
// strict column takes any text whole, so that its check sees the value as it came.
void declareStaging(const RowSet& target, const std::vector<int>& strictColumns, RowSet& staging)
{
    for (int c = 0; c < target.columnCount(); ++c) {
        const bool strict = std::find(strictColumns.begin(), strictColumns.end(), c) != strictColumns.end();
        if (strict)
            staging.addTextColumn(target.columnName(c), 0);
        else if (target.columnType(c) == RowSet::ColumnType::Integer)
            staging.addIntegerColumn(target.columnName(c));
        else
            staging.addTextColumn(target.columnName(c), target.columnSize(c));
    }
}

// Whether a valid integer text is already its decimal text: no plus sign, no leading zero,
// no "-0".
bool isCanonical(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.front() == '+')
        return false;
    if (digits.front() == '0')
        return digits.size() == 1 && !negative;
    return true;
}

// Rewrites every present value of a strict column as its decimal text, or throws LoadError.
void convertStrict(RowSet& staging, const RowSet& target, int column, const StrictColumn& rule)
{
    const int size = target.columnType(column) == RowSet::ColumnType::Text ? target.columnSize(column) : 0;
    char buffer[24];
    for (int r = 0; r < staging.rowCount(); ++r) {
        if (staging.isNull(r, column))
            continue;   // no member of that name: the cell stays null
        const std::string_view text = staging.utf8(r, column);
        const auto value = parseStrictDecimal(text);
        if (!value || *value < rule.min || *value > rule.max)
            throw LoadError("\"" + std::string(text) + "\" is not a valid integer");
        std::string_view decimal = text;
        if (!isCanonical(text)) {
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
            decimal = std::string_view(buffer, size_t(end - buffer));
        }
        if (size > 0 && decimal.size() > size_t(size))
            throw LoadError("\"" + std::string(text) + "\" does not fit the column " +
                            utf8(target.columnName(column)) + " (" + std::to_string(size) + " bytes)");
        if (decimal.data() == text.data())
            continue;   // already its decimal text
        staging.setCurrentRow(r);
        staging.setText(column, decimal);
    }
}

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
    std::vector<int> strictColumns;
    for (const StrictColumn& rule : rules.strict) {
        const int column = target.columnIndex(rule.name);
        if (column < 0)
            throw LoadError("the row set has no column " + utf8(rule.name));
        strictColumns.push_back(column);
    }

    RowSet staging;
    declareStaging(target, strictColumns, staging);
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
        if (rules.options.clearing == LoadOptions::Clearing::Always)
            target.clear();
        load.outcome = ReportLoad::Outcome::Empty;
        return load;
    }
    for (std::size_t i = 0; i < strictColumns.size(); ++i)
        convertStrict(staging, target, strictColumns[i], rules.strict[i]);

    // Every value converted: the staged rows become the target's, as one reset of its views.
    // The cells already hold what the target's columns keep, so they move over as they are.
    load.outcome = ReportLoad::Outcome::Loaded;
    load.rows = staging.rowCount();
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
