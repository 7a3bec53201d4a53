/*
 * Checks report::previewLoaded from start to finish, with scripted dialogs. A request lambda
 * supplies the server answer, and the shared loader fills a RowSet that already holds an earlier
 * row. A prepare lambda then lays out the loaded rows, and a title lambda names the preview. Each
 * case checks the messages shown, the row count given to the layout, the preview's title and
 * whether the earlier row survives. The request and the layout must run under the wait cursor,
 * messages must appear with no override cursor up, and no cursor may be left set afterwards.
 */
#include "report/loader/ReportCommand.h"
#include "report/loader/ReportLoader.h"
#include "rows/RowSet.h"
#include "support/ScriptedDialogs.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Records whether the wait cursor was up when a message was shown.
class CursorWatchingDialogs : public ScriptedDialogs {
public:
    // One entry per message, true when any override cursor was set at that moment; the test
    // expects every entry false.
    std::vector<bool> waitingAtMessage;
    void message(const QString& text) override
    {
        waitingAtMessage.push_back(QGuiApplication::overrideCursor() != nullptr);
        ScriptedDialogs::message(text);
    }
};

bool waiting()
{
    // The first check avoids reading the shape through a null pointer when no cursor is
    // overridden.
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// kem (4 bytes, whole) and monto (an amount), holding the row of an earlier request.
void holdEarlierRow(RowSet& rows)
{
    rows.addTextColumn(u"kem"_s, 4);
    rows.addIntegerColumn(u"monto"_s);
    rows.keepWhole({u"kem"});
    rows.append();
    rows.setText(u"kem", u"OLD"_s);
    rows.setText(u"monto", u"9"_s);
    rows.post();
}

report::LoadRules rules()
{
    report::LoadRules r;
    r.keys = sameNames({"kem", "monto"});
    r.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    // monto is strict, so an answer such as 5.5 is refused, as the amount-not-whole case expects.
    r.options.strict = {{u"monto"_s}};
    return r;
}

// The text the shared loader gives for an answer it refuses: what the command must show.
QString loaderError(const QByteArray& answer)
{
    RowSet rows;
    holdEarlierRow(rows);
    // Asking the loader itself keeps each expected message in step with the loader's wording.
    return report::loadReportRows(answer, rows, rules()).error;
}

struct Case {
    const char* name;
    std::function<QByteArray()> request;
    QStringList messages;          // what the user is shown before the preview
    int preparedRows;              // the rows the layout is given
    QString title;
    QString kemAfter;              // the first row of the target afterwards
};

}  // namespace

TEST(ReportCommand, LoadsShowsTheFailureLaysOutTheLoadedRowsAndPreviews)
{
    const QByteArray tooLong = R"([{"kem":"ABCDEFG","monto":"5"}])";
    // 5.5 fails the strict monto column; ABCDEFG is longer than kem's 4 bytes.
    const QByteArray notAnAmount = R"([{"kem":"A1","monto":"5.5"}])";
    // A request that throws has its exception text shown as the message, and the layout still runs
    // with zero rows.
    const Case cases[] = {
        {"loaded", [] { return QByteArray(R"([{"kem":"A1","monto":"5"},{"kem":"B2","monto":"7"}])"); }, {}, 2,
         u"Lista - A1"_s, u"A1"_s},
        {"request failed", []() -> QByteArray { throw std::runtime_error("No se pudo conectar con el servidor"); },
         {u"No se pudo conectar con el servidor"_s}, 0, u"Lista"_s, u"OLD"_s},
        {"code too long", [=] { return tooLong; }, {loaderError(tooLong)}, 0, u"Lista"_s, u"OLD"_s},
        {"amount not whole", [=] { return notAnAmount; }, {loaderError(notAnAmount)}, 0, u"Lista"_s, u"OLD"_s},
        {"empty answer", [] { return QByteArray("[]"); }, {}, 0, u"Lista"_s, u"OLD"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorWatchingDialogs dialogs;
        RowSet rows;
        holdEarlierRow(rows);
        bool waitedForRequest = false, waitedForLayout = false, layoutSawFields = false;
        int prepared = -1;
        const auto request = [&] {
            waitedForRequest = waiting();
            return c.request();
        };
        const auto prepare = [&](const report::RowSource& loaded) {
            waitedForLayout = waiting();
            prepared = loaded.rowCount();
            // On failure the layout gets no rows but the same fields, so this must hold in every
            // case.
            layoutSawFields = loaded.fieldIndex(u"kem"_s) >= 0 && loaded.fieldIndex(u"monto"_s) >= 0;
            return report::Document{};
        };
        const auto title = [](const report::RowSource& loaded) {
            // With rows the title takes the first row's kem, e.g. Lista - A1; with none it is just
            // Lista.
            return loaded.rowCount() ? u"Lista - "_s + loaded.text(0, loaded.fieldIndex(u"kem"_s)) : u"Lista"_s;
        };
        report::previewLoaded(request, rows, rules(), prepare, title);

        EXPECT_EQ(dialogs.messages(), c.messages);
        EXPECT_EQ(dialogs.waitingAtMessage, std::vector<bool>(c.messages.size(), false));
        EXPECT_EQ(prepared, c.preparedRows);
        EXPECT_TRUE(layoutSawFields);
        EXPECT_TRUE(waitedForRequest);
        EXPECT_TRUE(waitedForLayout);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_EQ(dialogs.texts(ScriptedDialogs::Shown::Preview), QStringList{c.title});
        EXPECT_EQ(dialogs.log.back().kind, ScriptedDialogs::Shown::Preview);   // the message comes first
        ASSERT_GT(rows.rowCount(), 0);
        // Failures and the empty answer leave the earlier OLD row in place, because the clearing
        // rule clears only when the answer has rows.
        EXPECT_EQ(rows.text(0, 0), c.kemAfter);
    }
}
