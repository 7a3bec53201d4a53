#include "report/Fonts.h"
#include "report/Paginate.h"
#include "report/TextWrap.h"

#include <QFontInfo>
#include <QRegularExpression>
#include <random>
#include <gtest/gtest.h>

using namespace report;

namespace {

std::vector<TextItem> textsOf(const Page& page)
{
    std::vector<TextItem> out;
    for (const Primitive& p : page.items)
        if (const auto* t = std::get_if<TextItem>(&p))
            out.push_back(*t);
    return out;
}

QStringList stringsOf(const Page& page)
{
    QStringList out;
    for (const TextItem& t : textsOf(page))
        out << t.text;
    return out;
}

// Texts that start with a prefix, in page order, with the prefix removed.
QStringList tagged(const Document& doc, const QString& prefix)
{
    QStringList out;
    for (const Page& page : doc.pages)
        for (const QString& s : stringsOf(page))
            if (s.startsWith(prefix))
                out << s.mid(prefix.size());
    return out;
}

// Page header 100 px, page footer 50 px, detail 100 px, 10 mm margins on Letter: the body
// runs from 137.8 to 968.2, so eight detail rows fit on a page.
Layout smallLayout()
{
    Layout l;
    l.setMarginsMm(10);
    l.pageHeader = Band{100, {Element::label(0, 0, QStringLiteral("HEADER"))}};
    l.pageFooter = Band{50, {Element::systemInfo(0, 0, SystemInfo::PageNumber).named(QStringLiteral("pageNo"))}};
    l.detail = Band{100, {Element::dataText(0, 0, QStringLiteral("name")).named(QStringLiteral("name"))}};
    return l;
}

Hooks prefixed()
{
    Hooks h;
    h.on(QStringLiteral("name"), [](QString& t, const PrintContext&) { t.prepend(u"row:"); });
    h.on(QStringLiteral("pageNo"), [](QString& t, const PrintContext&) { t.prepend(u"page:"); });
    h.on(QStringLiteral("no"), [](QString& t, const PrintContext&) {
        t = QStringLiteral("no:%1").arg(t.toInt() + 1);
    });
    return h;
}

TableRows namedRows(int n)
{
    TableRows rows({QStringLiteral("name")});
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("R%1").arg(i)});
    return rows;
}

TEST(Paginate, RowsThatDoNotFitMoveToTheNextPageWithHeaderAndFooterOnEveryPage)
{
    const Document doc = Paginate(smallLayout(), namedRows(20), prefixed());
    ASSERT_EQ(doc.pages.size(), 3u);
    const double footerTop = 1056 - 10 * pxPerMm - 50;
    int perPage[3] = {};
    for (size_t p = 0; p < 3; ++p) {
        const auto items = textsOf(doc.pages[p]);
        EXPECT_EQ(items.front().text, QStringLiteral("HEADER"));
        EXPECT_NEAR(items.front().box.top(), 10 * pxPerMm, 1e-9);
        EXPECT_EQ(items.back().text, QStringLiteral("page:%1").arg(p + 1));
        EXPECT_NEAR(items.back().box.top(), footerTop, 1e-9);
        for (const TextItem& t : items) {
            if (t.text.startsWith(u"row:")) {
                ++perPage[p];
                EXPECT_LE(t.box.top() + 100, footerTop + 1e-9);
            }
        }
    }
    EXPECT_EQ(perPage[0], 8);
    EXPECT_EQ(perPage[1], 8);
    EXPECT_EQ(perPage[2], 4);
    EXPECT_EQ(tagged(doc, QStringLiteral("row:")).join(u','),
              QStringLiteral("R1,R2,R3,R4,R5,R6,R7,R8,R9,R10,R11,R12,R13,R14,R15,R16,R17,R18,R19,R20"));
}

// A faculty that comes back after another starts a group of its own; numbering, sums and
// counts are local to each group, the summary covers every row.
Layout groupedLayout(bool newPage)
{
    Layout l = smallLayout();
    l.detail = Band{20, {
        Element::systemInfo(0, 0, SystemInfo::DetailCount).named(QStringLiteral("no")),
        Element::dataText(60, 0, QStringLiteral("name")).named(QStringLiteral("name")),
    }};
    Group g;
    g.field = QStringLiteral("fac");
    g.newPage = newPage;
    g.header = Band{20, {Element::dataText(0, 0, QStringLiteral("fac")).named(QStringLiteral("head"))}};
    g.footer = Band{20, {
        Element::result(0, 0, ResultKind::Sum, QStringLiteral("monto")).masked(QStringLiteral("#,###,##0.00")).named(QStringLiteral("sum")),
        Element::result(200, 0, ResultKind::Count, QStringLiteral("monto")).named(QStringLiteral("count")),
    }};
    l.groups.push_back(g);
    l.summary = Band{20, {
        Element::result(0, 0, ResultKind::Sum, QStringLiteral("monto")).masked(QStringLiteral("#,###,##0.00")).named(QStringLiteral("total")),
        Element::systemInfo(200, 0, SystemInfo::RecordNumber).named(QStringLiteral("recno")),
    }};
    return l;
}

