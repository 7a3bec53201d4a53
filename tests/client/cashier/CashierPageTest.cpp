// The cashier's desk: the month query, the list and its total, the export file and the
// CAJA profile's page, against velunda-server (test data set) and a capture server for
// answers the service never gives.
#include "ServerFixture.h"
#include "app/TFormLogout.h"
#include "backend/Settings.h"
#include "cashier/CashierFile.h"
#include "cashier/TFormConsultaCaja.h"
#include "cashier/TabSheetPagoCajaCentral.h"
#include "rows/RowSet.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "support/SignIn.h"
#include "ui/LoginState.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CashierTotal, TenthsRoundedHalfAwayFromZeroOnTheInteger)
{
    const QLocale c = QLocale::c();
    const struct {
        qint64 hundredths;
        const char* text;
    } cases[] = {
        {15000 + 2550, "175.5"},
        {1045, "10.5"},          // a double would print 10.4
        {-1045, "-10.5"},
        {1044, "10.4"},
        {0, "0"},
        {4, "0.0"},              // not zero: the first section
        {5, "0.1"},
        {-4, "-0.0"},
        {99999, "1,000.0"},
        {123456789, "1,234,567.9"},
        {-123456789012345, "-1,234,567,890,123.5"},
        {std::numeric_limits<qint64>::min(), "-92,233,720,368,547,758.1"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(cashierTotalText(k.hundredths, c), QString::fromUtf8(k.text)) << k.hundredths;
    // the locale's grouping and decimal characters
    EXPECT_EQ(cashierTotalText(123456789, QLocale(QLocale::German, QLocale::Germany)), u"1.234.567,9"_s);
}

TEST(CashierFile, NameTransform)
{
    const struct {
        const char* name;
        const char* written;
    } cases[] = {
        {"AÑO ÚNICO ÉXITO", "ANO UNICO EXITO "},   // one blank however many letters
        {"JUAN PEREZ", "JUAN PEREZ"},               // unchanged, no blank
        {"ÍÓÁ", "IOA "},
        {"josé peña", "josé peña"},                 // small accented letters stay
        {"MÜLLER ÀLVARO", "MÜLLER ÀLVARO"},         // other capitals are no reason for a blank
        {"MÜLLER PEÑA", "MÜLLER PENA "},
        {"", ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(cashierFileName(QString::fromUtf8(k.name)), QString::fromUtf8(k.written)) << k.name;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class CashierPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        settings().serverBaseUrl = capture.baseUrl();
    }

    // Runs the query of that month and year with the next scripted answer.
    void query(const QByteArray& answer, const QString& month = u"Marzo"_s, const QString& year = u"2024"_s)
    {
        capture.reply(CaptureServer::response("200 OK", answer));
        child<QComboBox>(&FormConsultaCaja(), "ComboBox1")->setCurrentText(month);
        child<QLineEdit>(&FormConsultaCaja(), "Edit2")->setText(year);
        FormConsultaCaja().setResult(QDialog::Rejected);
        child<QPushButton>(&FormConsultaCaja(), "SpeedButton1")->click();
    }
    QString total() { return child<QLineEdit>(&cashierPage(), "Edit10")->text(); }
    RowSet& rows() { return cashierPage().MemDataset3(); }

    FreshWindows windows;
    ScriptedDialogs dialogs;
    CaptureServer capture;
};

TEST_F(CashierPage, QuerySendsTheMonthAsTwoDigits)
{
    const struct {
        const char* shown;
        const char* sent;
    } cases[] = {{"Septiembre", "09"}, {"Octubre", "10"}, {"Enero", "01"}, {"Setiembre", "00"}, {"marzo", "00"}};
    for (const auto& k : cases) {
        query("negativo", QString::fromUtf8(k.shown), u"2024"_s);
        EXPECT_TRUE(capture.lastRequest().endsWith("\r\n\r\nmes=" + QByteArray(k.sent) + "&gestion=2024"))
            << k.shown << ": " << capture.lastRequest().toStdString();
    }
    // Enter on a typed month adds no entry to the list
    auto* combo = child<QComboBox>(&FormConsultaCaja(), "ComboBox1");
    combo->setCurrentText(u"Setiembre"_s);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(combo->count(), 12);
    EXPECT_EQ(FormConsultaCaja().mesSeleccionado(), u"00"_s);

    // the year is required and opening the window empties it; the month stays
    combo->setCurrentIndex(4);
    FormConsultaCaja().setResult(QDialog::Rejected);
    const auto before = capture.requests().size();
    dialogs.modalScripts.push_back([](QDialog* w) {
        EXPECT_TRUE(child<QLineEdit>(w, "Edit2")->text().isEmpty());
        child<QPushButton>(w, "SpeedButton1")->click();
        return w->result();
    });
    child<QToolButton>(&cashierPage(), "ToolButton10")->click();
    EXPECT_EQ(dialogs.messages().last(), u"Por favor introduzca datos de gestión"_s);
    EXPECT_EQ(capture.requests().size(), before);
    EXPECT_EQ(FormConsultaCaja().mesSeleccionado(), u"05"_s);
    EXPECT_EQ(FormConsultaCaja().result(), QDialog::Rejected);
}

// Enter in the year box does what "Aceptar" does: the query, or the message for no year.
TEST_F(CashierPage, EnterInTheYearQueries)
{
    auto* year = child<QLineEdit>(&FormConsultaCaja(), "Edit2");
    child<QComboBox>(&FormConsultaCaja(), "ComboBox1")->setCurrentText(u"Abril"_s);
    year->clear();
    QTest::keyClick(year, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages(), QStringList{u"Por favor introduzca datos de gestión"_s});
    EXPECT_TRUE(capture.requests().empty());

    capture.reply(CaptureServer::response("200 OK", "negativo"));
    year->setText(u"2025"_s);
    QTest::keyClick(year, Qt::Key_Return);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_TRUE(capture.lastRequest().endsWith("\r\n\r\nmes=04&gestion=2025")) << capture.lastRequest().toStdString();
}

TEST_F(CashierPage, OutcomesOfTheQuery)
{
    query(R"([{"ci":"123","nombreCompleto":"ANA","monto":"15000","mes":"03","numeroCheque":"1001","otro":"x"},
              {"ci":"456","nombreCompleto":"LUIS","monto":"2550","mes":"03","numeroCheque":null}])");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(FormConsultaCaja().result(), QDialog::Accepted);
    ASSERT_EQ(rows().rowCount(), 2);
    EXPECT_EQ(total(), u"175.5"_s);
    const int nro = rows().columnIndex(u"nro"), c1 = rows().columnIndex(u"c1"), c2 = rows().columnIndex(u"c2");
    const int ch2 = rows().columnIndex(u"numerocheque2");
    EXPECT_EQ(rows().text(1, nro), u"2"_s);
    EXPECT_EQ(rows().text(0, c1) + rows().text(0, c2) + rows().text(1, c1) + rows().text(1, c2), u"11e11e"_s);
    EXPECT_EQ(rows().text(0, ch2), u"1001"_s);
    EXPECT_EQ(rows().text(1, ch2), QString());

    // refusal, failures: the list and the total stay; a failure keeps the window open
    const struct {
        QByteArray answer;
        const char* message;     // empty: the failure's own text, whatever it is
        bool closes;
    } cases[] = {
        {"negativo", "No se tienen datos de la consulta!!!", true},
        {R"([{"ci":"1","monto":"15"},{"ci":"2","monto":"12.5"}])", "", false},
        {R"([{"ci":"1","monto":"12345678"}])", "", false},   // does not fit the field whole
        // a cheque number or CI too long for its field is refused, never cut into another one
        {R"([{"ci":"1","monto":"15","numeroCheque":"12345"}])", "", false},
        {R"([{"ci":"123456789","monto":"15","numeroCheque":"1"}])", "", false},
        {"<html>error</html>", "", false},
        {"", "", false},
    };
    for (const auto& k : cases) {
        ScriptedDialogs scripted;
        query(k.answer);
        ASSERT_EQ(scripted.messages().size(), 1) << k.answer.toStdString();
        if (*k.message)
            EXPECT_EQ(scripted.messages()[0], QString::fromUtf8(k.message));
        else
            EXPECT_FALSE(scripted.messages()[0].isEmpty());
        EXPECT_EQ(FormConsultaCaja().result() == QDialog::Accepted, k.closes) << k.answer.toStdString();
        EXPECT_EQ(rows().rowCount(), 2) << k.answer.toStdString();
        EXPECT_EQ(total(), u"175.5"_s);
    }

    // an empty array empties the list under a total of 0
    query("[]");
    EXPECT_EQ(rows().rowCount(), 0);
    EXPECT_EQ(total(), u"0"_s);
    EXPECT_EQ(FormConsultaCaja().result(), QDialog::Accepted);

    // negative amounts and grouping
    query(R"([{"monto":"-1045"},{"monto":"-998950"}])");
    EXPECT_EQ(total(), u"-10,000.0"_s);
}

TEST_F(CashierPage, ExportWritesTheFileBytesExactly)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"caja.txt"_s);
    auto* exportButton = child<QToolButton>(&cashierPage(), "ToolButton9");

    // nothing loaded yet
    exportButton->click();
    EXPECT_EQ(dialogs.messages(), QStringList{u"No se tiene datos para procesar!!"_s});

    // names are cut to 30 bytes on whole characters at load, then transformed
    query(R"([{"ci":"1234567","nombreCompleto":"AÑO ÚNICO ÉXITO","monto":"15000","mes":"03","numeroCheque":"1001"},
              {"ci":"7654321","nombreCompleto":"PEREZ PEREZ JUAN CARLOS","monto":"2550","mes":"03","numeroCheque":"1002"},
              {"ci":"1","nombreCompleto":"MARÍA JOSÉ DE LA PEÑA ÁLVAREZ","monto":"1","mes":"03","numeroCheque":""},
              {"ci":"2","nombreCompleto":"ABCDEFGHIJKLMNOPQRSTUVWXYZABCÑ","monto":"2","mes":"03"}])");
    ASSERT_EQ(rows().rowCount(), 4);
    writeAll(target, QByteArray(4096, 'x'));   // an older, longer file is replaced whole
    dialogs.saveFileAnswers.push_back(target);
    exportButton->click();
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
    const QByteArray expected =
        "1234567|ANO UNICO EXITO |15000|1|1e|03|1001|1001|\n"
        "7654321|PEREZ PEREZ JUAN CARLOS|2550|1|1e|03|1002|1002|\n"
        "1|MARIA JOSE DE LA PENA ALVA |1|1|1e|03|||\n"
        "2|ABCDEFGHIJKLMNOPQRSTUVWXYZABC|2|1|1e|03|||\n";
    EXPECT_EQ(readAll(target), expected);
    EXPECT_FALSE(readAll(target).contains('\r'));
    EXPECT_FALSE(readAll(target).startsWith("\xEF\xBB\xBF"));

    // cancelling the save dialog writes nothing
    writeAll(target, "old");
    exportButton->click();
    EXPECT_EQ(readAll(target), "old");

    // a write that fails midway leaves the old file whole and reaches the error handler
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        dialogs.saveFileAnswers.push_back(target);
        exportButton->click();
        setrlimit(RLIMIT_FSIZE, &saved);
        ASSERT_EQ(dialogs.errors().size(), 1);
        EXPECT_TRUE(dialogs.errors()[0].contains(target)) << dialogs.errors()[0].toStdString();
        EXPECT_EQ(readAll(target), "old");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"caja.txt"_s});
    }

    // a field that would shift the fields or forge a line: one message, no file
    for (const char* bad : {"A|B", "A\\nB", "A\\rB"}) {
        ScriptedDialogs scripted;
        query(QByteArray(R"([{"ci":"1","nombreCompleto":")") + bad + R"(","monto":"1"}])");
        ASSERT_EQ(rows().rowCount(), 1);
        scripted.saveFileAnswers.push_back(target);
        exportButton->click();
        EXPECT_EQ(scripted.messages().size(), 1) << bad;
        EXPECT_EQ(scripted.texts(ScriptedDialogs::Shown::SaveFile).size(), 0) << bad;
        EXPECT_EQ(readAll(target), "old") << bad;
    }
}

