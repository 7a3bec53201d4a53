// Printing a report through a real print system: a CUPS scheduler of the test's own (its
// configuration, spool and socket in a temporary folder, no network port) with a PDF printer
// queue whose device is a file. What the queue printed must hold the same pages and texts as
// the exported PDF, every text within 1 mm of its exported place, on the paper the report was
// laid out for.
#include "cashier/TFormImprimirCheque.h"
#include "payroll/EstadisticaFacultadDias.h"
#include "payroll/TFormDetalleTotalPlanilla.h"
#include "report/Painter.h"
#include "report/PreviewDialog.h"
#include "support/ScriptedDialogs.h"
#include "support/Widgets.h"
#include "ui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kQueue = u"VelundaPdf"_s;
const QString kPpd = u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s;

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

// A scheduler of our own, stopped with the test. Run by root it hands its filters to the
// user "lp", so its folders are opened to others; run by anyone else everything runs as that
// user.
class PrivateCups {
public:
    PrivateCups()
    {
        const QString root = dir_.path();
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "out"})
            QDir(root).mkdir(QString::fromLatin1(sub));
        if (geteuid() == 0) {
            QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
            for (const char* open : {"tmp", "out"})
                run(u"chmod"_s, {u"1777"_s, QDir(root).filePath(QString::fromLatin1(open))});
        }
        socket_ = QDir(root).filePath(u"cups.sock"_s);
        write(u"cupsd.conf"_s, u"Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"_s
                                   .arg(socket_));
        QString files;
        for (const auto& [key, sub] : {std::pair{"RequestRoot", "spool"}, {"TempDir", "tmp"}, {"CacheDir", "cache"},
                                       {"StateDir", "state"}, {"ErrorLog", "log/error_log"},
                                       {"AccessLog", "log/access_log"}, {"PageLog", "log/page_log"}})
            files += u"%1 %2\n"_s.arg(QString::fromLatin1(key), QDir(root).filePath(QString::fromLatin1(sub)));
        write(u"cups-files.conf"_s, u"ServerRoot %1\n%2FileDevice Yes\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"_s
                                        .arg(root, files));
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(u"/usr/sbin/cupsd"_s, {u"-f"_s, u"-c"_s, QDir(root).filePath(u"cupsd.conf"_s), u"-s"_s,
                                             QDir(root).filePath(u"cups-files.conf"_s)});
        cupsd_.waitForStarted();
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        QElapsedTimer waited;
        waited.start();
        while (!ready() && waited.elapsed() < 20000 && cupsd_.state() == QProcess::Running)
            QThread::msleep(100);
    }

    ~PrivateCups()
    {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000)) {
            cupsd_.kill();
            cupsd_.waitForFinished();
        }
    }

    bool ready() { return run(u"lpstat"_s, {u"-r"_s}).contains(u"scheduler is running"_s); }
    QString errorLog() const
    {
        QFile f(QDir(dir_.path()).filePath(u"log/error_log"_s));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    QString output() const { return QDir(dir_.path()).filePath(u"out/printed.pdf"_s); }

    // The PDF printer's queue with its driver's papers and margins (A4 by default), taking
    // the job as PDF: the scheduler's PDF filter lays the job's pages on the paper (where a
    // scaling or a shift would happen) and the file device receives its output, each job
    // replacing the last. A job the filters fail is dropped, not left stopping the queue.
    int addQueue()
    {
        QFile driver(kPpd);
        if (!driver.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no " << kPpd.toStdString() << " (scripts/install-deps installs it)";
            return -1;
        }
        const QString ppd = QDir(dir_.path()).filePath(u"pdf-printer.ppd"_s);
        write(u"pdf-printer.ppd"_s, QString::fromLatin1(driver.readAll())
                                         .replace(u"*% cupsFilter:"_s,
                                                  u"*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
                                                  "*% cupsFilter:"_s));
        int code = -1;
        const QString said = run(u"lpadmin"_s, {u"-p"_s, kQueue, u"-E"_s, u"-v"_s, u"file://"_s + output(), u"-P"_s,
                                               ppd, u"-o"_s, u"printer-error-policy=abort-job"_s},
                                 &code);
        if (code != 0)
            ADD_FAILURE() << said.toStdString();
        run(u"lpadmin"_s, {u"-d"_s, kQueue});
        return code;
    }

    int completedJobs() { return jobs(u"completed"_s); }
    // Every job the queue was given, finished or not.
    int allJobs() { return jobs(u"all"_s); }

    // Waits until the queue has finished count jobs in all and none is pending.
    bool waitForJobs(int count)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 90000) {
            if (completedJobs() >= count && run(u"lpstat"_s, {u"-o"_s, kQueue}).trimmed().isEmpty())
                return true;
            QThread::msleep(200);
        }
        return false;
    }

