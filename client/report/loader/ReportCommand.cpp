/*
 * Loads a report's answer through loadReportRows, then always lays out and previews the report,
 * even after a failure, since LoadedRows then gives no rows but still the target's fields.
 */
#include "report/loader/ReportCommand.h"

#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

namespace report {

ReportLoad previewLoaded(const std::function<QByteArray()>& request, RowSet& rows, const LoadRules& rules,
                         const PrepareLoaded& prepare, const TitleOfLoaded& title)
{
    ReportLoad load;
    {
        WaitCursor wait;
        load = loadReportRows(request, rows, rules);
    }
    // Reached only after the wait cursor's scope has closed, so the message is shown without it.
    if (load.outcome == ReportLoad::Outcome::Failed)
        dialogs().message(load.error);
    const LoadedRows loaded(load, rows);
    Document document;
    {
        WaitCursor wait;   // laying out a long list takes a while
        document = prepare(loaded);
    }
    dialogs().preview(document, title(loaded));
    return load;
}

ReportLoad previewLoaded(const std::function<QByteArray()>& request, RowSet& rows, const LoadRules& rules,
                         const PrepareLoaded& prepare, const QString& title)
{
    // A fixed title, whatever the loaded rows hold.
    return previewLoaded(request, rows, rules, prepare, [&title](const RowSource&) { return title; });
}

}  // namespace report
