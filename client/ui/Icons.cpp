/*
 * Maps indexes of the shared image list to SVG drawings in the compiled resources and draws them
 * at the exact device size asked for. rendered() is the single drawing path: ProgramIcon::pixmap
 * calls it for a fixed size, and the icon engine calls it from pixmap() and paint() for whatever
 * size and mode Qt asks. Each rendering is stored in QPixmapCache under its drawing path and
 * device size, so a later request for the same size reuses it while the cache still holds it.
 */
#include "ui/Icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <utility>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE cannot be used inside a namespace, hence a file-level function rather than a
// call in the constructor's code.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

// The drawing of each index of the image list.
QString drawingOf(int imageIndex)
{
    switch (imageIndex) {
    case Image::Ver: return u"ver"_s;
    case Image::Volver: return u"volver"_s;
    case Image::Anular: return u"anular"_s;
    case Image::Verificar: return u"verificar"_s;
    case Image::Insertar: return u"insertar"_s;
    case Image::Buscar: return u"buscar"_s;
    case Image::Subir: return u"subir"_s;
    case Image::BuscarPersona: return u"buscarPersona"_s;
    case Image::Imprimir: return u"imprimir"_s;
    case Image::Exportar: return u"exportar"_s;
    case Image::Editar: return u"editar"_s;
    case Image::NuevaPlanilla: return u"nuevaPlanilla"_s;
    case Image::Procesar: return u"procesar"_s;
    case Image::Caja: return u"caja"_s;
    case Image::Cheque: return u"cheque"_s;
    case Image::Lista: return u"lista"_s;
    case Image::ReportePlanilla: return u"reportePlanilla"_s;
    case Image::ParametrosTicket: return u"parametrosTicket"_s;
    case Image::DetalleMes: return u"detalleMes"_s;
    case Image::Planilla: return u"planilla"_s;
    case Image::Becario: return u"becario"_s;
    case Image::Estadistica: return u"estadistica"_s;
    case Image::Calendario: return u"calendario"_s;
    case Image::ReporteGeneral: return u"reporteGeneral"_s;
    // Indexes without a picture, such as 9, 17 or 23, land here; the empty name leaves the
    // ProgramIcon null.
    default: return {};
    }
}

// The drawing rendered into a transparent pixmap of the given size in device pixels, kept in
// the pixmap cache.
QPixmap rendered(const QString& path, QSize devicePixels)
{
    // The key holds both the drawing and the device size: a 32 x 32 icon at pixel ratio 2 is
    // stored as a separate 64 x 64 entry, apart from the 32 x 32 one.
    const QString key = u"velunda-icon:"_s + path + u':' + QString::number(devicePixels.width()) + u'x'
        + QString::number(devicePixels.height());
    QPixmap p;
    if (QPixmapCache::find(key, &p))
        return p;
    // Premultiplied ARGB filled with transparent keeps whatever the drawing leaves empty
    // see-through.
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter g(&image);
        QSvgRenderer(path).render(&g, QRectF(QPointF(0, 0), devicePixels));
    }
    p = QPixmap::fromImage(image);
    QPixmapCache::insert(key, p);
    return p;
}

// An icon drawn from its drawing at every size asked of it; disabled and selected looks come
// from the style, as for any other icon.
class DrawingIconEngine final : public QIconEngine {
public:
    explicit DrawingIconEngine(QString path)
        : path_(std::move(path))
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        QPixmap p = rendered(path_, size);
        // Normal and Active use the plain drawing; Disabled and Selected are derived from it by
        // the style with the application palette, unless no style exists yet.
        if (mode == QIcon::Normal || mode == QIcon::Active || QApplication::style() == nullptr)
            return p;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, p, &option);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        // The rect is in logical pixels: a 16 x 16 rect at ratio 1.5 asks for a 24 x 24 drawing,
        // and the ratio set on it makes drawPixmap fit it back into the 16 x 16 rect.
        QPixmap p = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        p.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, p);
    }

    // Every requested size can be drawn exactly, so the engine reports back the size it is asked
    // for.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new DrawingIconEngine(path_); }
    QString key() const override { return u"velunda-drawing"_s; }

private:
    QString path_;
};

} // namespace

ProgramIcon::ProgramIcon(int imageIndex)
{
    const QString name = drawingOf(imageIndex);
    if (name.isEmpty())
        return;
    initIconResources();
    path_ = u":/icons/"_s + name + u".svg"_s;
}

QPixmap ProgramIcon::pixmap(QSize size, qreal devicePixelRatio) const
{
    if (isNull())
        return {};
    QPixmap p = rendered(path_, (QSizeF(size) * devicePixelRatio).toSize());
    p.setDevicePixelRatio(devicePixelRatio);
    return p;
}

QIcon ProgramIcon::icon() const
{
    if (isNull())
        return {};
    return QIcon(new DrawingIconEngine(path_));
}
