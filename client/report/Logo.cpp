/*
 * Loads the logo from the program's resources on the first call only, then returns that same
 * image.
 */
#include "report/Logo.h"

#include <QtGlobal>

static void initReportResources()
{
    Q_INIT_RESOURCE(report);
}

namespace report {

QImage logo()
{
    static const QImage image = [] {
        initReportResources();
        return QImage(QStringLiteral(":/report/logo.png"));
    }();
    return image;
}

}  // namespace report
