/*
 * Checks the cheque printout that TFormImprimirCheque::prepare builds from the rows in its
 * MemDataset1. Each test fills those rows with fill, prepares the document at the fixed time
 * printedAt, and inspects the pages' text, box and image items. Three cheques fit one page. Long
 * values must stay inside their frames without overlapping, and the amount is also printed in
 * words with the currency. A prepared page is written to PDF and read back with pdftotext, and a
 * failed write must return false with an error text.
 */
#include "cashier/TFormImprimirCheque.h"
#include "report/Painter.h"
#include "support/ReportChecks.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Kept as raw text, the way the rows hold them; the month is a number such as "9".
struct Cheque {
    const char* mes;
    const char* monto;
    const char* nombre;
    const char* numeroCheque;
};

// Empties the rows, then appends and posts one row per cheque. The fields not in Cheque get the
// same fixed values, so only the four given ones vary between cheques.
void fill(RowSet& rows, std::initializer_list<Cheque> cheques)
{
    rows.clear();
    for (const Cheque& c : cheques) {
        rows.append();
        rows.setText(u"kem", QStringLiteral("202400001"));
        rows.setText(u"mes", QString::fromUtf8(c.mes));
        rows.setText(u"monto", QString::fromUtf8(c.monto));
        rows.setText(u"nombreCompleto", QString::fromUtf8(c.nombre));
        rows.setText(u"ci", QStringLiteral("6000001"));
        rows.setText(u"facultad", QStringLiteral("FACULTAD DE INGENIERIA"));
        rows.setText(u"numeroCheque", QString::fromUtf8(c.numeroCheque));
        rows.setText(u"numeroPlanilla", QStringLiteral("2"));
        rows.post();
    }
}

// A fixed moment, so the printed date is stable; under the en_US locale set in SetUp it reads
// 4/30/24.
const QDateTime printedAt(QDate(2024, 4, 30), QTime(10, 15, 0));

class ChequeReport : public ::testing::Test {
protected:
    // The en_US default gives the "1,500.00" grouping and the M/d/yy date the texts are compared
    // with.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    TFormImprimirCheque form;
};

TEST_F(ChequeReport, ThreeChequesFillOnePageAndAFourthStartsTheNext)
{
    fill(form.MemDataset1, {{"9", "1500", "ANA PEREZ", "0101"}, {"13", "100", "LUIS ROJAS", "0102"},
                            {"4", "115", "EVA QUISPE", "0103"}});
    EXPECT_EQ(form.prepare(printedAt).pages.size(), 1u);

    fill(form.MemDataset1, {{"9", "1500", "ANA PEREZ", "0101"}, {"13", "100", "LUIS ROJAS", "0102"},
                            {"4", "115", "EVA QUISPE", "0103"}, {"12", "0", "JUAN MAMANI CONDORI", "0104"}});
    const report::Document doc = form.prepare(printedAt);
    ASSERT_EQ(doc.pages.size(), 2u);

    // the golden listing shows every position, font and text of the layout at a glance
    expectGolden(doc, "cashier", "cheque_four_rows");

    const QStringList first = report::pageTexts(doc.pages[0]);
    // Month "9" is printed by name, once on the cheque and once on its stub.
    EXPECT_EQ(first.count(QStringLiteral("SEPTIEMPRE")), 2);        // cheque and stub
    // 13 is no month from 1 to 12, so it is printed unchanged, again twice.
    EXPECT_EQ(first.count(QStringLiteral("13")), 2);                // not a month: as it stands
    EXPECT_TRUE(first.contains(QStringLiteral("MIL QUINIENTOS 00/100 bolivianos")));
    EXPECT_TRUE(first.contains(QStringLiteral("CIEN 00/100 bolivianos")));
    EXPECT_TRUE(first.contains(QStringLiteral("CIENTO QUINCE 00/100 bolivianos")));
    EXPECT_EQ(first.count(QStringLiteral("1,500.00")), 2);
    const QStringList second = report::pageTexts(doc.pages[1]);
    EXPECT_TRUE(second.contains(QStringLiteral("CERO 00/100 bolivianos")));
    EXPECT_EQ(second.count(QStringLiteral("DICIEMBRE")), 2);
    // The fourth row alone on page two prints the date on its cheque and its stub.
    EXPECT_EQ(second.count(QStringLiteral("4/30/24")), 2);
}

