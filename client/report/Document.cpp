/*
 * Renders a laid-out Document as text: a header with paper, size and page count, then for each
 * page one indented line per primitive in drawing order. Numbers go through num, and fonts,
 * alignments and colours through the small helpers below. pageTexts instead collects only the
 * strings of a page's text items, in the same order.
 */
#include "report/Document.h"

#include <QTextStream>

namespace report {

namespace {

// Two decimals, then trailing zeros and a bare point are dropped so dumps stay short and stable:
// 12.50 gives "12.5" and 10.00 gives "10", because chopping zeros stops at the point before it can
// eat into the integer digits.
QString num(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QString rect(const QRectF& r)
{
    return num(r.x()) + u',' + num(r.y()) + u' ' + num(r.width()) + u'x' + num(r.height());
}

QString font(const FontSpec& f)
{
    QString s = f.family + u' ' + num(f.size);
    if (f.bold)
        s += u" bold";
    if (f.italic)
        s += u" italic";
    if (f.underline)
        s += u" underline";
    return s;
}

QString align(Qt::Alignment a)
{
    // Right is tested before centre, so a value carrying both flags is listed as right; any other
    // value, justify included, reads left.
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

QString color(const QColor& c)
{
    // Black, the default of every item, is left out of the line; any other colour follows with a
    // leading space as its #rrggbb name.
    return c == QColor(Qt::black) ? QString() : u' ' + c.name();
}

}  // namespace

QString dumpDocument(const Document& document)
{
    QString out;
    QTextStream s(&out);
    s << (document.a4 ? "A4 " : "Letter ") << num(document.pageSize.width()) << 'x'
      << num(document.pageSize.height()) << ' ' << document.pages.size() << " pages\n";
    int n = 0;
    for (const Page& page : document.pages) {
        s << "page " << ++n << '\n';
        for (const Primitive& p : page.items) {
            if (const auto* t = std::get_if<TextItem>(&p))
                s << "  text " << rect(t->box) << ' ' << align(t->align) << " [" << font(t->font)
                  << color(t->color) << "] \"" << t->text << "\"\n";
            else if (const auto* l = std::get_if<LineItem>(&p))
                s << "  line " << num(l->from.x()) << ',' << num(l->from.y()) << " - "
                  << num(l->to.x()) << ',' << num(l->to.y()) << " w" << num(l->width) << color(l->color) << '\n';
            else if (const auto* b = std::get_if<BoxItem>(&p))
                s << "  box " << rect(b->box) << " w" << num(b->width) << color(b->color) << '\n';
            else if (const auto* i = std::get_if<ImageItem>(&p))
                s << "  image " << rect(i->box) << ' ' << i->name << '\n';
            else if (const auto* r = std::get_if<BarsItem>(&p)) {
                // The bar code's total width in modules, summed from its runs.
                int modules = 0;
                for (auto w : r->runs)
                    modules += w;
                s << "  bars " << rect(r->box) << " module " << num(r->module) << " modules "
                  << modules << " \"" << r->text << "\"\n";
            }
        }
    }
    return out;
}

QStringList pageTexts(const Page& page)
{
    QStringList texts;
    for (const Primitive& p : page.items)
        if (const auto* t = std::get_if<TextItem>(&p))
            texts << t->text;
    return texts;
}

}  // namespace report