TEST(CashierAgainstService, AMonthOfTheTestDataLoadsWithItsTotal)
{
    ServiceSession service(u"cajero"_s);
    ScriptedDialogs dialogs;
    child<QComboBox>(&FormConsultaCaja(), "ComboBox1")->setCurrentIndex(2);   // Marzo
    child<QLineEdit>(&FormConsultaCaja(), "Edit2")->setText(u"2024"_s);
    FormConsultaCaja().SpeedButton1Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const RowSet& rows = cashierPage().MemDataset3();
    ASSERT_GT(rows.rowCount(), 0);
    qint64 sum = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        sum += *rows.integer(r, rows.columnIndex(u"monto"));
        EXPECT_EQ(rows.text(r, rows.columnIndex(u"nro")), QString::number(r + 1));
        EXPECT_EQ(rows.text(r, rows.columnIndex(u"mes")), u"03"_s);
        EXPECT_EQ(rows.text(r, rows.columnIndex(u"numerocheque2")), rows.text(r, rows.columnIndex(u"numeroCheque")));
    }
    EXPECT_EQ(child<QLineEdit>(&cashierPage(), "Edit10")->text(), cashierTotalText(sum));

    // a month without payments
    child<QLineEdit>(&FormConsultaCaja(), "Edit2")->setText(u"1999"_s);
    FormConsultaCaja().SpeedButton1Click();
    EXPECT_EQ(dialogs.messages(), QStringList{u"No se tienen datos de la consulta!!!"_s});
}

