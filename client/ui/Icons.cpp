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
        // The door: a dark frame with the leaf standing open, a knob on it.
        g.setPen(QPen(kBlue.darker(130), 1.5));
        g.setBrush(QColor(200, 215, 235));
        g.drawRect(QRectF(14.5, 3.5, 14, 25));
        QPainterPath leaf;
        leaf.moveTo(14.5, 3.5);
        leaf.lineTo(22.5, 6.5);
        leaf.lineTo(22.5, 31);
        leaf.lineTo(14.5, 28.5);
        leaf.closeSubpath();
        g.setBrush(QColor(150, 95, 45));
        g.drawPath(leaf);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(240, 200, 60));
        g.drawEllipse(QPointF(20.5, 18), 1.2, 1.2);
        // The arrow leaving through it, to the left.
        QPainterPath arrow;
        arrow.moveTo(1.5, 16);
        arrow.lineTo(9.5, 8.5);
        arrow.lineTo(9.5, 13);
        arrow.lineTo(18, 13);
        arrow.lineTo(18, 19);
        arrow.lineTo(9.5, 19);
        arrow.lineTo(9.5, 23.5);
        arrow.closeSubpath();
        g.setPen(QPen(kBlue.darker(130), 1));
        g.setBrush(kBlue);
        g.drawPath(arrow);
    });
}

