/*
 * Lays rows out on pages through one Engine per call. The constructor fixes the page geometry, the
 * print date and time, the group field indexes, the prefix sums of summed fields and the end of
 * every group instance. run then walks the rows once: it closes the groups whose field changed
 * (innermost footer first), opens the new groups and places the detail band. place starts a new
 * page when a body band does not fit, and startPage prints the page and column headers and repeats
 * the open group headers. The cursor y_ and bodyContent_ tie these steps together; page counts are
 * filled in after the last page.
 */
#include "report/Paginate.h"
#include "report/TextWrap.h"

#include "report/Code128.h"
#include "report/Fonts.h"
#include "report/Format.h"

#include <QLocale>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace report {

int TableRows::fieldIndex(const QString& name) const
{
    // Names match without regard to case; the first match wins, and an unknown name gives -1.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TableRows::text(int row, int field) const
{
    // A row outside the table, or a negative field such as an unknown name's -1, gives empty text.
    if (row < 0 || row >= int(rows_.size()) || field < 0)
        return {};
    return rows_[size_t(row)].value(field);
}

QString PrintContext::field(const QString& name) const
{
    // Row -1 is the context of a report with no rows.
    if (row < 0)
        return {};
    return rows.text(row, rows.fieldIndex(name));
}

namespace {

// Whether the text fits the element's box whole: on one line, or wrapped (each word within
// the width and, when the box has a height, every line within it).
bool fitsBox(const QString& text, const Element& e, TextMeasure& measure)
{
    if (measure.fits(text, e.width))
        return true;
    if (!e.wordWrap)
        return false;
    const QStringList lines = wrapByWords(text, e.width, measure);
    for (const QString& line : lines)
        if (!measure.fits(line, e.width))
            return false;
    // Three lines of a font 15.2 pixels high take 3 x 16 = 48 pixels; a box of height 0 sets no
    // bound.
    return e.height <= 0 || double(lines.size()) * std::ceil(measure.metrics().height()) <= e.height;
}

QString pageOfPagesText(int page, int pages)
{
    return QStringLiteral("Página %1 de %2").arg(page).arg(pages);
}

// Which rows a result adds up.
struct Range {
    // Half-open: the rows begin to end - 1.
    int begin = 0, end = 0;
};

class Engine {
public:
    Engine(const Layout& layout, const RowSource& rows, const Hooks& hooks)
        : layout_(layout), rows_(rows), hooks_(hooks), rowCount_(rows.rowCount())
    {
        doc_.pageSize = pageSizeOf(layout.paper);
        doc_.a4 = layout.paper == Paper::A4;
        left_ = layout.marginLeftMm * pxPerMm;
        top_ = layout.marginTopMm * pxPerMm;
        const double footer = layout.pageFooter ? layout.pageFooter->height : 0;
        // The body ends where the page footer begins: the page height less the bottom margin and
        // the footer band.
        footerTop_ = doc_.pageSize.height() - layout.marginBottomMm * pxPerMm - footer;
        bodyBottom_ = footerTop_;
        bodyWidth_ = doc_.pageSize.width() - left_ - layout.marginRightMm * pxPerMm;
        // Taken once, so that every page prints the same date and time.
        date_ = QLocale().toString(hooks.printedAt.date(), QLocale::ShortFormat);
        time_ = hooks.printedAt.time().toString(QStringLiteral("HH:mm:ss"));
        for (const Group& g : layout.groups)
            groupFields_.push_back(rows.fieldIndex(g.field));
        // One count per level plus one. Index 0 is never reset and counts over the whole report;
        // index g + 1 restarts when group g starts. The last index therefore follows the innermost
        // group, or the whole report when there are no groups.
        detailCounts_.assign(layout.groups.size() + 1, 0);
        groupStart_.assign(layout.groups.size(), 0);
        open_.assign(layout.groups.size(), false);
        computeTotals();
    }

    Document run()
    {
        const int groups = int(layout_.groups.size());
        startPage(0);
        for (int i = 0; i < rowCount_; ++i) {
            // level is the outermost group whose field differs from the previous row, and every
            // group inside it starts too. When nothing changes, level stays at groups; the first
            // row starts every group.
            int level = groups;
            if (i == 0) {
                level = 0;
            } else {
                for (int g = 0; g < groups; ++g)
                    if (rows_.text(i, groupFields_[size_t(g)]) != rows_.text(i - 1, groupFields_[size_t(g)])) {
                        level = g;
                        break;
                    }
                // The groups that end are closed innermost first, on the previous row, which is
                // their last.
                for (int g = groups - 1; g >= level; --g)
                    groupFooter(g, i - 1);
            }
            for (int g = level; g < groups; ++g)
                open_[size_t(g)] = false;
            for (int g = level; g < groups; ++g) {
                groupStart_[size_t(g)] = i;
                detailCounts_[size_t(g + 1)] = 0;
                const Group& group = layout_.groups[size_t(g)];
                // Only when the page already has body content, so a group start never leaves a
                // page without body.
                if (bodyContent_ && (group.newPage || (group.keepTogether && !keptTogetherHere(g, i)))) {
                    finishPage(i);
                    startPage(i);
                }
                // The header's range runs to the group's end, so a sum in a header already shows
                // the group's total.
                if (layout_.groups[size_t(g)].header)
                    place(*layout_.groups[size_t(g)].header, i, {groupStart_[size_t(g)], groupEnd(g, i)});
                open_[size_t(g)] = true;
            }
            if (layout_.detail)
                place(*layout_.detail, i, innermost(i));
            // Counts rise after the detail prints, so a group's first row shows DetailCount 0.
            for (int& c : detailCounts_)
                ++c;
        }
        // After the last row every group closes; with no rows there are no footers.
        for (int g = groups - 1; g >= 0 && rowCount_ > 0; --g)
            groupFooter(g, rowCount_ - 1);
        // The summary's row is rowCount_: RecordNumber prints it as rows + 1, and data texts clamp
        // it to the last row.
        if (layout_.summary)
            place(*layout_.summary, rowCount_, {0, rowCount_});
        finishPage(rowCount_);
        // Only now is the number of pages known.
        fillPageCounts();
        return std::move(doc_);
    }

private:
    void computeTotals()
    {
        // prefix sums (hundredths) of every field a result adds up, and the end of every
        // group instance, in one pass before anything is laid out
        auto collect = [this](const std::optional<Band>& band) {
            if (!band)
                return;
            for (const Element& e : band->elements)
                if (e.kind == Element::Kind::Result && e.resultKind == ResultKind::Sum) {
                    const int f = rows_.fieldIndex(e.field);
                    if (f >= 0 && !prefix_.contains(f))
                        prefix_.insert(f, {});
                }
        };
        collect(layout_.pageHeader);
        collect(layout_.columnHeader);
        collect(layout_.detail);
        collect(layout_.summary);
        collect(layout_.pageFooter);
        for (const Group& g : layout_.groups) {
            collect(g.header);
            collect(g.footer);
        }
        // p[i] holds the sum of rows 0 to i - 1, so a range sums as p[end] - p[begin]. Values
        // 1.50, 2 and 0.99 give 0, 150, 350, 449, and rows 1 to 2 add up to 449 - 150 = 299. Text
        // that is not a number counts 0.
        for (auto it = prefix_.begin(); it != prefix_.end(); ++it) {
            std::vector<qint64>& p = it.value();
            p.assign(size_t(rowCount_) + 1, 0);
            for (int i = 0; i < rowCount_; ++i)
                p[size_t(i) + 1] = p[size_t(i)] + parseHundredths(rows_.text(i, it.key())).value_or(0);
        }
        const int groups = int(layout_.groups.size());
        groupEnds_.assign(size_t(groups), std::vector<int>(size_t(rowCount_), rowCount_));
        for (int g = 0; g < groups; ++g) {
            int end = rowCount_;
            // Scanning backwards, each row gets the start of the next instance of group g. A row
            // starts an instance where any field of levels 0 to g differs from the row before, so
            // an outer change ends the inner groups too. Level-0 values A, A, B give ends 2, 2, 3.
            for (int i = rowCount_ - 1; i >= 0; --i) {
                groupEnds_[size_t(g)][size_t(i)] = end;
                bool starts = i == 0;
                for (int o = 0; o <= g && !starts; ++o)
                    starts = rows_.text(i, groupFields_[size_t(o)]) != rows_.text(i - 1, groupFields_[size_t(o)]);
                if (starts)
                    end = i;
            }
        }
    }

    int groupEnd(int g, int row) const { return groupEnds_[size_t(g)][size_t(row)]; }

    // A missing band takes no space.
    static double heightOf(const std::optional<Band>& band) { return band ? band->height : 0; }

    // Whether the group of level g that starts at row may start where the page is: it fits
    // in what is left of the page, or would not fit on a fresh page either (a new page would
    // then only leave space empty). Its height counts its header and footer, its rows and
    // the headers and footers of the groups inside it.
    bool keptTogetherHere(int g, int row) const
    {
        const int groups = int(layout_.groups.size());
        const int end = groupEnd(g, row);
        double height = heightOf(layout_.groups[size_t(g)].header) + heightOf(layout_.groups[size_t(g)].footer);
        for (int r = row; r < end; ++r) {
            height += heightOf(layout_.detail);
            // Each inner group adds its header and footer at this group's first row, and at every
            // row where a new inner instance starts (the one before it ends there).
            for (int inner = g + 1; inner < groups; ++inner)
                if (r == row || groupEnd(inner, r - 1) == r)
                    height += heightOf(layout_.groups[size_t(inner)].header)
                        + heightOf(layout_.groups[size_t(inner)].footer);
        }
        const double freshTop = top_ + heightOf(layout_.pageHeader) + heightOf(layout_.columnHeader);
        // The group starts here if it fits in what remains, or if it is taller than a fresh page's
        // body, where a break gains nothing.
        return y_ + height <= bodyBottom_ || freshTop + height > bodyBottom_;
    }

    Range innermost(int row) const
    {
        if (layout_.groups.empty())
            return {0, rowCount_};
        const int g = int(layout_.groups.size()) - 1;
        return {groupStart_[size_t(g)], groupEnd(g, row)};
    }

    void groupFooter(int g, int lastRow)
    {
        // The footer's range is the group's rows, from its start through lastRow.
        if (layout_.groups[size_t(g)].footer)
            place(*layout_.groups[size_t(g)].footer, lastRow, {groupStart_[size_t(g)], lastRow + 1});
        open_[size_t(g)] = false;
    }

    // The groups that go on from the page before print their headers again, outermost
    // first, marked as continued.
    void repeatOpenGroupHeaders(int row)
    {
        for (size_t g = 0; g < layout_.groups.size(); ++g) {
            const Group& group = layout_.groups[g];
            if (!open_[g] || !group.repeatHeader || !group.header)
                continue;
            // Set only while the repeated header is emitted; emitText marks the element of that
            // name.
            continued_ = &group.continuedElement;
            // A page started for the summary has row rowCount_, which is clamped to the last row
            // for the group end.
            emitBand(*group.header, row, {groupStart_[g], groupEnd(int(g), std::min(row, rowCount_ - 1))});
            continued_ = nullptr;
        }
    }

    // Every "Página N de M" waits for the end of the run, when M is known.
    void fillPageCounts()
    {
        const int pages = int(doc_.pages.size());
        for (const PendingPageCount& p : pageCounts_) {
            // Items are only appended to pages, so the recorded index still names the placeholder
            // text.
            auto& item = std::get<TextItem>(doc_.pages[size_t(p.page)].items[p.item]);
            TextMeasure& measure = measureOf(item.font);
            item.text = pageOfPagesText(p.page + 1, pages);
            // A boxed text is cut to its box; a free one is resized to its final text, measured in
            // the same font.
            if (p.width > 0)
                item.text = cutToWidth(item.text, p.width, measure);
            else
                item.box.setWidth(std::ceil(measure.advance(item.text)));
        }
    }

    void startPage(int row)
    {
        // a page usually holds as many items as the one before it
        const std::size_t items = doc_.pages.empty() ? 0 : doc_.pages.back().items.size();
        doc_.pages.emplace_back();
        doc_.pages.back().items.reserve(items);
        ++pageNo_;
        y_ = top_;
        // Headers are not body content, so the first body band on a page never causes another
        // break, even when it does not fit; it is cut instead.
        bodyContent_ = false;
        const Range all{0, rowCount_};
        if (layout_.pageHeader)
            emitBand(*layout_.pageHeader, row, all);
        if (layout_.columnHeader)
            emitBand(*layout_.columnHeader, row, all);
        repeatOpenGroupHeaders(row);
    }

    void finishPage(int row)
    {
        if (layout_.pageFooter) {
            y_ = footerTop_;
            const double saved = bodyBottom_;
            // The footer lies below the body bottom; raising the bottom to the page edge keeps
            // emitBand from cutting it.
            bodyBottom_ = doc_.pageSize.height();
            emitBand(*layout_.pageFooter, row, {0, rowCount_});
            bodyBottom_ = saved;
        }
    }

    // A body band: moves to a new page when it does not fit below what the page holds.
    void place(const Band& band, int row, Range range)
    {
        // On a page without body content the band is emitted anyway and cut at the bottom.
        if (y_ + band.height > bodyBottom_ && bodyContent_) {
            finishPage(row);
            startPage(row);
        }
        emitBand(band, row, range);
        bodyContent_ = true;
    }

    // Puts the band's elements at y_, cut at the body bottom, and advances y_.
    void emitBand(const Band& band, int row, Range range)
    {
        const double room = bodyBottom_ - y_;
        // A band taller than the room left takes only that room; its elements that start at or
        // below the cut are skipped.
        const double height = std::min(band.height, std::max(room, 0.0));
        // Row -1 for a report with no rows; the summary row and anything beyond it become the last
        // row.
        const int ctxRow = rowCount_ == 0 ? -1 : std::min(row, rowCount_ - 1);
        const size_t countLevel = layout_.groups.size();
        const PrintContext ctx{rows_, ctxRow, detailCounts_[countLevel], pageNo_};
        Page& page = doc_.pages.back();
        for (const Element& e : band.elements) {
            if (e.y >= height && height < band.height)
                continue;                   // below the cut of a band taller than the page
            const double x = left_ + e.x;
            const double y = y_ + e.y;
            switch (e.kind) {
            case Element::Kind::Rule: {
                // Width 0: the rule runs from its x to the body's right edge.
                const double w = e.width > 0 ? e.width : bodyWidth_ - e.x;
                page.items.push_back(LineItem{{x, y}, {x + w, y}, e.lineWidth, e.color});
                break;
            }
            case Element::Kind::Frame:
                // A frame is shortened to the band's cut.
                page.items.push_back(BoxItem{QRectF(x, y, e.width, std::min(e.height, height - e.y)),
                                             e.lineWidth, e.color});
                break;
            case Element::Kind::Image:
                page.items.push_back(ImageItem{QRectF(x, y, e.width, e.height), e.image, e.imageName});
                break;
            case Element::Kind::Barcode:
                emitBarcode(page, e, x, y);
                break;
            default:
                emitText(page, e, x, y, ctx, range, row);
                break;
            }
        }
        y_ += height;
    }

    void emitBarcode(Page& page, const Element& e, double x, double y)
    {
        auto runs = code128BRuns(e.text, e.barcode == BarcodeKind::Ean128B);
        // No runs: the bar code is left out.
        if (!runs)
            return;
        const int modules = moduleCount(*runs) + 2 * e.quietModules;
        // Whole pixels per module, at least 1: 253 pixels over 70 modules gives floor(3.61) = 3,
        // and the quiet modules on the left shift the bars right.
        const double module = e.width > 0 ? std::max(1.0, std::floor(e.width / modules)) : 1.0;
        const double barsLeft = x + e.quietModules * module;
        page.items.push_back(BarsItem{QRectF(barsLeft, y, module * moduleCount(*runs), e.height),
                                      module, std::move(*runs), e.text});
    }

    QString elementText(const Element& e, Range range, int row)
    {
        switch (e.kind) {
        case Element::Kind::Label:
            return e.text;
        case Element::Kind::DataText: {
            const int r = std::min(row, rowCount_ - 1);
            return applyMask(e.mask, rows_.text(r, resolved(e).field), locale_);
        }
        case Element::Kind::SystemInfo:
            switch (e.info) {
            case SystemInfo::Date: return date_;
            case SystemInfo::Time: return time_;
            case SystemInfo::RecordNumber: return QString::number(row + 1);
            case SystemInfo::DetailCount: return QString::number(detailCounts_[layout_.groups.size()]);
            case SystemInfo::PageNumber: return QString::number(pageNo_);
            // For now, M is the current page; fillPageCounts rewrites it.
            case SystemInfo::PageOfPages: return pageOfPagesText(pageNo_, pageNo_);
            }
            return {};
        case Element::Kind::Result: {
            // Count: the rows in the range times 100, so 5 rows give 500, which prints as 5.
            qint64 hundredths = qint64(range.end - range.begin) * 100;
            if (e.resultKind == ResultKind::Sum) {
                const auto it = prefix_.constFind(resolved(e).field);
                hundredths = it == prefix_.constEnd()
                    ? 0 : (*it)[size_t(range.end)] - (*it)[size_t(range.begin)];
            }
            if (!e.mask.isEmpty())
                return formatMask(e.mask, hundredths, locale_);
            // Without a mask, whole amounts print as integers (29900 as 299) and the others with
            // two decimals in the locale's decimal character (299 as 2.99 with a point).
            return hundredths % 100 == 0 ? QString::number(hundredths / 100)
                                         : formatMask(QStringLiteral("0.00"), hundredths, locale_);
        }
        default:
            return {};
        }
    }

    void emitText(Page& page, const Element& e, double x, double y, const PrintContext& ctx,
                  Range range, int row)
    {
        const Resolved& r = resolved(e);
        QString text = elementText(e, range, row);
        // Hooks and the continuation mark reach only named elements, and the hook runs first.
        if (!e.name.isEmpty()) {
            if (r.hook)
                (*r.hook)(text, ctx);
            if (continued_ && e.name == *continued_)
                text += QStringLiteral(" (continuación)");
        }
        // An empty text places no item.
        if (text.isEmpty())
            return;
        const FontSpec* font = &r.font;
        TextMeasure* measure = r.measure;
        double width = e.width;
        FontSpec shrunk;
        if (width > 0 && e.minFontSize > 0) {
            // the largest size, in half pixels, whose text fits the box
            shrunk = r.font;
            // Steps down from the font's size by 0.5, never below minFontSize: from 19 with a
            // minimum of 13 it tries at most 12 smaller sizes.
            while (shrunk.size - 0.5 >= e.minFontSize && !fitsBox(text, e, measureOf(shrunk)))
                shrunk.size -= 0.5;
            font = &shrunk;
            measure = &measureOf(shrunk);
        }
        const QFontMetricsF& fm = measure->metrics();
        // a wrapped element's height bounds its lines; each line is one line high
        const double height = e.height > 0 && !e.wordWrap ? e.height : std::ceil(fm.height());
        // Wrapping happens only when the text does not fit on one line; each line is still cut to
        // the width.
        if (width > 0 && e.wordWrap && !measure->fits(text, width)) {
            const double lineHeight = std::ceil(fm.height());
            double lineY = y;
            for (const QString& line : wrapByWords(text, width, *measure)) {
                page.items.push_back(TextItem{QRectF(x, lineY, width, lineHeight),
                                              cutToWidth(line, width, *measure), *font, e.align, e.color});
                lineY += lineHeight;
            }
            return;
        }
        if (e.kind == Element::Kind::SystemInfo && e.info == SystemInfo::PageOfPages)
            pageCounts_.push_back({int(doc_.pages.size()) - 1, page.items.size(), width});
        // A boxed text is cut to its box; a free one takes its advance, rounded up, as its width.
        if (width > 0)
            text = cutToWidth(text, width, *measure);
        else
            width = std::ceil(measure->advance(text));
        page.items.push_back(TextItem{QRectF(x, y, width, height), text, *font, e.align, e.color});
    }

    // What an element needs on every row, found once: its field, its hook, its font and the
    // measure of texts in that font.
    struct Resolved {
        int field = -1;
        const BeforePrint* hook = nullptr;
        FontSpec font;
        TextMeasure* measure = nullptr;
    };

    const Resolved& resolved(const Element& e)
    {
        // Keyed by the element's address in the layout, which outlives the engine.
        const auto known = resolved_.find(&e);
        if (known != resolved_.end())
            return known->second;
        Resolved r;
        r.field = rows_.fieldIndex(e.field);
        const auto hook = hooks_.beforePrint.constFind(e.name);
        // A hook is kept only for a named element.
        if (!e.name.isEmpty() && hook != hooks_.beforePrint.constEnd())
            r.hook = &*hook;
        r.font = e.font ? *e.font : layout_.font;
        r.measure = &measureOf(r.font);
        return resolved_.emplace(&e, std::move(r)).first->second;
    }

    TextMeasure& measureOf(const FontSpec& font)
    {
        // Fonts are compared one by one. Each measure lives behind its own pointer, so references
        // already handed out stay valid as the list grows.
        for (const auto& [measuredFont, measure] : measures_)
            if (measuredFont == font)
                return *measure;
        measures_.emplace_back(font, std::make_unique<TextMeasure>(referenceMetrics(font)));
        return *measures_.back().second;
    }

    const Layout& layout_;
    const RowSource& rows_;
    const Hooks& hooks_;
    const int rowCount_;
    Document doc_;
    double left_ = 0, top_ = 0, bodyBottom_ = 0, footerTop_ = 0, bodyWidth_ = 0, y_ = 0;
    bool bodyContent_ = false;
    int pageNo_ = 0;
    QString date_, time_;
    const QLocale locale_;   // the default locale, made once rather than for every amount
    std::vector<int> groupFields_;
    std::vector<int> groupStart_;
    std::vector<int> detailCounts_;          // [level]: detail rows printed in that level's group
    std::vector<bool> open_;                 // [level]: the group's header is out, its end not yet
    const QString* continued_ = nullptr;     // the element marked continued while a header repeats
    struct PendingPageCount {
        int page;
        size_t item;
        double width;
    };
    std::vector<PendingPageCount> pageCounts_;
    std::vector<std::vector<int>> groupEnds_;
    QHash<int, std::vector<qint64>> prefix_;
    std::unordered_map<const Element*, Resolved> resolved_;
    std::vector<std::pair<FontSpec, std::unique_ptr<TextMeasure>>> measures_;
};

}  // namespace

Document Paginate(const Layout& layout, const RowSource& rows, const Hooks& hooks)
{
    return Engine(layout, rows, hooks).run();
}

}  // namespace report
