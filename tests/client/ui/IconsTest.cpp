// The shared image list: every index the windows use has its own picture, other indexes none,
// and the pictures look as the golden sheet shows them.
#include "ui/Icons.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const int drawnIndexes[] = {
    Image::Ver, Image::Volver, Image::Anular, Image::Verificar, Image::Insertar, Image::Buscar,
    Image::Subir, Image::BuscarPersona, Image::Imprimir, Image::Exportar, Image::Editar,
    Image::NuevaPlanilla, Image::Procesar, Image::Caja, Image::Cheque, Image::Lista,
    Image::ReportePlanilla, Image::ParametrosTicket, Image::DetalleMes, Image::Planilla,
    Image::Becario, Image::Estadistica, Image::Calendario, Image::ReporteGeneral,
};

int pixelsWithAlpha(const QImage& image, int alpha)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) == alpha ? 1 : 0;
    return n;
}

// Every picture in one row per size, in the order of drawnIndexes, on a transparent sheet.
QImage iconSheet()
{
    constexpr int kCell = 36;
    constexpr int kColumns = 8;
    const int rows = (int(std::size(drawnIndexes)) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kCell, rows * kCell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter g(&sheet);
    for (std::size_t i = 0; i < std::size(drawnIndexes); ++i)
        g.drawPixmap(int(i % kColumns) * kCell + 2, int(i / kColumns) * kCell + 2, programIcon(drawnIndexes[i]));
    return sheet;
}

} // namespace

TEST(ProgramIcon, EveryListedIndexHasItsOwnPictureAndOthersNone)
{
    std::vector<QImage> images;
    for (const int index : drawnIndexes) {
        SCOPED_TRACE(index);
        const QPixmap p = programIcon(index);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p.size(), QSize(32, 32));
        const QImage image = p.toImage().convertToFormat(QImage::Format_ARGB32);
        // a picture you can see, on a transparent canvas that leaves the cell colour showing
        EXPECT_GT(pixelsWithAlpha(image, 255), 40);
        EXPECT_GT(pixelsWithAlpha(image, 0), 0);
        for (std::size_t i = 0; i < images.size(); ++i)
            EXPECT_NE(image, images[i]) << "same picture as index " << drawnIndexes[i];
        images.push_back(image);
        // asking again gives the same picture
        EXPECT_EQ(programIcon(index).toImage().convertToFormat(QImage::Format_ARGB32), image);
    }
    for (const int unlisted : {9, 17, 23, 24, 28, -1})
        EXPECT_TRUE(programIcon(unlisted).isNull()) << unlisted;
}

// The sheet of every picture against tests/client/ui/icons.golden.png. With
// VELUNDA_UPDATE_GOLDEN set the golden file is first rewritten (after a deliberate change of
// a picture); on a difference the drawn sheet is left beside the test as icons.actual.png.
TEST(ProgramIcon, PicturesMatchTheGoldenSheet)
{
    const QImage sheet = iconSheet();
    const QString golden = qEnvironmentVariable("VELUNDA_SOURCE_DIR") + u"/tests/client/ui/icons.golden.png"_s;
    if (qEnvironmentVariableIsSet("VELUNDA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(sheet.save(golden));
    }
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull()) << golden.toStdString();
    ASSERT_EQ(sheet.size(), expected.size());
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb a = sheet.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (a == b)
                continue;
            ++differing;
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    if (differing > 0)
        sheet.save(QDir::current().absoluteFilePath(u"icons.actual.png"_s));
    EXPECT_EQ(differing, 0) << "pixels differ from the golden sheet, by up to " << worst
                            << " in a channel; the drawn sheet is icons.actual.png beside the test";
}
