#include "cashier/TFormImprimirCheque.h"
#include "report/Painter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Cheque {
    const char* mes;
    const char* monto;
    const char* nombre;
    const char* numeroCheque;
};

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

const QDateTime printedAt(QDate(2024, 4, 30), QTime(10, 15, 0));

QStringList textsOn(const report::Page& page)
{
    QStringList out;
    for (const auto& p : page.items)
        if (const auto* t = std::get_if<report::TextItem>(&p))
            out << t->text;
    return out;
}

class ChequeReport : public ::testing::Test {
protected:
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
    const QString golden = qEnvironmentVariable("VELUNDA_SOURCE_DIR")
        + QStringLiteral("/tests/client/cashier/cheque_four_rows.golden.txt");
    const QString dump = report::dumpDocument(doc);
    if (qEnvironmentVariableIsSet("VELUNDA_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(dump.toUtf8());
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(dump.toStdString(), QString::fromUtf8(in.readAll()).toStdString());

    const QStringList first = textsOn(doc.pages[0]);
    EXPECT_EQ(first.count(QStringLiteral("SEPTIEMPRE")), 2);        // cheque and stub
    EXPECT_EQ(first.count(QStringLiteral("13")), 2);                // not a month: as it stands
    EXPECT_TRUE(first.contains(QStringLiteral("MIL QUINIENTOS 00/100 bolivianos")));
    EXPECT_TRUE(first.contains(QStringLiteral("CIEN 00/100 bolivianos")));
    EXPECT_TRUE(first.contains(QStringLiteral("CIENTO QUINCE 00/100 bolivianos")));
    EXPECT_EQ(first.count(QStringLiteral("1,500.00")), 2);
    const QStringList second = textsOn(doc.pages[1]);
    EXPECT_TRUE(second.contains(QStringLiteral("CERO 00/100 bolivianos")));
    EXPECT_EQ(second.count(QStringLiteral("DICIEMBRE")), 2);
    EXPECT_EQ(second.count(QStringLiteral("4/30/24")), 2);
}

TEST(ChequeAmountInWords, FollowsTheWordsWithTheCurrency)
{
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
        TFormImprimirCheque::RLDBText13BeforePrint(text);
        EXPECT_EQ(text.toStdString(), printed) << monto;
    }
}

TEST_F(ChequeReport, PdfOfAChequePageReadsBackTheAmountInWords)
{
    fill(form.MemDataset1, {{"3", "1500", "ANA PEREZ", "0101"}});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("cheques.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(form.prepare(printedAt), pdf, &error)) << error.toStdString();

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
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
    EXPECT_FALSE(report::writePdf(report::Document{}, dir.filePath(QStringLiteral("no/such/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
