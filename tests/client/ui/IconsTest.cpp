// The shared image list: every index the windows use has its own picture, other indexes none.
#include "ui/Icons.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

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