TableRows facultyRows()
{
    return TableRows({QStringLiteral("name"), QStringLiteral("fac"), QStringLiteral("monto")},
                     {{QStringLiteral("a1"), QStringLiteral("A"), QStringLiteral("1000")},
                      {QStringLiteral("a2"), QStringLiteral("A"), QStringLiteral("1500")},
                      {QStringLiteral("b1"), QStringLiteral("B"), QStringLiteral("200")},
                      {QStringLiteral("b2"), QStringLiteral("B"), QStringLiteral("300")},
                      {QStringLiteral("b3"), QStringLiteral("B"), QStringLiteral("12.5")},
                      {QStringLiteral("a3"), QStringLiteral("A"), QStringLiteral("7")}});
}

Hooks groupHooks()
{
    Hooks h = prefixed();
    for (const char* tag : {"head", "sum", "count", "total", "recno"}) {
        const QString name = QString::fromLatin1(tag);
        h.on(name, [name](QString& t, const PrintContext&) { t = name + u':' + t; });
    }
    return h;
}

TEST(Paginate, GroupsBreakWhenTheFieldChangesWithLocalNumbersSumsAndCounts)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const bool newPage : {false, true}) {
        SCOPED_TRACE(newPage ? "new page per group" : "groups run on");
        const Document doc = Paginate(groupedLayout(newPage), facultyRows(), groupHooks());
        ASSERT_EQ(doc.pages.size(), newPage ? 3u : 1u);
        // every group on a page of its own, and no blank first page
        if (newPage) {
            EXPECT_TRUE(stringsOf(doc.pages[0]).contains(u"head:A"));
            EXPECT_TRUE(stringsOf(doc.pages[1]).contains(u"head:B"));
            EXPECT_TRUE(stringsOf(doc.pages[2]).contains(u"head:A"));
            EXPECT_TRUE(stringsOf(doc.pages[2]).contains(u"total:3,019.50"));
        }
        QStringList sequence;
        for (const Page& page : doc.pages)
            for (const QString& s : stringsOf(page))
                if (s != u"HEADER" && !s.startsWith(u"page:"))
                    sequence << s;
        EXPECT_EQ(sequence.join(u' ').toStdString(),
                  QStringLiteral("head:A no:1 row:a1 no:2 row:a2 sum:2,500.00 count:2 "
                                 "head:B no:1 row:b1 no:2 row:b2 no:3 row:b3 sum:512.50 count:3 "
                                 "head:A no:1 row:a3 sum:7.00 count:1 "
                                 "total:3,019.50 recno:7").toStdString());
    }
}

// A group that goes on over a page break says so at the top of the next page; one that
// starts on a fresh page does not. Every page counts itself against the whole report.
TEST(Paginate, AGroupOverAPageBreakRepeatsItsHeaderMarkedContinuedAndPagesCountToTheTotal)
{
    Layout l = smallLayout();
    l.pageFooter = Band{50, {Element::systemInfo(0, 0, SystemInfo::PageOfPages)}};
    Group g;
    g.field = QStringLiteral("fac");
    g.continuedElement = QStringLiteral("head");
    g.header = Band{20, {Element::dataText(0, 0, QStringLiteral("fac")).named(QStringLiteral("head"))}};
    g.footer = Band{20, {Element::result(0, 0, ResultKind::Count, QString()).named(QStringLiteral("count"))}};
    l.groups.push_back(g);
    TableRows rows({QStringLiteral("name"), QStringLiteral("fac")});
    const std::pair<const char*, int> sizes[] = {{"A", 10}, {"B", 3}, {"C", 6}};
    for (const auto& [fac, count] : sizes)
        for (int i = 1; i <= count; ++i)
            rows.append({QStringLiteral("%1%2").arg(QLatin1StringView(fac)).arg(i), QLatin1StringView(fac)});
    for (const bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeated" : "not repeated");
        l.groups[0].repeatHeader = repeat;
        const Document doc = Paginate(l, rows, groupHooks());
        QStringList pages;
        for (const Page& page : doc.pages)
            pages << stringsOf(page).filter(QRegularExpression(QStringLiteral("^(head|Página|count)")))
                         .join(u',');
        // eight rows of A on page 1; A9, A10, B, C1 and C2 on page 2; C3..C6 on page 3
        EXPECT_EQ(pages.join(u" | ").toStdString(),
                  repeat ? "head:A,Página 1 de 3 | head:A (continuación),count:10,head:B,count:3,head:C,Página 2 de 3 | "
                           "head:C (continuación),count:6,Página 3 de 3"
                         : "head:A,Página 1 de 3 | count:10,head:B,count:3,head:C,Página 2 de 3 | count:6,Página 3 de 3")
            << pages.join(u" | ").toStdString();
    }
}