QPixmap drawAnular()
{
    return drawn([](QPainter& g) {
        // A waste bin: lid with its handle, a tapering body with three ribs.
        const QColor metal(110, 118, 128);
        g.setPen(QPen(metal.darker(150), 1.5));
        g.setBrush(Qt::NoBrush);
        g.drawRoundedRect(QRectF(12.5, 3, 7, 4), 1.5, 1.5);
        g.setBrush(metal);
        g.drawRoundedRect(QRectF(5, 6.5, 22, 4), 1.5, 1.5);
        QPainterPath body;
        body.moveTo(7.5, 11.5);
        body.lineTo(24.5, 11.5);
        body.lineTo(22.5, 29.5);
        body.lineTo(9.5, 29.5);
        body.closeSubpath();
        g.setBrush(metal.lighter(130));
        g.drawPath(body);
        g.setPen(QPen(metal.darker(150), 1.5, Qt::SolidLine, Qt::RoundCap));
        for (const qreal x : {12.0, 16.0, 20.0})
            g.drawLine(QPointF(x, 14.5), QPointF(x + (16.0 - x) * 0.12, 26.5));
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


// A head and shoulders, the figure of the people pictures.
void person(QPainter& g, const QRectF& r, const QColor& colour)
{
    const qreal w = r.width();
    const qreal h = r.height();
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.drawEllipse(QRectF(r.left() + w * 0.3, r.top(), w * 0.4, h * 0.42));
    QPainterPath body;
    body.moveTo(r.left(), r.bottom());
    body.lineTo(r.left(), r.top() + h * 0.75);
    body.quadTo(r.left(), r.top() + h * 0.48, r.left() + w * 0.5, r.top() + h * 0.48);
    body.quadTo(r.right(), r.top() + h * 0.48, r.right(), r.top() + h * 0.75);
    body.lineTo(r.right(), r.bottom());
    body.closeSubpath();
    g.drawPath(body);
}

// A lens with a handle pointing down to the right; centre and radius of the lens.
void magnifier(QPainter& g, const QPointF& centre, qreal radius, qreal handle)
{
    const qreal d = radius * 0.7071;
    g.setPen(QPen(QColor(70, 70, 70), radius * 0.55, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(centre + QPointF(d, d), centre + QPointF(d + handle, d + handle));
    g.setPen(QPen(kBlue, radius * 0.35));
    g.setBrush(QColor(200, 225, 250));
    g.drawEllipse(centre, radius, radius);
}

// A calendar leaf: a red band with binding rings on top of a white page.
void calendarLeaf(QPainter& g, const QRectF& r)
{
    g.setPen(QPen(QColor(90, 90, 90), 1.2));
    g.setBrush(Qt::white);
    g.drawRoundedRect(r, 1.5, 1.5);
    g.setPen(Qt::NoPen);
    g.setBrush(kRed);
    g.drawRect(QRectF(r.left() + 0.6, r.top() + 0.6, r.width() - 1.2, 6));
    g.setPen(QPen(QColor(70, 70, 70), 2, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(r.left() + r.width() * 0.28, r.top() - 2.5), QPointF(r.left() + r.width() * 0.28, r.top() + 2.5));
    g.drawLine(QPointF(r.right() - r.width() * 0.28, r.top() - 2.5), QPointF(r.right() - r.width() * 0.28, r.top() + 2.5));
}

QPixmap drawVer()
{
    return drawn([](QPainter& g) {
        QPainterPath eye;
        eye.moveTo(2, 16);
        eye.quadTo(16, 2, 30, 16);
        eye.quadTo(16, 30, 2, 16);
        eye.closeSubpath();
        g.setPen(QPen(kBlue, 2));
        g.setBrush(Qt::white);
        g.drawPath(eye);
        g.setPen(Qt::NoPen);
        g.setBrush(kBlue);
        g.drawEllipse(QPointF(16, 16), 6, 6);
        g.setBrush(Qt::black);
        g.drawEllipse(QPointF(16, 16), 2.8, 2.8);
        g.setBrush(Qt::white);
        g.drawEllipse(QPointF(18, 14), 1.4, 1.4);
    });
}

QPixmap drawInsertar()
{
    return drawn([](QPainter& g) {
        // the tray: an open box seen from the front
        QPainterPath tray;
        tray.moveTo(3, 18);
        tray.lineTo(3, 29);
        tray.lineTo(29, 29);
        tray.lineTo(29, 18);
        g.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.setBrush(Qt::NoBrush);
        g.drawPath(tray);
        g.drawLine(QPointF(3, 18), QPointF(9, 18));
        g.drawLine(QPointF(23, 18), QPointF(29, 18));
        // the arrow coming down into it
        QPainterPath arrow;
        arrow.moveTo(13, 2);
        arrow.lineTo(19, 2);
        arrow.lineTo(19, 13);
        arrow.lineTo(24, 13);
        arrow.lineTo(16, 24);
        arrow.lineTo(8, 13);
        arrow.lineTo(13, 13);
        arrow.closeSubpath();
        g.setPen(QPen(kGreen.darker(130), 1));
        g.setBrush(kGreen);
        g.drawPath(arrow);
    });
}

QPixmap drawBuscar()
{
    return drawn([](QPainter& g) { magnifier(g, QPointF(13, 13), 9, 9); });
}

QPixmap drawSubir()
{
    return drawn([](QPainter& g) {
        QPainterPath cloud;
        cloud.setFillRule(Qt::WindingFill);
        cloud.addEllipse(QRectF(2, 13, 12, 12));
        cloud.addEllipse(QRectF(8, 6, 15, 15));
        cloud.addEllipse(QRectF(18, 11, 12, 13));
        cloud.addRoundedRect(QRectF(7, 16, 18, 9), 3, 3);
        g.setPen(QPen(kBlue, 1.5));
        g.setBrush(QColor(190, 215, 245));
        g.drawPath(cloud.simplified());
        QPainterPath arrow;
        arrow.moveTo(16, 11);
        arrow.lineTo(22, 19);
        arrow.lineTo(18.5, 19);
        arrow.lineTo(18.5, 30);
        arrow.lineTo(13.5, 30);
        arrow.lineTo(13.5, 19);
        arrow.lineTo(10, 19);
        arrow.closeSubpath();
        g.setPen(QPen(Qt::white, 1));
        g.setBrush(kBlue);
        g.drawPath(arrow);
    });
}

QPixmap drawBuscarPersona()
{
    return drawn([](QPainter& g) {
        person(g, QRectF(1, 2, 20, 27), kBlue);
        magnifier(g, QPointF(21, 20), 5.5, 5);
    });
}

QPixmap drawImprimir()
{
    return drawn([](QPainter& g) {
        // paper waiting at the back
        g.setPen(QPen(QColor(90, 90, 90), 1.2));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(8.5, 2.5, 15, 10));
        // the body
        g.setPen(QPen(QColor(40, 40, 40), 1.2));
        g.setBrush(QColor(120, 130, 145));
        g.drawRoundedRect(QRectF(2.5, 11.5, 27, 12), 2, 2);
        g.setPen(Qt::NoPen);
        g.setBrush(kGreen);
        g.drawEllipse(QPointF(25, 15.5), 1.5, 1.5);
        // the printed sheet coming out in front
        g.setPen(QPen(QColor(90, 90, 90), 1.2));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(8.5, 19.5, 15, 10));
        g.setPen(QPen(kBlue, 1.2));
        g.drawLine(QPointF(11, 23.5), QPointF(21, 23.5));
        g.drawLine(QPointF(11, 26.5), QPointF(18, 26.5));
    });
}

QPixmap drawExportar()
{
    return drawn([](QPainter& g) {
        sheet(g, QRectF(2.5, 2.5, 18, 26));
        g.setPen(QPen(QColor(150, 150, 150), 1.5));
        for (int y = 10; y <= 22; y += 4)
            g.drawLine(QPointF(5.5, y + 0.5), QPointF(13, y + 0.5));
        QPainterPath arrow;
        arrow.moveTo(12, 14);
        arrow.lineTo(21, 14);
        arrow.lineTo(21, 9);
        arrow.lineTo(30, 17);
        arrow.lineTo(21, 25);
        arrow.lineTo(21, 20);
        arrow.lineTo(12, 20);
        arrow.closeSubpath();
        g.setPen(QPen(kGreen.darker(130), 1));
        g.setBrush(kGreen);
        g.drawPath(arrow);
    });
}

QPixmap drawEditar()
{
    return drawn([](QPainter& g) {
        g.translate(16, 16);
        g.rotate(-45);
        // from the tip on the left to the eraser on the right, along the x axis
        QPainterPath wood;
        wood.moveTo(-15, 0);
        wood.lineTo(-9, -4.5);
        wood.lineTo(-9, 4.5);
        wood.closeSubpath();
        g.setPen(QPen(QColor(90, 70, 40), 1));
        g.setBrush(QColor(240, 210, 160));
        g.drawPath(wood);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(40, 40, 40));
        QPainterPath lead;
        lead.moveTo(-15, 0);
        lead.lineTo(-12.5, -1.9);
        lead.lineTo(-12.5, 1.9);
        lead.closeSubpath();
        g.drawPath(lead);
        g.setPen(QPen(QColor(90, 70, 40), 1));
        g.setBrush(QColor(240, 190, 20));
        g.drawRect(QRectF(-9, -4.5, 17, 9));
        g.setBrush(QColor(170, 170, 170));
        g.drawRect(QRectF(8, -4.5, 3, 9));
        g.setBrush(QColor(235, 120, 140));
        g.drawRoundedRect(QRectF(11, -4.5, 4.5, 9), 1.5, 1.5);
    });
}

QPixmap drawCaja()
{
    return drawn([](QPainter& g) {
        // a coin dropping into the slot
        g.setPen(QPen(QColor(150, 110, 0), 1.2));
        g.setBrush(QColor(240, 190, 30));
        g.drawEllipse(QRectF(11, 1.5, 10, 10));
        g.setPen(QPen(QColor(150, 110, 0), 1.2));
        g.drawLine(QPointF(16, 4), QPointF(16, 9));
        // the box with its lid, slot and lock
        g.setPen(QPen(QColor(20, 40, 70), 1.2));
        g.setBrush(kBlue);
        g.drawRoundedRect(QRectF(2.5, 12.5, 27, 17), 2, 2);
        g.setBrush(kBlue.lighter(150));
        g.drawRect(QRectF(2.5, 12.5, 27, 5));
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::black);
        g.drawRoundedRect(QRectF(10, 14, 12, 2), 1, 1);
        g.setBrush(QColor(240, 190, 30));
        g.drawRoundedRect(QRectF(13, 20.5, 6, 6), 1, 1);
        g.setBrush(Qt::black);
        g.drawEllipse(QPointF(16, 23.5), 1, 1);
    });
}

QPixmap drawLista()
{
    return drawn([](QPainter& g) {
        for (int i = 0; i < 4; ++i) {
            const qreal y = 5 + i * 7.3;
            g.setPen(Qt::NoPen);
            g.setBrush(kBlue);
            g.drawEllipse(QPointF(5, y), 2.5, 2.5);
            g.setPen(QPen(QColor(60, 60, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
            g.drawLine(QPointF(11, y), QPointF(29, y));
        }
    });
}

// A sheet with a bank building on it: the report of what goes to the bank.
QPixmap drawReportePlanilla()
{
    return drawn([](QPainter& g) {
        sheet(g, QRectF(3.5, 1.5, 25, 29));
        g.setPen(Qt::NoPen);
        g.setBrush(kBlue);
        QPainterPath roof;
        roof.moveTo(7, 11);
        roof.lineTo(16, 5);
        roof.lineTo(25, 11);
        roof.closeSubpath();
        g.drawPath(roof);
        for (int i = 0; i < 4; ++i)
            g.drawRect(QRectF(8.5 + i * 4.5, 12, 2.5, 9));
        g.drawRect(QRectF(7, 21.5, 18, 2.5));
        g.setPen(QPen(QColor(150, 150, 150), 1.5));
        g.drawLine(QPointF(7, 27), QPointF(25, 27));
    });
}

QPixmap drawParametrosTicket()
{
    return drawn([](QPainter& g) {
        // the ticket, with a notch on each side
        QPainterPath ticket;
        ticket.addRoundedRect(QRectF(1.5, 5.5, 26, 15), 2, 2);
        QPainterPath notches;
        notches.addEllipse(QPointF(1.5, 13), 3, 3);
        notches.addEllipse(QPointF(27.5, 13), 3, 3);
        g.setPen(QPen(kRed.darker(130), 1.2));
        g.setBrush(QColor(255, 200, 120));
        g.drawPath(ticket.subtracted(notches));
        g.setPen(QPen(kRed, 1.2, Qt::DashLine));
        g.drawLine(QPointF(8.5, 7), QPointF(8.5, 19));
        // the clock in front of it
        g.setPen(QPen(kBlue, 2));
        g.setBrush(Qt::white);
        g.drawEllipse(QPointF(21, 21), 9, 9);
        g.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(21, 21), QPointF(21, 15));
        g.drawLine(QPointF(21, 21), QPointF(25.5, 23));
    });
}

// One month's leaf with its days as lines: the detail of a month.
QPixmap drawDetalleMes()
{
    return drawn([](QPainter& g) {
        calendarLeaf(g, QRectF(5.5, 4.5, 21, 25));
        g.setPen(QPen(QColor(120, 120, 120), 1.5));
        for (int y = 15; y <= 26; y += 4)
            g.drawLine(QPointF(9, y + 0.5), QPointF(23, y + 0.5));
        g.setPen(Qt::NoPen);
        g.setBrush(kBlue);
        for (int y = 15; y <= 26; y += 4)
            g.drawRect(QRectF(9, y - 0.5, 3, 2));
    });
}

QPixmap drawBecario()
{
    return drawn([](QPainter& g) { person(g, QRectF(5, 2, 22, 28), kBlue); });
}

QPixmap drawEstadistica()
{
    return drawn([](QPainter& g) {
        g.setPen(Qt::NoPen);
        g.setBrush(kBlue);
        g.drawRect(QRectF(6, 16, 6, 12));
        g.setBrush(kGreen);
        g.drawRect(QRectF(14, 6, 6, 22));
        g.setBrush(kRed);
        g.drawRect(QRectF(22, 12, 6, 16));
        g.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::SquareCap));
        g.drawLine(QPointF(3, 3), QPointF(3, 29));
        g.drawLine(QPointF(3, 29), QPointF(30, 29));
    });
}

// A whole month: a leaf with a grid of days, one of them marked.
QPixmap drawCalendario()
{
    return drawn([](QPainter& g) {
        calendarLeaf(g, QRectF(2.5, 4.5, 27, 25));
        g.setPen(Qt::NoPen);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                g.setBrush(row == 1 && col == 2 ? kRed : QColor(120, 140, 170));
                g.drawRect(QRectF(5.5 + col * 6, 13.5 + row * 5.2, 3.8, 3.4));
            }
        }
    });
}

