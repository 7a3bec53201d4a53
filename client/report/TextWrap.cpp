#include "report/TextWrap.h"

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

QStringList wrapByWords(const QString& text, double width, TextMeasure& measure)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && measure.advance(candidate) > width) {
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
    // where the advances of their characters alone put the cut: usually that prefix fits and
    // the next one does not, and two measures decide. Each step keeps a surrogate pair whole.
    // Prefixes are measured without being remembered, as they seldom come again, and
    // without a copy: the text's own characters are shaped.
    const auto fits = [&](qsizetype length) {
        if (length == 0)
            return true;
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
