#include "ui/Icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 32;

const QColor kBlue(0, 64, 128);
const QColor kRed(196, 0, 0);
const QColor kGreen(0, 140, 60);

// A transparent 32 x 32 picture, painted antialiased by draw.
template <class Draw>
QPixmap drawn(Draw draw)
{
    QPixmap p(kSize, kSize);
    p.fill(Qt::transparent);
    {
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        draw(g);
    }
    return p;
}

void discWithMark(QPainter& g, const QColor& colour)
{
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.drawEllipse(QRectF(2, 2, 28, 28));
    g.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
}

QPixmap drawVolver()
{
    return drawn([](QPainter& g) {
        QPainterPath arrow;
        arrow.moveTo(3, 16);
        arrow.lineTo(15, 5);
        arrow.lineTo(15, 11);
        arrow.lineTo(29, 11);
        arrow.lineTo(29, 21);
        arrow.lineTo(15, 21);
        arrow.lineTo(15, 27);
        arrow.closeSubpath();
        g.setPen(QPen(kBlue.darker(130), 1.5));
        g.setBrush(kBlue);
        g.drawPath(arrow);
    });
}

QPixmap drawAnular()
{
    return drawn([](QPainter& g) {
        discWithMark(g, kRed);
        g.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        g.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
    });
}

QPixmap drawVerificar()
{
    return drawn([](QPainter& g) {
        discWithMark(g, kGreen);
        QPainterPath tick;
        tick.moveTo(9, 16.5);
        tick.lineTo(14, 21.5);
        tick.lineTo(23, 11);
        g.drawPath(tick);
    });
}

// A sheet of paper with a folded corner, the frame of the document pictures.
void sheet(QPainter& g, const QRectF& r)
{
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 7, r.top());
    page.lineTo(r.right(), r.top() + 7);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    g.setPen(QPen(QColor(90, 90, 90), 1.2));
    g.setBrush(Qt::white);
    g.drawPath(page);
    g.drawLine(QPointF(r.right() - 7, r.top()), QPointF(r.right() - 7, r.top() + 7));
    g.drawLine(QPointF(r.right() - 7, r.top() + 7), QPointF(r.right(), r.top() + 7));
}

QPixmap drawNuevaPlanilla()
{
    return drawn([](QPainter& g) {
        sheet(g, QRectF(4.5, 2.5, 19, 25));
        g.setPen(QPen(QColor(150, 150, 150), 1.5));
        for (int y = 10; y <= 20; y += 5)
            g.drawLine(QPointF(8, y + 0.5), QPointF(19, y + 0.5));
        g.setPen(Qt::NoPen);
        g.setBrush(kGreen);
        g.drawEllipse(QRectF(16, 16, 15, 15));
        g.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(23.5, 19.5), QPointF(23.5, 27.5));
        g.drawLine(QPointF(19.5, 23.5), QPointF(27.5, 23.5));
    });
}

// Two arrows chasing each other round a circle: the payroll is being computed.
QPixmap drawProcesar()
{
    return drawn([](QPainter& g) {
        const QRectF ring(6, 6, 20, 20);
        g.setPen(QPen(kBlue, 4, Qt::SolidLine, Qt::FlatCap));
        g.setBrush(Qt::NoBrush);
        g.drawArc(ring, 20 * 16, 140 * 16);
        g.drawArc(ring, 200 * 16, 140 * 16);
        g.setPen(Qt::NoPen);
        g.setBrush(kBlue);
        // arrow heads at the end of each arc (angles 160 and 340 degrees)
        QPainterPath heads;
        heads.moveTo(1.5, 14);
        heads.lineTo(11.5, 14);
        heads.lineTo(6.5, 20.5);
        heads.closeSubpath();
        heads.moveTo(30.5, 18);
        heads.lineTo(20.5, 18);
        heads.lineTo(25.5, 11.5);
        heads.closeSubpath();
        g.drawPath(heads);
    });
}

QPixmap drawCheque()
{
    return drawn([](QPainter& g) {
        g.setPen(QPen(QColor(40, 110, 60), 1.2));
        g.setBrush(QColor(214, 240, 214));
        g.drawRoundedRect(QRectF(1.5, 7.5, 29, 17), 2, 2);
        g.setPen(QPen(QColor(40, 110, 60), 1.5));
        g.drawLine(QPointF(4, 12.5), QPointF(16, 12.5));
        g.drawLine(QPointF(4, 16.5), QPointF(20, 16.5));
        g.drawLine(QPointF(17, 21.5), QPointF(28, 21.5));
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(40, 110, 60));
        g.drawRect(QRectF(21, 10, 7, 5));
    });
}

QPixmap drawPlanilla()
{
    return drawn([](QPainter& g) {
        sheet(g, QRectF(4.5, 1.5, 23, 29));
        g.setPen(Qt::NoPen);
        g.setBrush(kBlue);
        g.drawRect(QRectF(8, 7, 16, 4));
        g.setPen(QPen(QColor(120, 120, 120), 1));
        for (int y = 14; y <= 26; y += 4)
            g.drawLine(QPointF(8, y + 0.5), QPointF(24, y + 0.5));
        g.drawLine(QPointF(14.5, 11), QPointF(14.5, 27));
    });
}

}  // namespace

QPixmap programIcon(int imageIndex)
{
    static QHash<int, QPixmap> cache;
    if (auto it = cache.constFind(imageIndex); it != cache.cend())
        return *it;
    QPixmap p;
    switch (imageIndex) {
    case Image::Volver: p = drawVolver(); break;
    case Image::Anular: p = drawAnular(); break;
    case Image::Verificar: p = drawVerificar(); break;
    case Image::NuevaPlanilla: p = drawNuevaPlanilla(); break;
    case Image::Procesar: p = drawProcesar(); break;
    case Image::Cheque: p = drawCheque(); break;
    case Image::Planilla: p = drawPlanilla(); break;
    default: return {};
    }
    cache.insert(imageIndex, p);
    return p;
}
