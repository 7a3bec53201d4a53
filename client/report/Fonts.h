#pragma once

#include "report/Document.h"

#include <QFont>
#include <QFontMetricsF>

namespace report {

// The family that will actually draw a report font: "Arial" and "Arial Narrow" fall back to
// their metric twins "Liberation Sans" and "Liberation Sans Narrow" where they are missing.
QString resolvedFamily(const QString& family);

// A QFont for a painter whose device has the given vertical resolution and whose transform
// maps one report pixel to dpi/96 device pixels: the size is set in points so that it comes
// out as face.size report pixels.
QFont deviceFont(const FontSpec& face, double deviceDpi);

// Metrics on the one reference device (96 dpi) every text of a report is measured on.
const QFontMetricsF& referenceMetrics(const FontSpec& face);

}  // namespace report
