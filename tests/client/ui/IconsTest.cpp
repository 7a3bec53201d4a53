// The shared image list: every index the windows use has its own picture, other indexes none,
// and the pictures look as the golden sheet shows them.
#include "ui/Icons.h"

#include <QDir>
#include <QIcon>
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

// Every picture at each size the windows show it, a block of rows per size on a transparent
// sheet: the 32 x 32 pixmap of the grids, the icon of a 36 x 36 tool bar, and the 32 x 32
// icon on a screen of pixel ratio 2.
QImage iconSheet()
{
    constexpr int kColumns = 8;
    const int rows = (int(std::size(drawnIndexes)) + kColumns - 1) / kColumns;
    struct Block {
        int cell;
        QPixmap (*draw)(int index);
    };
    const Block blocks[] = {
        {36, [](int index) { return programIcon(index).pixmap(); }},
        {40, [](int index) { return programIcon(index).icon().pixmap(QSize(36, 36)); }},
        {68, [](int index) {
             QPixmap p = programIcon(index).icon().pixmap(QSize(32, 32), 2.0);
             p.setDevicePixelRatio(1.0); // placed pixel for pixel on the sheet
             return p;
         }},
    };
    int height = 0;
    for (const Block& block : blocks)
        height += rows * block.cell;
    QImage sheet(kColumns * blocks[2].cell, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter g(&sheet);
    int top = 0;
    for (const Block& block : blocks) {
        for (std::size_t i = 0; i < std::size(drawnIndexes); ++i)
            g.drawPixmap(int(i % kColumns) * block.cell + 2, top + int(i / kColumns) * block.cell + 2,
                         block.draw(drawnIndexes[i]));
        top += rows * block.cell;
    }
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
        EXPECT_EQ(programIcon(index).pixmap().toImage().convertToFormat(QImage::Format_ARGB32), image);
    }
    for (const int unlisted : {9, 17, 23, 24, 28, -1})
        EXPECT_TRUE(programIcon(unlisted).isNull()) << unlisted;
}

// A button's icon is drawn afresh at the size and pixel ratio asked of it, and greyed when the
// button is disabled.
TEST(ProgramIcon, ButtonIconsAreDrawnAtTheSizeAskedOfThem)
{
    for (const int index : drawnIndexes) {
        SCOPED_TRACE(index);
        const QIcon icon = programIcon(index);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(QSize(36, 36)).size(), QSize(36, 36));
        const QPixmap sharp = icon.pixmap(QSize(32, 32), 2.0);
        EXPECT_EQ(sharp.size(), QSize(64, 64));
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
        const QImage normal = icon.pixmap(QSize(32, 32)).toImage();
        EXPECT_EQ(normal.convertToFormat(QImage::Format_ARGB32),
                  programIcon(index).pixmap().toImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_NE(icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), normal);
    }
    EXPECT_TRUE(programIcon(9).icon().isNull());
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
