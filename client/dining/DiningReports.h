#pragma once

#include "report/Layout.h"

#include <QString>

// Pieces the dining hall's three reports share.
namespace dining {

// The row number of a detail row: the engine's count of rows already printed in the group,
// plus one (the before-print rewrite of a DetailCount element).
void rowNumberInGroup(QString& text);

// A group heading "Facultad:" and the faculty, with column headings under it.
struct Heading {
    double x;
    QString caption;
};
// The heading's faculty element, which a group continued on the next page marks so.
inline constexpr QLatin1StringView facultyHeadingElement{"facultadGrupo"};
report::Band facultyGroupHeader(const std::vector<Heading>& headings, const report::FontSpec& headingFont,
                                const QString& captionField = QStringLiteral("facultad"));

}  // namespace dining