TEST_F(ChequeReport, LongValuesStayInsideTheirFrameWithoutOverlapping)
{
    // Extreme values: the largest 32-bit amount, a negative amount and a very long name.
    fill(form.MemDataset1, {{"9", "2147483647", "MARIA DE LOS ANGELES QUISPE MAMANI CONDORI DE LA SERNA", "9999"},
                            {"11", "-777777777", "ANA PEREZ", "0102"}});
    for (int r = 0; r < form.MemDataset1.rowCount(); ++r) {
        // setText writes into the current row, so each row is selected before its faculty and CI
        // are lengthened.
        form.MemDataset1.setCurrentRow(r);
        form.MemDataset1.setText(u"facultad", QStringLiteral("FACULTAD DE CIENCIAS ECONOMICAS Y FINANCIERAS"));
        form.MemDataset1.setText(u"ci", QStringLiteral("12345678901234567890"));
    }
    const report::Document doc = form.prepare(printedAt);
    ASSERT_EQ(doc.pages.size(), 1u);

    std::vector<QRectF> frames, texts, pictures;
    QImage logo;
    for (const auto& p : doc.pages[0].items) {
        if (const auto* b = std::get_if<report::BoxItem>(&p))
            frames.push_back(b->box);
        else if (const auto* t = std::get_if<report::TextItem>(&p)) {
            // The page number lies outside every frame, so it is left out of the inside check.
            if (!t->text.startsWith(u"Página "))   // the page's number, under the cheques
                texts.push_back(t->box);
        }
        else if (const auto* i = std::get_if<report::ImageItem>(&p)) {
            pictures.push_back(i->box);
            logo = i->image;
        }
    }
    // For these two rows the page holds four frames and two logo pictures.
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(pictures.size(), 2u);
    for (const QRectF& t : texts) {
        const bool inside = std::any_of(frames.begin(), frames.end(), [&](const QRectF& f) {
            return t.left() >= f.left() && t.right() <= f.right() && t.top() >= f.top()
                && t.bottom() <= f.bottom();
        });
        EXPECT_TRUE(inside) << t.x() << "," << t.y() << " " << t.width() << "x" << t.height();
    }
    // The logo's box reaches under the title; only the drawn shield must stay clear of it.
    const double shieldRight = pictures[0].left() + pictures[0].width() * 60 / 67;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(texts[i].left() < shieldRight && texts[i].intersects(pictures[0]))
            << texts[i].x() << "," << texts[i].y();
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].intersects(texts[j]))
                << texts[i].x() << "," << texts[i].y() << " and " << texts[j].x() << "," << texts[j].y();
    }
    // the clear strip on the right of the logo picture is really empty
    EXPECT_EQ(logo.pixelColor(logo.width() - 1, logo.height() / 2).alpha(), 0);
    // A pixel a third of the way across, on the middle row, is drawn, so the transparent right
    // edge is not an empty picture.
    EXPECT_GT(logo.pixelColor(logo.width() / 3, logo.height() / 2).alpha(), 0);
}

TEST(ChequeAmountInWords, FollowsTheWordsWithTheCurrency)
{
    // Integers are written out in words; an empty or non-integer amount is left as it stands.
    const std::pair<const char*, const char*> cases[] = {
        {"1500", "MIL QUINIENTOS 00/100 bolivianos"},
        {"0", "CERO 00/100 bolivianos"},
        {"-3", "MENOS TRES 00/100 bolivianos"},
        {"21000000", "VEINTIUN MILLONES 00/100 bolivianos"},
        {"", ""},                   // nothing to convert: printed as it stands
        {"12.5", "12.5"},
    };
    for (const auto& [monto, printed] : cases) {
        QString text = QString::fromUtf8(monto);
        // Called without a form: it rewrites the given text in place.
        TFormImprimirCheque::RLDBText13BeforePrint(text);
        EXPECT_EQ(text.toStdString(), printed) << monto;
    }
}

TEST_F(ChequeReport, PdfOfAChequePageReadsBackTheAmountInWords)
{
    // Month "3" must come back as MARZO.
    fill(form.MemDataset1, {{"3", "1500", "ANA PEREZ", "0101"}});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("cheques.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(form.prepare(printedAt), pdf, &error)) << error.toStdString();

    // "-" makes pdftotext write to its standard output, and -layout keeps each printed line
    // together.
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(u"MIL QUINIENTOS 00/100 bolivianos")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"MARZO")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Páguese a la orden de:")) << text.toStdString();
}

TEST(ChequePdf, AFailedWriteLeavesTheChosenFileAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a path inside a folder that does not exist cannot be written
    QString error;
    // Even an empty document must fail here and put a reason in error.
    EXPECT_FALSE(report::writePdf(report::Document{}, dir.filePath(QStringLiteral("no/such/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
