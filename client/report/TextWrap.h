#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace report {

// The lines of text broken greedily between words so that each fits width; a word wider
// than width stands alone on its line (and is cut when printed). The engine wraps with it, and
// a band that must grow to hold a wrapped text measures with it.
QStringList wrapByWords(const QString& text, double width, const QFontMetricsF& fm);

}  // namespace report
