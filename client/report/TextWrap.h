#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <optional>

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

    // The advances of the text's prefixes from its pairs of neighbouring characters, each pair
    // shaped once for the font: widths[k] is the advance of the first k characters, the sum of
    // their own advances and of what each pair adds or takes away when shaped together
    // (kerning). For texts of Latin-1 letters, digits and signs only (names, codes, amounts,
    // dates) without a pair that ligates; false for any other text, which must be shaped. It
    // is the shaped advance unless the font changes glyphs over more than two characters
    // (within a pixel in the faces tried), so a decision taken on it (pairedFits) keeps a
    // slack away from the edge, and one nearer is shaped.
    bool pairAdvances(QStringView text, QVarLengthArray<qreal, 128>& widths);
    // Whether an advance from pairAdvances is within width: nullopt when it lies within the
    // slack of the edge, where only the shaped text decides.
    std::optional<bool> pairedFits(qreal pairedAdvance, qreal width) const
    {
        if (pairedAdvance + slack_ <= width)
            return true;
        if (pairedAdvance - slack_ > width)
            return false;
        return std::nullopt;
    }
    // Whether the whole text's advance is at most width, as advance(text) <= width says; from
    // its pairs (pairAdvances) when they put it clearly on one side.
    bool fits(const QString& text, qreal width);

private:
    qreal pairKerning(char16_t first, char16_t second);

    const QFontMetricsF& metrics_;
    QHash<QString, qreal> advances_;
    // Latin-1 units, the bulk of every report, in a table (negative: not measured yet)
    std::array<qreal, 256> latin1Units_ = [] {
        std::array<qreal, 256> unmeasured{};
        unmeasured.fill(-1);
        return unmeasured;
    }();
    QHash<char16_t, qreal> units_;
    // what shaping a pair adds to its two advances, by first << 8 | second (both Latin-1);
    // NaN for a pair that ligates
    QHash<quint16, qreal> pairKernings_;
    const qreal slack_ = std::max(1.5, metrics_.height() / 8);
};

// The lines of text broken greedily between words so that each fits width; a word wider
// than width stands alone on its line (and is cut when printed). The engine wraps with it, and
// a band that must grow to hold a wrapped text measures with it.
QStringList wrapByWords(const QString& text, double width, TextMeasure& measure);
QStringList wrapByWords(const QString& text, double width, const QFontMetricsF& fm);

// The longest prefix of whole characters of the text whose advance fits width.
QString cutToWidth(const QString& text, double width, TextMeasure& measure);

}  // namespace report