// Eight 100 px rows fit on a page. Groups of 3, 4, 2 and 9 rows: kept together, the group of
// two that would straddle the first break starts page 2, and the group of nine, which no page
// holds, runs on where it starts.
TEST(Paginate, GroupsKeptTogetherStartANewPageOnlyWhereAFreshOneHoldsThem)
{
    Layout l = smallLayout();
    Group entries;
    entries.field = QStringLiteral("entry");
    l.groups.push_back(entries);
    TableRows rows({QStringLiteral("name"), QStringLiteral("entry")});
    const std::pair<const char*, int> sizes[] = {{"A", 3}, {"B", 4}, {"C", 2}, {"D", 9}};
    for (const auto& [entry, count] : sizes)
        for (int i = 1; i <= count; ++i)
            rows.append({QStringLiteral("%1%2").arg(QLatin1StringView(entry)).arg(i), QLatin1StringView(entry)});
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together ? "kept together" : "split where the page ends");
        l.groups[0].keepTogether = together;
        const Document doc = Paginate(l, rows, prefixed());
        QStringList pages;
        for (const Page& page : doc.pages)
            pages << stringsOf(page).filter(u"row:").join(u',').remove(QStringLiteral("row:"));
        EXPECT_EQ(pages.join(u" | ").toStdString(),
                  together ? "A1,A2,A3,B1,B2,B3,B4 | C1,C2,D1,D2,D3,D4,D5,D6 | D7,D8,D9"
                           : "A1,A2,A3,B1,B2,B3,B4,C1 | C2,D1,D2,D3,D4,D5,D6,D7 | D8,D9");
    }
}

TEST(Paginate, TextIsCutToWholeCharactersThatFitItsBox)
{
    Layout l;
    l.detail = Band{20, {Element::dataText(0, 0, QStringLiteral("name")).boxWidth(60)}};
    const QString longText = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const Document doc = Paginate(l, TableRows({QStringLiteral("name")}, {{longText}, {QStringLiteral("AB")}}));
    const auto items = textsOf(doc.pages.at(0));
    ASSERT_EQ(items.size(), 2u);
    const QString cut = items[0].text;
    const QFontMetricsF& fm = referenceMetrics(l.font);
    EXPECT_TRUE(longText.startsWith(cut));
    EXPECT_GT(cut.size(), 2);
    EXPECT_LE(fm.horizontalAdvance(cut), 60);
    EXPECT_GT(fm.horizontalAdvance(longText.left(cut.size() + 1)), 60);
    EXPECT_EQ(items[0].box.width(), 60);
    EXPECT_EQ(items[1].text, QStringLiteral("AB"));

    // a wrapped text goes on under itself by words instead; only a word wider than the box is cut
    l.detail = Band{100, {Element::dataText(0, 0, QStringLiteral("name")).boxWidth(60).wrapped()}};
    const QString words = QStringLiteral("UNO DOS TRES CUATRO ") + longText;
    const auto lines = textsOf(Paginate(l, TableRows({QStringLiteral("name")}, {{words}})).pages.at(0));
    ASSERT_GE(lines.size(), 3u);
    QStringList joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined << lines[i].text;
        EXPECT_LE(fm.horizontalAdvance(lines[i].text), 60);
        if (i > 0) {
            EXPECT_GT(lines[i].box.top(), lines[i - 1].box.top());
        }
    }
    EXPECT_TRUE(joined.join(u' ').startsWith(u"UNO DOS TRES CUATRO ABC"));
    EXPECT_EQ(lines.back().text, cut);
}