TEST(CashierProfile, CajaOpensPageSixWithTheUserNameAndNoRequest)
{
    loginState() = LoginState{};
    FreshWindows windows;
    ScriptedDialogs dialogs;
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    TFormLogout window;
    capture.reply(CaptureServer::response("200 OK", R"([{"perfil":"CAJA","idUsuario":"4"}])"));
    child<QLineEdit>(&window, "Edit1")->setText(u"cajero"_s);
    child<QLineEdit>(&window, "Edit2")->setText(u"x"_s);
    window.SpeedButton1Click();
    ASSERT_EQ(window.currentPageName(), u"TabSheetRoles"_s);
    window.SpeedButton5Click();
    EXPECT_EQ(window.currentPageName(), u"TabSheetPagoCajaCentral"_s);
    EXPECT_EQ(window.windowTitle(), u"cajero"_s);
    EXPECT_EQ(capture.requests().size(), 1u);   // the login only
    EXPECT_TRUE(dialogs.log.empty());
    // its place among the pages: after 5, before 7
    QStackedWidget* pages = window.PageControl1();
    const int at = pages->indexOf(window.page(u"TabSheetPagoCajaCentral"_s));
    const int before = pages->indexOf(window.page(u"TabSheetCambiarContrasena"_s));
    const int after = pages->indexOf(window.page(u"TabSheetGestionador"_s));
    EXPECT_EQ(at, before + 1);
    EXPECT_EQ(after, at + 1);
}

}  // namespace
