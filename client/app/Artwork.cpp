/*
 * Draws the program's pictures with QPainter at run time instead of loading image files. Each
 * shape is laid out as fractions of a unit square and scaled by the requested side, so one drawing
 * serves every size. logo paints the shield, book and star into a pixmap. eye builds an icon from
 * separate drawings at four sizes. windowIcon puts the emblem together at three sizes. The two
 * colours in the anonymous namespace are shared by the emblem and the eye.
 */
#include "app/Artwork.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace artwork {

namespace {

const QColor kBlue(0, 64, 128);
const QColor kGold(222, 170, 40);

} // namespace

QPixmap logo(int size, qreal devicePixelRatio)
{
    // The backing pixmap is sized in device pixels, while the painter works in logical pixels once
    // setDevicePixelRatio is set. For example, size 96 at ratio 2 gives a 192x192 pixmap drawn
    // with coordinates up to 96. It is filled transparent first, because a new pixmap's content is
    // undefined.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // Shield
    QPainterPath shield;
    shield.moveTo(s * 0.5, s * 0.04);
    shield.lineTo(s * 0.9, s * 0.16);
    shield.lineTo(s * 0.88, s * 0.52);
    // The two cubic curves meet at the bottom point (0.5s, 0.96s) and mirror each other about x =
    // 0.5s, so the shield is symmetric.
    shield.cubicTo(s * 0.84, s * 0.76, s * 0.66, s * 0.88, s * 0.5, s * 0.96);
    shield.cubicTo(s * 0.34, s * 0.88, s * 0.16, s * 0.76, s * 0.12, s * 0.52);
    shield.lineTo(s * 0.1, s * 0.16);
    shield.closeSubpath();
    p.setPen(QPen(kGold, s * 0.035));
    p.setBrush(kBlue);
    p.drawPath(shield);

    // Open book
    p.setPen(QPen(kBlue.darker(130), s * 0.012));
    p.setBrush(Qt::white);
    QPainterPath left;
    left.moveTo(s * 0.5, s * 0.40);
    left.cubicTo(s * 0.42, s * 0.34, s * 0.32, s * 0.33, s * 0.24, s * 0.36);
    left.lineTo(s * 0.24, s * 0.66);
    left.cubicTo(s * 0.32, s * 0.63, s * 0.42, s * 0.64, s * 0.5, s * 0.70);
    left.closeSubpath();
    p.drawPath(left);
    // The right page is the left one reflected about the vertical centre line. Translating by s
    // and scaling x by -1 maps x to s - x, so 0.24s becomes 0.76s.
    QTransform mirror;
    mirror.translate(s, 0);
    mirror.scale(-1, 1);
    p.drawPath(mirror.map(left));

    // Lines of text on the pages
    p.setPen(QPen(kBlue.lighter(160), s * 0.01));
    for (int i = 0; i < 4; ++i) {
        // There are four lines per page, at y = 0.43s, 0.48s, 0.53s and 0.58s, each sloping down
        // by 0.02s toward the spine.
        const qreal y = s * (0.43 + i * 0.05);
        p.drawLine(QPointF(s * 0.29, y), QPointF(s * 0.45, y + s * 0.02));
        p.drawLine(QPointF(s * 0.71, y), QPointF(s * 0.55, y + s * 0.02));
    }

    // Star above the book
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Even indices are outer points at 0.085s and odd ones inner points at 0.035s. Ten points
        // 36 degrees apart, starting at -90 degrees (straight up, since y grows downward), make a
        // five-pointed star centred at (0.5s, 0.22s).
        const qreal r = (i % 2 ? 0.035 : 0.085) * s;
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPointF(s * 0.5 + r * std::cos(a), s * 0.22 + r * std::sin(a));
    }
    p.drawPolygon(star);
    return pixmap;
}

QIcon eye(bool crossed)
{
    QIcon icon;
    // Each size is drawn on its own rather than scaled, so QIcon can pick the closest pixmap. The
    // qMax calls keep strokes from getting too thin: at 16 px the cross would be 16 * 0.09 = 1.44
    // wide and is raised to 1.5.
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        QPainterPath outline;
        outline.moveTo(s * 0.06, s * 0.5);
        outline.quadTo(s * 0.5, s * 0.05, s * 0.94, s * 0.5);
        outline.quadTo(s * 0.5, s * 0.95, s * 0.06, s * 0.5);
        p.setPen(QPen(QColor(60, 60, 60), qMax(1.0, s * 0.07)));
        p.setBrush(Qt::white);
        p.drawPath(outline);
        p.setBrush(kBlue);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.17, s * 0.17);
        if (crossed) {
            p.setPen(QPen(QColor(196, 0, 0), qMax(1.5, s * 0.09), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.85, s * 0.15));
        }
        // The painter is ended before addPixmap, so the pixmap is no longer being painted on when
        // the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon windowIcon()
{
    QIcon icon;
    // The ratio is 1.0 here, so each entry is exactly size by size device pixels.
    for (int size : {16, 32, 64})
        icon.addPixmap(logo(size, 1.0));
    return icon;
}

} // namespace artwork