TEST(Paginate, AShrinkableTextGetsSmallerUntilItFitsAndIsCutOnlyBelowItsSmallestSize)
{
    const QString words = QStringLiteral("CUATROCIENTOS OCHENTA Y TRES MIL SEISCIENTOS CUARENTA");
    const FontSpec face{QStringLiteral("Arial"), 15};
    const double natural = referenceMetrics(face).horizontalAdvance(words);
    struct Case {
        const char* what;
        Element element;
        double size;          // the size it prints in
        int lines;
    };
    const Case cases[] = {
        {"fits at its size", Element::dataText(0, 0, QStringLiteral("v"), face).boxWidth(natural + 1).shrinkable(10), 15, 1},
        {"one line, shrunk", Element::dataText(0, 0, QStringLiteral("v"), face).boxWidth(natural * 0.8).shrinkable(10), 12, 1},
        {"one line, too long even at the smallest size: cut",
         Element::dataText(0, 0, QStringLiteral("v"), face).boxWidth(natural * 0.3).shrinkable(10), 10, 1},
        {"wrapped within the height at its size",
         Element::dataText(0, 0, QStringLiteral("v"), face).boxWidth(natural * 0.6).boxHeight(40).wrapped().shrinkable(10), 15, 2},
        {"wrapped, shrunk to keep its lines in the height",
         Element::dataText(0, 0, QStringLiteral("v"), face).boxWidth(natural * 0.4).boxHeight(40).wrapped().shrinkable(10), -1, 2},
    };
    for (const Case& c : cases) {
        Layout l;
        l.detail = Band{100, {c.element}};
        const auto items = textsOf(Paginate(l, TableRows({QStringLiteral("v")}, {{words}})).pages.at(0));
        ASSERT_EQ(int(items.size()), c.lines) << c.what;
        double bottom = 0;
        QStringList printed;
        for (const TextItem& t : items) {
            if (c.size > 0) {
                EXPECT_EQ(t.font.size, c.size) << c.what;
            } else {
                EXPECT_LT(t.font.size, 15) << c.what;
            }
            EXPECT_LE(referenceMetrics(t.font).horizontalAdvance(t.text), c.element.width) << c.what;
            bottom = t.box.bottom();
            printed << t.text;
        }
        if (c.element.height > 0) {
            EXPECT_LE(bottom - items.front().box.top(), c.element.height) << c.what;
        }
        if (c.size != 10) {
            EXPECT_EQ(printed.join(u' '), words) << c.what;
        }
    }
}

TEST(Paginate, ABandTallerThanWhatIsLeftMovesOnAndOneTallerThanAPageIsCut)
{
    Layout l = smallLayout();
    // the body holds 830 px: after eight rows a 200 px summary needs a new page ...
    l.summary = Band{200, {Element::label(0, 0, QStringLiteral("SUMMARY"))}};
    Document doc = Paginate(l, namedRows(8), prefixed());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_FALSE(stringsOf(doc.pages[0]).contains(u"SUMMARY"));
    EXPECT_TRUE(stringsOf(doc.pages[1]).contains(u"SUMMARY"));
    EXPECT_TRUE(stringsOf(doc.pages[1]).contains(u"page:2"));

    // ... and a 2000 px band is placed on a fresh page and cut at the footer
    l.summary = Band{2000, {Element::label(0, 0, QStringLiteral("TOP")), Element::label(0, 1500, QStringLiteral("LOST"))}};
    doc = Paginate(l, namedRows(1), prefixed());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(stringsOf(doc.pages[1]).contains(u"TOP"));
    EXPECT_FALSE(stringsOf(doc.pages[1]).contains(u"LOST"));

    // a detail band taller than a page still lets every row through, one page each
    l.summary.reset();
    l.detail->height = 5000;
    doc = Paginate(l, namedRows(3), prefixed());
    EXPECT_EQ(doc.pages.size(), 3u);
}

TEST(Paginate, NoRowsGiveOnePageWithHeaderSummaryAndFooter)
{
    Layout l = groupedLayout(true);
    const Document doc = Paginate(l, TableRows({QStringLiteral("name"), QStringLiteral("fac"), QStringLiteral("monto")}),
                                  groupHooks());
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(stringsOf(doc.pages[0]).join(u' '), QStringLiteral("HEADER total:0.00 recno:1 page:1"));
}

TEST(Fonts, ArialAndArialNarrowDrawWithTheirMetricTwins)
{
    EXPECT_EQ(QFontInfo(deviceFont(FontSpec{QStringLiteral("Arial"), 13}, 96)).family(),
              resolvedFamily(QStringLiteral("Arial")));
    for (const auto& [asked, twin] : {std::pair{"Arial", "Liberation Sans"},
                                      std::pair{"Arial Narrow", "Liberation Sans Narrow"}}) {
        const QString family = QFontInfo(deviceFont(FontSpec{QString::fromLatin1(asked), 15}, 96)).family();
        EXPECT_TRUE(family == QLatin1StringView(asked) || family == QLatin1StringView(twin)) << family.toStdString();
    }
}

}  // namespace

