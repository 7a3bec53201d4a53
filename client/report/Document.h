#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <Qt>
#include <cstdint>
#include <variant>
#include <vector>

namespace report {

// All coordinates and sizes of a document are report pixels: 1/96 inch, measured from the
// top left corner of the paper.

// A font as the report asks for it. size is in report pixels (a 9 pt font is 12 px).
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 13;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// One line of text, already cut to its box; painters never measure or cut again.
struct TextItem {
    QRectF box;
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
};

// A straight line (a rule under a row, a signature line).
struct LineItem {
    QPointF from;
    QPointF to;
    double width = 1;
    QColor color = Qt::black;
};

// A rectangle outline (frames, boxed cells).
struct BoxItem {
    QRectF box;
    double width = 1;
    QColor color = Qt::black;
};

// A picture scaled into its box. name identifies it in text dumps.
struct ImageItem {
    QRectF box;
    QImage image;
    QString name;
};

// A bar code as alternating runs of bars and spaces, starting with a bar; each run is a
// whole number of modules of width module. box.left() is where the first bar starts (the
// quiet zone lies outside the runs); box.height() is the bar height.
struct BarsItem {
    QRectF box;
    double module = 1;
    std::vector<std::uint8_t> runs;
    QString text;        // the encoded text, for dumps and tests
};

using Primitive = std::variant<TextItem, LineItem, BoxItem, ImageItem, BarsItem>;

struct Page {
    std::vector<Primitive> items;
};

// A laid-out report: pages of positioned primitives. Plain value, cheap to copy (images are
// implicitly shared).
struct Document {
    QSizeF pageSize{816, 1056};           // Letter portrait by default
    bool a4 = false;                      // true: A4 paper, otherwise Letter
    std::vector<Page> pages;

    bool isEmpty() const { return pages.empty(); }
};

// A stable, human-readable listing of every primitive, one per line (used by golden-file
// tests and handy when debugging a layout).
QString dumpDocument(const Document& document);

// The texts of a page in drawing order (what a reader of the page would find on it).
QStringList pageTexts(const Page& page);

}  // namespace report
