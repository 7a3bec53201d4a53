/*
 * Turns a laid-out Document into drawing calls, onto any QPainter, into a PDF file or onto an
 * image. paintPage walks a page's primitives in order with one Visitor that remembers the last
 * font and text colour, so that runs of text do not reset the painter each time. paintPageOn
 * scales report pixels (96 per inch) to the device's logical resolution and then calls paintPage;
 * writePdf and renderPage each set up a device and call it for one or more pages.
 */
#include "report/Painter.h"

#include "report/Fonts.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>
#include <optional>

namespace report {

namespace {

struct Visitor {
    QPainter& p;
    double dpi;
    double scale;
    // The font and text colour set last: a page sets the same ones for text after text.
    const FontSpec* font = nullptr;
    std::optional<QColor> textColor;

    void operator()(const TextItem& t)
    {
        if (!font || !(*font == t.font)) {
            p.setFont(deviceFont(t.font, dpi));
            font = &t.font;
        }
        if (textColor != t.color) {
            p.setPen(t.color);
            textColor = t.color;
        }
        p.drawText(t.box, int(t.align | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip, t.text);
    }
    void operator()(const LineItem& l)
    {
        // The pen is about to change, so the next text must set its colour again even if it is the
        // one remembered.
        textColor.reset();
        QPen pen(l.color);
        pen.setWidthF(l.width);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(l.from, l.to);
    }
    void operator()(const BoxItem& b)
    {
        textColor.reset();
        QPen pen(b.color);
        pen.setWidthF(b.width);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.box);
    }
    // Drawing an image leaves the pen alone, so the remembered font and colour stay valid.
    void operator()(const ImageItem& i) const
    {
        if (!i.image.isNull())
            p.drawImage(i.box, i.image);
    }
    void operator()(const BarsItem& b)
    {
        textColor.reset();
        // bars are drawn in device pixels so every module is a whole number of them
        const QTransform saved = p.transform();
        // The box corner in device pixels, taken before the transform is reset.
        const QPointF origin = saved.map(b.box.topLeft());
        // E.g. a module of 1.5 report pixels at 1200 dpi (scale 12.5) gives 18.75, drawn as 19
        // device pixels; at least 1 so thin modules never vanish.
        const double moduleDev = std::max(1.0, std::round(b.module * scale));
        const double height = b.box.height() * scale;
        p.resetTransform();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        double x = std::round(origin.x());
        bool bar = true;
        // Runs alternate bar and space, starting with a bar; only bars are filled.
        for (const auto w : b.runs) {
            if (bar)
                p.drawRect(QRectF(x, origin.y(), w * moduleDev, height));
            x += w * moduleDev;
            bar = !bar;
        }
        p.setTransform(saved);
        p.setBrush(Qt::NoBrush);
    }
};

}  // namespace

void paintPage(QPainter& painter, const Page& page, double deviceDpi, double deviceScale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Visitor v{painter, deviceDpi, deviceScale};
    for (const Primitive& item : page.items)
        std::visit(v, item);
    painter.restore();
}

void paintPageOn(QPainter& painter, const QPaintDevice& device, const Page& page)
{
    // E.g. a 1200 dpi device gives 12.5 device pixels per report pixel.
    const double scale = device.logicalDpiX() / 96.0;
    painter.save();
    painter.scale(scale, device.logicalDpiY() / 96.0);
    // The vertical resolution sizes fonts; the horizontal scale snaps bar modules.
    paintPage(painter, page, device.logicalDpiY(), scale);
    painter.restore();
}

bool writePdf(const Document& document, const QString& path, QString* errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    {
        // The writer and painter live in this inner scope so they are finished and gone before the
        // file is committed.
        QPdfWriter writer(&file);
        // At 1200 dpi paintPageOn scales every report pixel by 12.5.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Velunda"));
        // Zero margins put report position (0, 0) at the sheet's corner.
        writer.setPageLayout(QPageLayout(QPageSize(document.a4 ? QPageSize::A4 : QPageSize::Letter),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            // Drops the temporary file, so an existing file at path is kept.
            file.cancelWriting();
            if (errorText)
                *errorText = QStringLiteral("No se pudo crear el PDF");
            return false;
        }
        bool first = true;
        for (const Page& page : document.pages) {
            // newPage comes before every page but the first, so no blank page trails the PDF.
            if (!first)
                writer.newPage();
            first = false;
            paintPageOn(painter, writer, page);
        }
        painter.end();
    }
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

QImage renderPage(const Document& document, int pageIndex, double dpi)
{
    const double scale = dpi / 96.0;
    // E.g. a page 816 report pixels wide at 192 dpi has scale 2 and gives an image 1632 pixels
    // wide.
    QImage image(qCeil(document.pageSize.width() * scale), qCeil(document.pageSize.height() * scale),
                 QImage::Format_RGB32);
    // Dots per metre set the image's logical dpi, which paintPageOn reads back to get the same
    // scale.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    // An index outside the document yields a blank white page of the right size.
    if (pageIndex >= 0 && pageIndex < int(document.pages.size())) {
        QPainter painter(&image);
        paintPageOn(painter, image, document.pages[size_t(pageIndex)]);
    }
    return image;
}

}  // namespace report
