#include "report/Layout.h"

namespace report {

Element Element::label(double x, double y, const QString& caption, std::optional<FontSpec> font)
{
    Element e;
    e.kind = Kind::Label;
    e.x = x;
    e.y = y;
    e.text = caption;
    e.font = std::move(font);
    return e;
}

Element Element::dataText(double x, double y, const QString& field, std::optional<FontSpec> font)
{
    Element e;
    e.kind = Kind::DataText;
    e.x = x;
    e.y = y;
    e.field = field;
    e.font = std::move(font);
    return e;
}

Element Element::systemInfo(double x, double y, SystemInfo info, std::optional<FontSpec> font)
{
    Element e;
    e.kind = Kind::SystemInfo;
    e.x = x;
    e.y = y;
    e.info = info;
    e.font = std::move(font);
    return e;
}

Element Element::result(double x, double y, ResultKind kind, const QString& field,
                        std::optional<FontSpec> font)
{
    Element e;
    e.kind = Kind::Result;
    e.x = x;
    e.y = y;
    e.resultKind = kind;
    e.field = field;
    e.font = std::move(font);
    return e;
}

Element Element::picture(double x, double y, double w, double h, const QImage& image,
                         const QString& name)
{
    Element e;
    e.kind = Kind::Image;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    e.image = image;
    e.imageName = name;
    return e;
}

Element Element::rule(double x, double y, double width, double lineWidth)
{
    Element e;
    e.kind = Kind::Rule;
    e.x = x;
    e.y = y;
    e.width = width;
    e.lineWidth = lineWidth;
    return e;
}

Element Element::frame(double x, double y, double w, double h, double lineWidth)
{
    Element e;
    e.kind = Kind::Frame;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    e.lineWidth = lineWidth;
    return e;
}

Element Element::barcodeOf(double x, double y, double w, double h, BarcodeKind kind,
                           const QString& text, int quietModules)
{
    Element e;
    e.kind = Kind::Barcode;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    e.barcode = kind;
    e.text = text;
    e.quietModules = quietModules;
    return e;
}

QSizeF pageSizeOf(Paper paper)
{
    if (paper == Paper::A4)
        return {210 * pxPerMm, 297 * pxPerMm};
    return {8.5 * 96, 11 * 96};
}

}  // namespace report
