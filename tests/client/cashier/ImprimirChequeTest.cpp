/*
 * Drives the cheque printing action against the fixture's service, built with "responsable", and
 * checks what comes out: messages and report previews collected by the fixture's dialogs, plus the
 * rows left in FormImprimirCheque's MemDataset1. A processed or verified payroll gives one
 * preview, and the test expects three cheques per page. Any other state gives only the fixed
 * message. Failed loads show one message and still open a preview. One test swaps the server base
 * URL for a capture server to script answers, then stops the fixture's server.
 */
#include "ServerFixture.h"
#include "backend/Settings.h"
#include "cashier/NumeroToLetra.h"
#include "cashier/TFormImprimirCheque.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/SignIn.h"

#include <gtest/gtest.h>

namespace {

// Collects the text items of every page in page order, so a check can look for a string anywhere
// in the document.
QStringList textsOf(const report::Document& doc)
{
    QStringList out;
    for (const report::Page& page : doc.pages)
        out << report::pageTexts(page);
    return out;
}

class ImprimirChequeTest : public ServiceTest {
protected:
    ImprimirChequeTest() : ServiceTest(QStringLiteral("responsable")) {}
};

TEST_F(ImprimirChequeTest, AProcessedPayrollPreviewsOneChequePerHolderPaidByCheque)
{
    ImprimirCheque(QStringLiteral("2"), QStringLiteral("PROCESADO"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    ASSERT_EQ(dialogs.previews.size(), 1u);

    // The printed rows are read back from the form's dataset, so the checks follow whatever the
    // service returned for payroll 2.
    const RowSet& rows = FormImprimirCheque().MemDataset1;
    ASSERT_GT(rows.rowCount(), 0);
    const report::Document& doc = dialogs.previews[0];
    // The expected page count is the row count divided by three, rounded up: 7 rows give (7 + 2) /
    // 3 = 3 pages, and 6 rows give 2.
    EXPECT_EQ(int(doc.pages.size()), (rows.rowCount() + 2) / 3);
    const QStringList texts = textsOf(doc);
    const int monto = rows.columnIndex(u"monto");
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Every amount must read as an integer; the ASSERT stops the test on the first row whose
        // amount does not.
        const auto amount = rows.integer(r, monto);
        ASSERT_TRUE(amount);
        // the words may run over several lines of their box
        const QString words = NumeroToLetra(double(*amount)) + QStringLiteral(" 00/100 bolivianos");
        // Joining all texts with blanks lets the spelled amount match even when its box split it
        // into several text items.
        EXPECT_TRUE(texts.join(u' ').contains(words)) << words.toStdString();
        EXPECT_TRUE(texts.contains(rows.text(r, rows.columnIndex(u"nombreCompleto"))))
            << rows.text(r, rows.columnIndex(u"nombreCompleto")).toStdString() << " in " << texts.join(u'|').toStdString();
    }
    // The month name is expected twice per cheque, so its count is twice the row count.
    EXPECT_EQ(texts.count(QStringLiteral("ABRIL")), 2 * rows.rowCount());

    // a verified payroll prints as well
    ImprimirCheque(QStringLiteral("1"), QStringLiteral("VERIFICADO"));
    ASSERT_EQ(dialogs.previews.size(), 2u);
    EXPECT_TRUE(textsOf(dialogs.previews[1]).contains(QStringLiteral("MARZO")));
}

TEST_F(ImprimirChequeTest, APayrollNotYetProcessedOnlyGetsTheMessage)
{
    // The state check is case-sensitive: lower-case "procesado" and the empty string are refused
    // like the other states.
    for (const char* state : {"REGISTRADO", "ANULADO", "procesado", ""}) {
        // Each state gets its own ScriptedDialogs, so messages and previews from one pass do not
        // carry into the next.
        ScriptedDialogs scripted;
        ImprimirCheque(QStringLiteral("3"), QString::fromUtf8(state));
        EXPECT_EQ(scripted.messages(), QStringList{QStringLiteral("La planilla no se procesado!!!")}) << state;
        EXPECT_TRUE(scripted.previews.empty()) << state;
    }
}

TEST_F(ImprimirChequeTest, FailuresShowTheirTextAndStillOpenAnEmptyPreview)
{
    ImprimirCheque(QStringLiteral("2"), QStringLiteral("PROCESADO"));
    // Remembers how many rows a good print loaded, to show that the failures below leave the
    // dataset as it was.
    const int loaded = FormImprimirCheque().MemDataset1.rowCount();
    ASSERT_GT(loaded, 0);

    // an amount that is not a whole number is refused; the earlier cheques stay loaded
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    // Two answers are queued, one for each loop pass: a list whose second amount 12.5 is not
    // whole, then the plain "negativo".
    capture.reply(CaptureServer::response("200 OK", R"([{"kem":"1","monto":"1500"},{"kem":"2","monto":"12.5"}])"));
    capture.reply(CaptureServer::response("200 OK", "negativo"));
    for (int i = 0; i < 2; ++i) {
        ScriptedDialogs scripted;
        ImprimirCheque(QStringLiteral("2"), QStringLiteral("VERIFICADO"));
        ASSERT_EQ(scripted.messages().size(), 1);
        ASSERT_EQ(scripted.previews.size(), 1u);
        // no cheque: the one page says only where it stands
        EXPECT_EQ(textsOf(scripted.previews[0]), QStringList{QStringLiteral("Página 1 de 1")});
        EXPECT_EQ(FormImprimirCheque().MemDataset1.rowCount(), loaded);
    }
    // The request body is only the form-encoded payroll id.
    EXPECT_TRUE(capture.lastRequest().endsWith("\r\n\r\nidPlanilla=2")) << capture.lastRequest().toStdString();

    // no service at all
    server.stop();
    settings().serverBaseUrl = QString::fromStdString(server.baseUrl());
    ScriptedDialogs scripted;
    ImprimirCheque(QStringLiteral("2"), QStringLiteral("PROCESADO"));
    ASSERT_EQ(scripted.messages().size(), 1);
    // Only a non-empty message is required, because the transport's error text is not fixed.
    EXPECT_FALSE(scripted.messages()[0].isEmpty());
    EXPECT_EQ(scripted.previews.size(), 1u);
}

}  // namespace
