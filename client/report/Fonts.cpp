#include "report/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <memory>
#include <vector>

namespace report {

QString resolvedFamily(const QString& family)
{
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

QFont deviceFont(const FontSpec& spec, double deviceDpi)
{
    QFont font(resolvedFamily(spec.family));
    font.setPointSizeF(spec.size * 72.0 / deviceDpi);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

const QFontMetricsF& referenceMetrics(const FontSpec& spec)
{
    struct Entry {
        FontSpec spec;
        std::unique_ptr<QFontMetricsF> metrics;
    };
    static std::vector<Entry> cache;
    for (const Entry& e : cache)
        if (e.spec == spec)
            return *e.metrics;
    static QImage reference = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);    // 96 dpi
        image.setDotsPerMeterY(3780);
        return image;
    }();
    cache.push_back({spec, std::make_unique<QFontMetricsF>(deviceFont(spec, 96), &reference)});
    return *cache.back().metrics;
}

}  // namespace report