// A text is cut where its longest prefix of whole characters that fits ends, whatever the
// characters' own advances suggest: found here by measuring every prefix.
TEST(TextWrap, CutKeepsTheLongestPrefixOfWholeCharactersThatFits)
{
    const QFontMetricsF& fm = referenceMetrics(FontSpec{});
    TextMeasure measure(fm);
    const QString texts[] = {
        QStringLiteral("APELLIDO SEGUNDO NOMBRE COMPLETO DEL BECARIO 1234"),
        QStringLiteral("AVATAR Tú y él: ñandú, pingüino; WAWA LTA"),
        QStringLiteral("6001234"),
        QStringLiteral("ab\U0001F600\U0001F600cd\U0001F600"),
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
        QStringLiteral("W"),
    };
    for (const QString& text : texts) {
        for (const double width : {0.0, 4.0, 9.0, 30.0, 61.5, 120.0, 200.0, 1000.0}) {
            qsizetype expected = 0;
            if (fm.horizontalAdvance(text) <= width) {
                expected = text.size();
            } else {
                for (qsizetype n = 1; n < text.size(); ++n)
                    if (!text[n - 1].isHighSurrogate() && fm.horizontalAdvance(text.left(n)) <= width)
                        expected = n;
            }
            EXPECT_EQ(cutToWidth(text, width, measure), text.left(expected))
                << text.toStdString() << " in " << width;
        }
        EXPECT_EQ(measure.advance(text), fm.horizontalAdvance(text));
    }
}

namespace {

// The cut found by measuring every prefix of whole characters (the definition of the cut).
QString cutByEveryPrefix(const QString& text, double width, const QFontMetricsF& fm)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    qsizetype fitting = 0;
    for (qsizetype n = 1; n < text.size(); ++n)
        if (!text[n - 1].isHighSurrogate() && fm.horizontalAdvance(text.left(n)) <= width)
            fitting = n;
    return text.left(fitting);
}

}  // namespace

// Latin-1 texts are measured from their pairs of characters, away from the edge of the box:
// whether a text fits and where it is cut stay what measuring it and every prefix gives, in the report faces, in a face whose
// pairs ligate ("ff" in one cell of a fixed-pitch face, then "fff" and "ffi"), and for texts
// with other characters. Random names, codes and signs, every cut width across each text.
TEST(TextWrap, CutsFromPairsOfCharactersAreTheMeasuredCuts)
{
    const FontSpec ligating{QStringLiteral("Nimbus Mono PS [UKWN]"), 15};
    {
        // the face ligates, or this test proves nothing about it
        const QFontMetricsF& fm = referenceMetrics(ligating);
        ASSERT_EQ(fm.horizontalAdvance(QStringLiteral("ff")), fm.horizontalAdvance(QLatin1Char('f')));
    }
    const FontSpec faces[] = {
        FontSpec{}, FontSpec{QStringLiteral("Arial"), 9}, FontSpec{QStringLiteral("Arial"), 13},
        FontSpec{QStringLiteral("Arial"), 10, true}, FontSpec{QStringLiteral("Arial Narrow"), 15, true},
        FontSpec{QStringLiteral("Arial Narrow"), 19, true}, ligating,
    };
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ AVTWYLPFJ fiffl 0123456789.,;:-/()'\"ÁÉÑÓÚÜáéíñóú°º¿?");
    std::mt19937 random(2024);
    for (const FontSpec& face : faces) {
        const QFontMetricsF& fm = referenceMetrics(face);
        TextMeasure measure(fm);
        for (int t = 0; t < 40; ++t) {
            QString text;
            const int length = 2 + int(random() % 40);
            for (int i = 0; i < length; ++i)
                text += letters[qsizetype(random() % letters.size())];
            if (t % 5 == 0)
                text.insert(qsizetype(random() % text.size()), QStringLiteral("fffi"));
            if (t % 7 == 0)
                text += QStringLiteral("Ω");      // outside Latin-1: shaped
            const double full = fm.horizontalAdvance(text);
            for (double width = 3; width < full + 10; width += 2.75) {
                ASSERT_EQ(cutToWidth(text, width, measure), cutByEveryPrefix(text, width, fm))
                    << face.family.toStdString() << " " << face.size << ": " << text.toStdString() << " in "
                    << width;
                ASSERT_EQ(measure.fits(text, width), full <= width) << text.toStdString() << " in " << width;
            }
        }
    }
}
