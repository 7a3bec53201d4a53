#pragma once

#include "report/Document.h"
#include "report/loader/ReportLoader.h"

#include <QByteArray>
#include <QString>

#include <functional>

class RowSet;

namespace report {

// Lays a report out over the rows of one load: the loaded rows, or no rows (with the target's
// fields) after a failure, a refusal or an empty answer, never the rows of an earlier request.
using PrepareLoaded = std::function<Document(const RowSource& loaded)>;
// The preview's title (and the export's file name), which may name what the loaded rows hold.
using TitleOfLoaded = std::function<QString(const RowSource& loaded)>;

// The command behind every report button: makes the request and loads its answer into rows
// through the shared loader, shows a failed load's own text, lays the report out over the
// loaded rows and opens the preview. The request, the load and the layout run under the wait
// cursor; the failure's message does not. Returns the load.
ReportLoad previewLoaded(const std::function<QByteArray()>& request, RowSet& rows, const LoadRules& rules,
                         const PrepareLoaded& prepare, const TitleOfLoaded& title);
ReportLoad previewLoaded(const std::function<QByteArray()>& request, RowSet& rows, const LoadRules& rules,
                         const PrepareLoaded& prepare, const QString& title);

}  // namespace report
