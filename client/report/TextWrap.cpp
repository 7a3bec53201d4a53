#include "report/TextWrap.h"

#include <cmath>
#include <limits>

namespace report {

qreal TextMeasure::advance(const QString& text)
{
    const auto known = advances_.constFind(text);
    if (known != advances_.constEnd())
        return *known;
    const qreal measured = metrics_.horizontalAdvance(text);
    advances_.insert(text, measured);
    return measured;
}

qreal TextMeasure::unitAdvance(QChar unit)
{
    if (unit.unicode() < latin1Units_.size()) {
        qreal& known = latin1Units_[unit.unicode()];
        if (known < 0)
            known = metrics_.horizontalAdvance(unit);
        return known;
    }
    const auto known = units_.constFind(unit.unicode());
    if (known != units_.constEnd())
        return *known;
    const qreal measured = metrics_.horizontalAdvance(unit);
    units_.insert(unit.unicode(), measured);
    return measured;
}

namespace {

// The characters whose pairs tell a text's advance: Latin-1 letters, digits and signs (no
// control characters and no soft hyphen, which shaping treats apart).
bool pairModelled(char16_t unit)
{
    return (unit >= 0x20 && unit < 0x7F) || (unit >= 0xA0 && unit <= 0xFF && unit != 0xAD);
}

}  // namespace

qreal TextMeasure::pairKerning(char16_t first, char16_t second)
{
    const quint16 key = quint16(first << 8 | second);
    const auto known = pairKernings_.constFind(key);
    if (known != pairKernings_.constEnd())
        return *known;
    const QChar pair[2] = {QChar(first), QChar(second)};
    qreal kerning = metrics_.horizontalAdvance(QString(pair, 2)) - unitAdvance(QChar(first))
                    - unitAdvance(QChar(second));
    // Kerning moves a glyph by a fraction of a letter. A pair that gains or loses more is a
    // ligature (in a fixed-pitch face "ff" takes one cell), and the glyphs of its neighbours
    // may join it too ("fff", "ffi"): texts with it are shaped.
    if (std::abs(kerning) > metrics_.height() / 4)
        kerning = std::numeric_limits<qreal>::quiet_NaN();
    pairKernings_.insert(key, kerning);
    return kerning;
}

bool TextMeasure::pairAdvances(QStringView text, QVarLengthArray<qreal, 128>& widths)
{
    widths.resize(text.size() + 1);
    widths[0] = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t unit = text[k].unicode();
        if (!pairModelled(unit))
            return false;
        const qreal kerning = k > 0 ? pairKerning(text[k - 1].unicode(), unit) : 0;
        if (std::isnan(kerning))
            return false;
        widths[k + 1] = widths[k] + unitAdvance(text[k]) + kerning;
    }
    return true;
}

bool TextMeasure::fits(const QString& text, qreal width)
{
    QVarLengthArray<qreal, 128> widths;
    if (pairAdvances(text, widths))
        if (const std::optional<bool> decided = pairedFits(widths.back(), width))
            return *decided;
    return advance(text) <= width;
}

QStringList wrapByWords(const QString& text, double width, TextMeasure& measure)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && !measure.fits(candidate, width)) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList wrapByWords(const QString& text, double width, const QFontMetricsF& fm)
{
    TextMeasure measure(fm);
    return wrapByWords(text, width, measure);
}

QString cutToWidth(const QString& text, double width, TextMeasure& measure)
{
    const QFontMetricsF& fm = measure.metrics();
    // short texts need no shaping: even the widest glyph of the font would fit
    if (double(text.size()) * fm.maxWidth() <= width)
        return text;
    // A prefix is at most as wide as the text it starts (characters add their advances), so
    // a prefix that does not fit says the text does not either. The prefixes are tried from
    // where the advances of their characters put the cut: usually that prefix fits and the
    // next one does not, and two measures decide. A Latin-1 text's measures come from its
    // pairs of characters (TextMeasure::pairAdvances) unless they fall within the slack of
    // the width; other measures shape the prefix, without a copy and without remembering it,
    // as prefixes seldom come again. Each step keeps a surrogate pair whole.
    QVarLengthArray<qreal, 128> paired;
    const bool byPairs = measure.pairAdvances(text, paired);
    const auto fits = [&](qsizetype length) {
        if (length == 0)
            return true;
        if (byPairs)
            if (const std::optional<bool> decided = measure.pairedFits(paired[length], width))
                return *decided;
        return length == text.size() ? measure.advance(text) <= width
                                     : fm.horizontalAdvance(QString::fromRawData(text.constData(), length)) <= width;
    };
    const auto longer = [&](qsizetype length) {
        return length + 1 < text.size() && text[length].isHighSurrogate() ? length + 2 : length + 1;
    };
    const auto shorter = [&](qsizetype length) {
        return length >= 2 && text[length - 1].isLowSurrogate() && text[length - 2].isHighSurrogate() ? length - 2
                                                                                                     : length - 1;
    };
    qsizetype cut = 0;
    if (byPairs) {
        while (cut < text.size() && paired[cut + 1] <= width)
            ++cut;
    } else {
        qreal estimate = 0;
        while (cut < text.size()) {
            const qsizetype next = longer(cut);
            qreal more = 0;
            for (qsizetype k = cut; k < next; ++k)
                more += measure.unitAdvance(text[k]);
            if (estimate + more > width)
                break;
            estimate += more;
            cut = next;
        }
    }
    if (cut >= text.size()) {
        if (fits(text.size()))
            return text;
        cut = shorter(text.size());
    }
    if (fits(cut)) {
        // up while the next prefix fits; the whole text counts as the last prefix
        for (qsizetype next = longer(cut); fits(next); next = longer(cut)) {
            if (next >= text.size())
                return text;
            cut = next;
        }
    } else {
        do
            cut = shorter(cut);
        while (cut > 0 && !fits(cut));
    }
    return text.left(cut);
}

}  // namespace report
