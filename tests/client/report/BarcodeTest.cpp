#include "report/Code128.h"
#include "report/Paginate.h"
#include "report/Painter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// What zbarimg reads from an image file, one symbol per line ("" when it finds none).
QString decode(const QString& png)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("<zbarimg did not finish>");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST(Barcode, Code128SetBHasStartDataCheckAndStop)
{
    // "Velunda2022": start B (104), 11 data symbols, check, stop: 13 symbols of 11 modules
    // and the 13-module stop pattern
    const auto runs = code128BRuns(QStringLiteral("Velunda2022"));
    ASSERT_TRUE(runs);
    EXPECT_EQ(moduleCount(*runs), 13 * 11 + 13);
    EXPECT_EQ(std::vector<std::uint8_t>(runs->begin(), runs->begin() + 6),
              (std::vector<std::uint8_t>{2, 1, 1, 2, 1, 4}));   // start B
    const auto ean = code128BRuns(QStringLiteral("Velunda2022"), true);
    ASSERT_TRUE(ean);
    EXPECT_EQ(moduleCount(*ean), moduleCount(*runs) + 11);       // FNC1 after the start
    EXPECT_FALSE(code128BRuns(QStringLiteral("año")));              // outside set B
}

// The page header of the payroll and dining reports, drawn and read back by a real decoder.
TEST(Barcode, PageHeaderBarcodeDecodesAtScreenAndPrinterResolutions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const BarcodeKind kind : {BarcodeKind::Code128B, BarcodeKind::Ean128B}) {
        Layout l;
        l.setMarginsMm(5);
        l.pageHeader = Band{128, {
            Element::label(224, 64, QStringLiteral("Detalle de documentos digitalizados")),
            Element::barcodeOf(512, 0, 253, 24, kind, QStringLiteral("Velunda2022")),
            Element::systemInfo(520, 32, SystemInfo::Date),
        }};
        const Document doc = Paginate(l, TableRows());
        for (const double dpi : {96.0, 300.0}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 dpi").arg(int(kind)).arg(dpi).toStdString());
            const QString png = dir.filePath(QStringLiteral("header-%1-%2.png").arg(int(kind)).arg(dpi));
            ASSERT_TRUE(renderPage(doc, 0, dpi).save(png));
            const QString decoded = decode(png);
            // a GS1 reader may show the FNC1 as a leading group separator
            EXPECT_EQ(decoded.startsWith(QChar(0x1d)) ? decoded.mid(1) : decoded, QStringLiteral("Velunda2022"));
        }
    }
}

}  // namespace
