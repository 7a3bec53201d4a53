/*
 * Chooses the family that draws a report font and builds device fonts whose point size makes a
 * report-pixel size come out right at any resolution. It also keeps one set of 96 dpi metrics per
 * face, so layout measures text the same way whatever it is painted on later.
 */
#include "report/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <memory>
#include <vector>

namespace report {

QString resolvedFamily(const QString& family)
{
    // Answers are remembered per requested name, fallbacks and misses alike, so the font database
    // is asked once per family.
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    QString resolved = family;
    if (!QFontDatabase::hasFamily(family)) {
        if (family.compare(u"Arial", Qt::CaseInsensitive) == 0)
            resolved = QStringLiteral("Liberation Sans");
        else if (family.compare(u"Arial Narrow", Qt::CaseInsensitive) == 0)
            resolved = QStringLiteral("Liberation Sans Narrow");
    }
    cache.insert(family, resolved);
    return resolved;
}

QFont deviceFont(const FontSpec& face, double deviceDpi)
{
    QFont font(resolvedFamily(face.family));
    // Points are size × 72 / dpi: 12 px at 96 dpi gives 9 pt, while a 300 dpi device gets 2.88 pt,
    // which its 300/96 transform scales back to 12 report pixels.
    font.setPointSizeF(face.size * 72.0 / deviceDpi);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    font.setUnderline(face.underline);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

const QFontMetricsF& referenceMetrics(const FontSpec& face)
{
    struct Entry {
        FontSpec face;
        // Held by pointer so a reference already returned stays valid when the vector grows.
        std::unique_ptr<QFontMetricsF> metrics;
    };
    static std::vector<Entry> cache;
    for (const Entry& e : cache)
        if (e.face == face)
            return *e.metrics;
    static QImage reference = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);    // 96 dpi
        image.setDotsPerMeterY(3780);
        return image;
    }();
    cache.push_back({face, std::make_unique<QFontMetricsF>(deviceFont(face, 96), &reference)});
    return *cache.back().metrics;
}

}  // namespace report
