/*
 * Shared pieces of the dining reports: a before-print rewrite that turns the engine's zero-based
 * count of rows in a group into a one-based row number, and a builder for the faculty group-header
 * band.
 */
#include "dining/DiningReports.h"

using report::Element;
using report::FontSpec;

namespace dining {

void rowNumberInGroup(QString& text)
{
    // For example "4" prints as "5"; a text that is not a number reads as 0 and prints "1".
    text = QString::number(text.toInt() + 1);
}

report::Band facultyGroupHeader(const std::vector<Heading>& headings, const FontSpec& headingFont,
                                const QString& captionField)
{
    report::Band band;
    band.height = 52;
    band.elements.push_back(Element::label(0, 4, QStringLiteral("Facultad:"), headingFont));
    // The element is named so that a group continued on the next page can find it.
    band.elements.push_back(Element::dataText(80, 4, captionField, headingFont).named(QString(facultyHeadingElement)));
    for (const Heading& h : headings)
        band.elements.push_back(Element::label(h.x, 30, h.caption, headingFont));
    return band;
}

}  // namespace dining
