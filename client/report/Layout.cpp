/*
 * Builds band elements. Every builder starts from placed(), which sets the kind, position and size
 * and leaves every other field at its default from Element, then fills in only what its kind uses;
 * the chained setters in the header adjust the rest. pageSizeOf turns a paper into a portrait page
 * size in report pixels.
 */
#include "report/Layout.h"

namespace report {

namespace {

// An element of a kind at a position (and with a size, where it has one); each builder
// fills in the rest.
Element placed(Element::Kind kind, double x, double y, double width = 0, double height = 0)
{
    Element e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    return e;
}

}  // namespace

Element Element::label(double x, double y, const QString& caption, std::optional<FontSpec> font)
{
    // No width: the engine makes the label as wide as its text's advance.
    Element e = placed(Kind::Label, x, y);
    e.text = caption;
    e.font = std::move(font);
    return e;
}

Element Element::dataText(double x, double y, const QString& field, std::optional<FontSpec> font)
{
    Element e = placed(Kind::DataText, x, y);
    e.field = field;
    e.font = std::move(font);
    return e;
}

Element Element::systemInfo(double x, double y, SystemInfo info, std::optional<FontSpec> font)
{
    Element e = placed(Kind::SystemInfo, x, y);
    e.info = info;
    e.font = std::move(font);
    return e;
}

Element Element::result(double x, double y, ResultKind kind, const QString& field,
                        std::optional<FontSpec> font)
{
    Element e = placed(Kind::Result, x, y);
    e.resultKind = kind;
    e.field = field;
    e.font = std::move(font);
    return e;
}

Element Element::picture(double x, double y, double w, double h, const QImage& image,
                         const QString& name)
{
    Element e = placed(Kind::Image, x, y, w, h);
    e.image = image;
    e.imageName = name;
    return e;
}

Element Element::rule(double x, double y, double width, double lineWidth)
{
    // Height stays 0; with a width of 0 the engine draws the rule from x to the right edge of the
    // body.
    Element e = placed(Kind::Rule, x, y, width);
    e.lineWidth = lineWidth;
    return e;
}

Element Element::frame(double x, double y, double w, double h, double lineWidth)
{
    Element e = placed(Kind::Frame, x, y, w, h);
    e.lineWidth = lineWidth;
    return e;
}

Element Element::barcodeOf(double x, double y, double w, double h, BarcodeKind kind,
                           const QString& text, int quietModules)
{
    Element e = placed(Kind::Barcode, x, y, w, h);
    e.barcode = kind;
    e.text = text;
    e.quietModules = quietModules;
    return e;
}

QSizeF pageSizeOf(Paper paper)
{
    // 210 x 297 mm at 96/25.4 pixels per millimetre, about 793.7 x 1122.5.
    if (paper == Paper::A4)
        return {210 * pxPerMm, 297 * pxPerMm};
    // Letter: 8.5 x 11 inches at 96 pixels per inch, 816 x 1056.
    return {8.5 * 96, 11 * 96};
}

}  // namespace report
