#pragma once

#include "report/Document.h"

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace report {

enum class Paper { Letter, A4 };

// What a system-info element prints.
enum class SystemInfo {
    Date,           // print date, the locale's short date format
    Time,           // print time, hh:mm:ss
    RecordNumber,   // 1-based number of the current row in the report; rows + 1 after the last
    DetailCount,    // detail rows already printed in the enclosing group (0 for its first row)
    PageNumber,     // 1-based page number
    PageOfPages,    // "Página N de M": the page number and the report's number of pages
};

enum class ResultKind { Sum, Count };

enum class BarcodeKind {
    Code128B,       // Code 128, character set B
    Ean128B,        // Code 128 set B with FNC1 after the start character
};

// One element of a band. Positions are report pixels from the band's top left.
// A text element with width 0 takes the width of its text; with a width, the text is cut to
// whole characters that fit the box (after shrinking, for a shrinkable element).
struct Element {
    enum class Kind { Label, DataText, SystemInfo, Image, Rule, Frame, Barcode, Result };

    Kind kind = Kind::Label;
    QString name;                    // identifies the element for before-print hooks
    double x = 0, y = 0, width = 0, height = 0;
    QString text;                    // label caption; bar code text
    QString field;                   // data text, result: the row field
    Qt::Alignment align = Qt::AlignLeft;
    QString mask;                    // display mask of a number (see Format.h); empty: as is
    std::optional<FontSpec> font;    // empty: the report's default font
    QColor color = Qt::black;
    SystemInfo info = SystemInfo::Date;
    ResultKind resultKind = ResultKind::Sum;
    BarcodeKind barcode = BarcodeKind::Code128B;
    int quietModules = 1;            // bar code margin on each side, in modules
    double lineWidth = 1;            // rules and frames
    bool wordWrap = false;           // a text wider than its box goes on under it, by words
    // Above 0: a text that does not fit its box (its width; with wordWrap, also its height)
    // is printed in a smaller size, down to this one, before it is cut.
    double minFontSize = 0;
    QImage image;
    QString imageName;

    // Builders for the common cases.
    static Element label(double x, double y, const QString& caption, std::optional<FontSpec> font = {});
    static Element dataText(double x, double y, const QString& field, std::optional<FontSpec> font = {});
    static Element systemInfo(double x, double y, SystemInfo info, std::optional<FontSpec> font = {});
    static Element result(double x, double y, ResultKind kind, const QString& field,
                          std::optional<FontSpec> font = {});
    static Element picture(double x, double y, double w, double h, const QImage& image,
                           const QString& name);
    static Element rule(double x, double y, double width, double lineWidth = 1);
    static Element frame(double x, double y, double w, double h, double lineWidth = 1);
    static Element barcodeOf(double x, double y, double w, double h, BarcodeKind kind,
                             const QString& text, int quietModules = 1);

    Element& named(const QString& n) { name = n; return *this; }
    Element& boxWidth(double w) { width = w; return *this; }
    Element& boxHeight(double h) { height = h; return *this; }
    Element& aligned(Qt::Alignment a) { align = a; return *this; }
    Element& masked(const QString& m) { mask = m; return *this; }
    Element& wrapped() { wordWrap = true; return *this; }
    Element& shrinkable(double minSize) { minFontSize = minSize; return *this; }
    Element& colored(const QColor& c) { color = c; return *this; }
};

struct Band {
    double height = 0;
    std::vector<Element> elements;
};

// A group starts whenever the value of field changes between consecutive rows (rows are not
// sorted). Its header prints before the group's first row, its footer after its last row.
struct Group {
    QString field;
    bool newPage = false;            // each group starts on a page of its own
    std::optional<Band> header;
    std::optional<Band> footer;
    // The group is not split between pages where it need not be: a group that does not fit
    // in what is left of the page, but would fit on a fresh one, starts a new page.
    bool keepTogether = false;
    // A group that goes on over a page break prints its header again at the top of the new
    // page (under the page and column headers), so that every page says which group it
    // shows; the element of the header named here gets " (continuación)" after its text.
    bool repeatHeader = true;
    QString continuedElement;
};

struct Layout {
    Paper paper = Paper::Letter;
    double marginLeftMm = 10, marginTopMm = 10, marginRightMm = 10, marginBottomMm = 10;
    FontSpec font;                   // default font of every text element
    std::optional<Band> pageHeader;  // top of every page
    std::optional<Band> columnHeader;// under the page header on every page
    std::vector<Group> groups;       // outermost first
    std::optional<Band> detail;      // once per row
    std::optional<Band> summary;     // once after the last row
    std::optional<Band> pageFooter;  // bottom of every page

    void setMarginsMm(double all) { marginLeftMm = marginTopMm = marginRightMm = marginBottomMm = all; }
};

// Report pixels per millimetre.
constexpr double pxPerMm = 96.0 / 25.4;

// Page size of a paper in report pixels (portrait).
QSizeF pageSizeOf(Paper paper);

}  // namespace report