private:
    int jobs(const QString& which)
    {
        return int(run(u"lpstat"_s, {u"-W"_s, which, u"-o"_s, kQueue}).count(u'\n'));
    }

    void write(const QString& name, const QString& text)
    {
        QFile f(QDir(dir_.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QTemporaryDir dir_{QDir::temp().filePath(u"velunda-cups-XXXXXX"_s)};
    QString socket_;
    QProcess cupsd_;
};

// A word as pdftotext -bbox places it, in points from the page's top left corner.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

struct PdfPage {
    double width = 0, height = 0;
    std::vector<Word> words;
};

std::vector<PdfPage> readPdf(const QString& pdf)
{
    QTemporaryDir dir;
    const QString html = dir.filePath(u"words.html"_s);
    run(u"pdftotext"_s, {u"-bbox"_s, pdf, html});
    QFile f(html);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression element(
        uR"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    std::vector<PdfPage> pages;
    for (auto it = element.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty())
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        else if (!pages.empty())
            pages.back().words.push_back({m.captured(7), m.captured(3).toDouble(), m.captured(4).toDouble(),
                                          m.captured(5).toDouble(), m.captured(6).toDouble()});
    }
    return pages;
}

constexpr double kMillimetre = 72 / 25.4;

// Page by page: the same paper, the same words in the same order, each word's box within
// 1 mm of its place in the exported file.
void expectPrintedLikeExported(const std::vector<PdfPage>& printed, const std::vector<PdfPage>& exported,
                               QSizeF paperPoints)
{
    ASSERT_EQ(printed.size(), exported.size());
    for (size_t p = 0; p < printed.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_NEAR(printed[p].width, paperPoints.width(), 1);
        EXPECT_NEAR(printed[p].height, paperPoints.height(), 1);
        const auto& got = printed[p].words;
        const auto& want = exported[p].words;
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(got.size(), want.size());
        for (size_t w = 0; w < got.size(); ++w) {
            SCOPED_TRACE(want[w].text.toStdString());
            EXPECT_EQ(got[w].text, want[w].text);
            EXPECT_NEAR(got[w].xMin, want[w].xMin, kMillimetre);
            EXPECT_NEAR(got[w].yMin, want[w].yMin, kMillimetre);
            EXPECT_NEAR(got[w].xMax, want[w].xMax, kMillimetre);
            EXPECT_NEAR(got[w].yMax, want[w].yMax, kMillimetre);
        }
    }
}

const QDateTime printedAt(QDate(2024, 4, 30), QTime(10, 15, 0));

// Replaces the rows: the first line names the fields, each further line is a row.
void fill(RowSet& rows, const std::vector<QStringList>& table)
{
    rows.clear();
    for (size_t r = 1; r < table.size(); ++r) {
        rows.append();
        for (int c = 0; c < table[0].size(); ++c)
            rows.setText(table[0][c], table[r][c]);
        rows.post();
    }
}

report::Document chequeRun()
{
    TFormImprimirCheque form;
    fill(form.MemDataset1, {{u"mes"_s, u"monto"_s, u"nombreCompleto"_s, u"ci"_s, u"facultad"_s, u"numeroCheque"_s},
                            {u"9"_s, u"1500"_s, u"ANA PEREZ"_s, u"6000001"_s, u"FACULTAD DE INGENIERIA"_s, u"0101"_s},
                            {u"9"_s, u"115"_s, u"LUIS ROJAS"_s, u"6000002"_s, u"FACULTAD DE INGENIERIA"_s, u"0102"_s},
                            {u"9"_s, u"2000"_s, u"EVA QUISPE"_s, u"6000003"_s, u"FACULTAD DE MEDICINA"_s, u"0103"_s},
                            {u"9"_s, u"820"_s, u"JUAN MAMANI CONDORI"_s, u"6000004"_s, u"FACULTAD DE MEDICINA"_s, u"0104"_s}});
    return form.prepare(printedAt);
}

report::Document payrollTotal()
{
    TFormDetalleTotalPlanilla& form = FormDetalleTotalPlanilla();
    fill(form.MemDataset1,
         {{u"mes"_s, u"nombreCompleto"_s, u"ci"_s, u"dias"_s, u"monto"_s, u"recibo"_s, u"facultad"_s},
          {u"9"_s, u"ANA PEREZ"_s, u"6000001"_s, u"20"_s, u"1500"_s, u"100001"_s, u"FACULTAD DE INGENIERIA"_s},
          {u"9"_s, u"LUIS ROJAS"_s, u"6000002"_s, u"3"_s, u"115"_s, u"100002"_s, u"FACULTAD DE INGENIERIA"_s},
          {u"9"_s, u"EVA QUISPE"_s, u"6000003"_s, u"22"_s, u"2000"_s, u"100003"_s, u"FACULTAD DE MEDICINA"_s}});
    return form.prepare(printedAt);
}

report::Document facultyDays()
{
    EstadisticaFacultadDiasReport& stats = estadisticaFacultadDiasReport();
    fill(stats.MemDatasetEstadisticaFacultadDias, {{u"facultad"_s, u"dias"_s, u"cantidad"_s, u"mes"_s},
                                                   {u"FACULTAD DE INGENIERIA"_s, u"20"_s, u"1200"_s, u"12"_s},
                                                   {u"FACULTAD DE MEDICINA"_s, u"22"_s, u"34"_s, u"12"_s}});
    return stats.prepare(printedAt);
}

class PrintThroughCups : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cups = new PrivateCups;
        ASSERT_TRUE(cups->ready()) << cups->errorLog().toStdString();
        ASSERT_EQ(cups->addQueue(), 0);
    }
    static void TearDownTestSuite()
    {
        delete cups;
        cups = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(cups, nullptr);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Prints through the preview and returns the pages the queue wrote, as PDF.
    std::vector<PdfPage> printedPages(report::PreviewDialog& preview)
    {
        const int before = cups->completedJobs();
        child<QAbstractButton>(&preview, "print")->click();
        EXPECT_TRUE(cups->waitForJobs(before + 1)) << cups->errorLog().toStdString();
        return readPdf(cups->output());
    }

    std::vector<PdfPage> exportedPages(report::PreviewDialog& preview)
    {
        const QString pdf = dir.filePath(u"exported.pdf"_s);
        EXPECT_TRUE(preview.exportPdf(pdf));
        return readPdf(pdf);
    }

    static PrivateCups* cups;
    QTemporaryDir dir;
    FreshWindows windows;
};

PrivateCups* PrintThroughCups::cups = nullptr;

struct Case {
    const char* name;
    report::Document (*document)();
    QSizeF paperPoints;
    int pages;
};

// The print dialog's answer picks the queue and, as a dialog or driver may, a paper and
// margins of its own: the report still prints on its own sheet, unscaled and unshifted.
TEST_F(PrintThroughCups, ReportsPrintWhereTheExportPutsThem)
{
    ScriptedDialogs scripted;
    for (const Case& c : {Case{"cheques", chequeRun, {612, 792}, 2}, Case{"payroll total", payrollTotal, {612, 792}, 2},
                          Case{"faculty and days", facultyDays, {595.3, 841.9}, 1}}) {
        SCOPED_TRACE(c.name);
        const report::Document document = c.document();
        ASSERT_EQ(int(document.pages.size()), c.pages);
        report::PreviewDialog preview(document, QString::fromUtf8(c.name));
        preview.setPrinterChooser([&](QPrinter& printer, int pageCount) {
            EXPECT_EQ(pageCount, c.pages);
            return scripted.choosePrinter(printer, pageCount);
        });
        scripted.printScripts.push_back([](QPrinter& printer) {
            printer.setPrinterName(kQueue);
            printer.setFullPage(false);
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                              QMarginsF(15, 20, 15, 20), QPageLayout::Millimeter));
            return true;
        });
        expectPrintedLikeExported(printedPages(preview), exportedPages(preview), c.paperPoints);
        EXPECT_EQ(scripted.texts(ScriptedDialogs::Shown::Print).last(), QString::fromUtf8(c.name));
    }
}

// The program's own print dialog, accepted as it opens (the queue is the default printer, its
// default paper A4): the Letter cheques still print on Letter where the export puts them.
// Cancelling it prints nothing.
TEST_F(PrintThroughCups, TheSystemPrintDialogPrintsOnTheReportsPaper)
{
    QtDialogs qtDialogs;
    const report::Document document = chequeRun();
    report::PreviewDialog preview(document, u"Cheques"_s);
    preview.setPrinterChooser([&](QPrinter& printer, int pageCount) { return qtDialogs.choosePrinter(printer, pageCount); });

    // answers the next print dialog that opens
    auto answerDialog = [](bool accept) {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, accept] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                EXPECT_EQ(dialog->printer()->printerName(), kQueue);
                accept ? dialog->accept() : dialog->reject();
                poll->deleteLater();
            }
        });
        poll->start(50);
    };

    answerDialog(false);
    const int before = cups->allJobs();
    child<QAbstractButton>(&preview, "print")->click();
    EXPECT_EQ(cups->allJobs(), before);   // a print job is handed over before the click returns

    answerDialog(true);
    expectPrintedLikeExported(printedPages(preview), exportedPages(preview), {612, 792});
}

}  // namespace
