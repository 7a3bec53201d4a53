#pragma once

#include "report/Document.h"

#include <QString>
#include <Qt>

// What the list reports (payroll lists, holders, statistics) share: their two faces and the
// description of one column.
namespace report {

// The text of a list's rows and the bold of its headings and totals.
inline const FontSpec arial10{QStringLiteral("Arial"), 10};
inline const FontSpec arial10Bold{QStringLiteral("Arial"), 10, true};

// One column of a list: its heading, where it stands, and what its cells print (a field, the
// row number when field is empty, or a fixed text).
struct ListColumn {
    QString heading;
    QString field;
    double x, width;
    Qt::Alignment align = Qt::AlignLeft;
    QString fixedText;            // printed in every row instead of a field
    bool hiddenHeading = false;   // the heading is printed in white
};

}  // namespace report
