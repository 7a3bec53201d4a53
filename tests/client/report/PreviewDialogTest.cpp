/*
 * Builds a three-page document by paginating six detail rows under a page header, then drives a
 * PreviewDialog through showing, page navigation, zoom and PDF export. The page count is asserted
 * first because every later navigation check needs pages 0 to 2 to exist.
 */
#include "report/Paginate.h"
#include "report/PreviewDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

Document threePages()
{
    Layout l;
    l.pageHeader = Band{40, {Element::label(0, 0, QStringLiteral("Cabecera"))}};
    // With a detail band 400 high, the six rows below come out as the three pages the test
    // asserts.
    l.detail = Band{400, {Element::dataText(0, 0, QStringLiteral("n"))}};
    TableRows rows({QStringLiteral("n")});
    for (int i = 0; i < 6; ++i)
        rows.append({QString::number(i)});
    return Paginate(l, rows);
}

TEST(PreviewDialog, NavigatesZoomsAndExportsThePdf)
{
    const Document doc = threePages();
    ASSERT_EQ(doc.pages.size(), 3u);
    PreviewDialog dialog(doc, QStringLiteral("Prueba"));
    dialog.resize(900, 700);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Prueba"));
    EXPECT_EQ(dialog.currentPage(), 0);
    dialog.goToPage(2);
    EXPECT_EQ(dialog.currentPage(), 2);
    // A page past the last is ignored, so the dialog stays on page 2.
    dialog.goToPage(99);
    EXPECT_EQ(dialog.currentPage(), 2);
    dialog.setZoom(2.0);
    EXPECT_DOUBLE_EQ(dialog.zoom(), 2.0);
    EXPECT_EQ(dialog.currentPage(), 2);      // zooming keeps the page in view
    dialog.setZoom(0);                       // fit the width
    EXPECT_LT(dialog.zoom(), 2.0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    EXPECT_TRUE(dialog.exportPdf(path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Every PDF starts with the %PDF- header, so its first five bytes show that a PDF was written.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

}  // namespace
