/*
 * Compares report listings with golden files, and writes a document as a PDF so that poppler and
 * zbar tools can read back its page size, text and bar codes. runTool runs each tool synchronously
 * and keeps only its standard output.
 */
#include "support/ReportChecks.h"

#include "report/Painter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void expectGoldenText(const QString& text, const QString& sourceRelativePath)
{
    const QString golden = qEnvironmentVariable("VELUNDA_SOURCE_DIR") + u'/' + sourceRelativePath;
    // In update mode the file is rewritten first and then read back below, so the comparison
    // passes by construction.
    if (qEnvironmentVariableIsSet("VELUNDA_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

void expectGolden(const report::Document& doc, const char* folder, const char* name)
{
    expectGoldenText(report::dumpDocument(doc), u"tests/client/"_s + QString::fromLatin1(folder) + u'/'
                                                     + QString::fromLatin1(name) + u".golden.txt"_s);
}

QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A tool that is missing or fails to start also makes this wait return false, which fails the
    // test; the output is then empty.
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

PdfFacts pdfFacts(const report::Document& doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"r.pdf"_s);
    QString error;
    EXPECT_TRUE(report::writePdf(doc, pdf, &error)) << error.toStdString();
    PdfFacts f;
    for (const QString& line : runTool(u"pdfinfo"_s, {pdf}).split(u'\n'))
        if (line.startsWith(u"Page size:"))
            f.pageSize = line;
    f.text = runTool(u"pdftotext"_s, {pdf, u"-"_s});
    // Renders page 1 only, at 200 dpi, as PNG files prefixed p in the temporary folder; pdftoppm
    // adds a page number to the name, hence the pattern below.
    runTool(u"pdftoppm"_s, {u"-r"_s, u"200"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s, pdf, dir.filePath(u"p"_s)});
    const QStringList pngs = QDir(dir.path()).entryList({u"p*.png"_s});
    if (!pngs.isEmpty())
        f.barcodes = runTool(u"zbarimg"_s, {u"-q"_s, dir.filePath(pngs.first())});
    return f;
}