// A sheet with a pie chart and lines: the summary of everything.
QPixmap drawReporteGeneral()
{
    return drawn([](QPainter& g) {
        sheet(g, QRectF(3.5, 1.5, 25, 29));
        const QRectF pie(7, 5, 16, 16);
        g.setPen(Qt::NoPen);
        g.setBrush(kBlue);
        g.drawPie(pie, 90 * 16, 200 * 16);
        g.setBrush(kGreen);
        g.drawPie(pie, 290 * 16, 100 * 16);
        g.setBrush(kRed);
        g.drawPie(pie, 30 * 16, 60 * 16);
        g.setPen(QPen(QColor(150, 150, 150), 1.5));
        g.drawLine(QPointF(7, 23.5), QPointF(25, 23.5));
        g.drawLine(QPointF(7, 27.5), QPointF(20, 27.5));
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
    case Image::Ver: p = drawVer(); break;
    case Image::Volver: p = drawVolver(); break;
    case Image::Anular: p = drawAnular(); break;
    case Image::Verificar: p = drawVerificar(); break;
    case Image::Insertar: p = drawInsertar(); break;
    case Image::Buscar: p = drawBuscar(); break;
    case Image::Subir: p = drawSubir(); break;
    case Image::BuscarPersona: p = drawBuscarPersona(); break;
    case Image::Imprimir: p = drawImprimir(); break;
    case Image::Exportar: p = drawExportar(); break;
    case Image::Editar: p = drawEditar(); break;
    case Image::NuevaPlanilla: p = drawNuevaPlanilla(); break;
    case Image::Procesar: p = drawProcesar(); break;
    case Image::Caja: p = drawCaja(); break;
    case Image::Cheque: p = drawCheque(); break;
    case Image::Lista: p = drawLista(); break;
    case Image::ReportePlanilla: p = drawReportePlanilla(); break;
    case Image::ParametrosTicket: p = drawParametrosTicket(); break;
    case Image::DetalleMes: p = drawDetalleMes(); break;
    case Image::Planilla: p = drawPlanilla(); break;
    case Image::Becario: p = drawBecario(); break;
    case Image::Estadistica: p = drawEstadistica(); break;
    case Image::Calendario: p = drawCalendario(); break;
    case Image::ReporteGeneral: p = drawReporteGeneral(); break;
    default: return {};
    }
    cache.insert(imageIndex, p);
    return p;
}
