#pragma once

#include "report/Document.h"

#include <QImage>
#include <QString>

class QPainter;
class QPaintDevice;

namespace report {

// Draws one page on a painter whose transform maps one report pixel to (deviceDpi / 96)
// device pixels (see pageTransformScale). The same code serves screen, printer and PDF.
// deviceDpi is the device's vertical resolution (for font sizes); deviceScale is the number
// of device pixels per report pixel (bar modules snap to whole device pixels).
void paintPage(QPainter& painter, const Page& page, double deviceDpi, double deviceScale);

// Draws the page on any paint device: scales report pixels to the device, then paintPage.
void paintPageOn(QPainter& painter, const QPaintDevice& device, const Page& page);

// Writes every page as a PDF file (Letter or A4 as the document says). The file at path is
// replaced only when the whole PDF was written; on failure errorText says why.
bool writePdf(const Document& document, const QString& path, QString* errorText = nullptr);

// Renders one page to an image at the given resolution (for tests and thumbnails).
QImage renderPage(const Document& document, int pageIndex, double dpi = 96);

}  // namespace report
