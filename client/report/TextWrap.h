#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace report {

// The advances of texts in one font, each text measured once. A report prints the same
// labels, amounts, numbers and group names over and over, and measuring a text (shaping it)
// costs far more than looking it up. The metrics must outlive it.
class TextMeasure {
public:
    explicit TextMeasure(const QFontMetricsF& metrics) : metrics_(metrics) {}

    const QFontMetricsF& metrics() const { return metrics_; }
    // The advance of the whole text, as QFontMetricsF::horizontalAdvance gives it.
    qreal advance(const QString& text);
    // The advance of one UTF-16 code unit on its own: an estimate of its share in a text
    // (kerning with its neighbours aside), never a text's measure.
    qreal unitAdvance(QChar unit);

private:
    const QFontMetricsF& metrics_;
    QHash<QString, qreal> advances_;
    // Latin-1 units, the bulk of every report, in a table (negative: not measured yet)
    std::array<qreal, 256> latin1Units_ = [] {
        std::array<qreal, 256> unmeasured{};
        unmeasured.fill(-1);
        return unmeasured;
    }();
    QHash<char16_t, qreal> units_;
};

// The lines of text broken greedily between words so that each fits width; a word wider
// than width stands alone on its line (and is cut when printed). The engine wraps with it, and
// a band that must grow to hold a wrapped text measures with it.
QStringList wrapByWords(const QString& text, double width, TextMeasure& measure);
QStringList wrapByWords(const QString& text, double width, const QFontMetricsF& fm);

// The longest prefix of whole characters of the text whose advance fits width.
QString cutToWidth(const QString& text, double width, TextMeasure& measure);

}  // namespace report
