// The registrar's digitization report: its request, its golden layout over three rows, and
// the rows it keeps when a later request loads nothing.

#include "backend/Settings.h"
#include "backend/Transport.h"
#include "folders/TFormImprimirDetalleDigitalizacion.h"
#include "folders/TFormParametroImpresionDigitalizacion.h"
#include "report/Document.h"
#include "report/Painter.h"
#include "support/CaptureServer.h"
#include "support/ReportChecks.h"
#include "support/ScriptedDialogs.h"
#include "support/Widgets.h"
#include "ui/DatePicker.h"
#include "ui/LoginState.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the registrar's digitization report window against a capture server that records each
// request and replies from a queue. It checks the default dates, the form body sent and the range
// shown in the preview header. It compares the prepared document with a golden layout, then writes
// it to PDF and inspects the file with pdfinfo, pdftotext, pdftoppm and zbarimg. The fixed print
// time passed to prepare keeps the golden comparison independent of the clock. Last, it checks
// that later requests which load nothing leave the earlier rows out of the preview.
const QDateTime printedAt(QDate(2024, 4, 30), QTime(9, 15, 0));

// Three rows, all by reg10: two REGISTRADO and one VERIFICADO, each with its own faculty, date and
// time.
const QByteArray kThree =
    R"([{"codigoKem":"202400001","nombreEstudiante":"ANA PEREZ ROJAS","estado":"REGISTRADO","idUsuario":"reg10",)"
    R"("nombreFacultad":"FACULTAD DE INGENIERIA","fechaRegistrado":"2024-03-01","horaRegistrado":"08:10:00"},)"
    R"({"codigoKem":"202400002","nombreEstudiante":"LUIS QUISPE","estado":"VERIFICADO","idUsuario":"reg10",)"
    R"("nombreFacultad":"FACULTAD DE MEDICINA","fechaRegistrado":"2024-03-02","horaRegistrado":"09:20:00"},)"
    R"({"codigoKem":"202400003","nombreEstudiante":"SONIA PAZ","estado":"REGISTRADO","idUsuario":"reg10",)"
    R"("nombreFacultad":"FACULTAD DE CIENCIAS ECONOMICAS","fechaRegistrado":"2024-03-03","horaRegistrado":"10:30:00"}])";

TEST(DigitizationReport, RequestLayoutAndKeptRows)
{
    ScriptedDialogs dialogs;
    FreshWindows windows;
    CaptureServer capture;
    initTransport();
    // Sends every request from the report window to the capture server.
    settings().serverBaseUrl = capture.baseUrl();
    // The user name is sent as idUsuario.
    loginState().Usuario = u"reg10"_s;

    TFormParametroImpresionDigitalizacion& window = FormParametroImpresionDigitalizacion();
    auto* inicio = child<DatePicker>(&window, "DateTimePicker1");
    auto* fin = child<DatePicker>(&window, "DateTimePicker2");
    // Both pickers start on 2022-08-03 before the test changes them.
    EXPECT_EQ(inicio->date(), QDate(2022, 8, 3));
    EXPECT_EQ(fin->date(), QDate(2022, 8, 3));
    // An end before the start is sent as chosen.
    inicio->setDate(QDate(2024, 3, 31));
    fin->setDate(QDate(2024, 3, 1));
    // The reply is queued before the click that sends the request.
    capture.reply(CaptureServer::response("200 OK", kThree));
    window.SpeedButton1Click();
    const QByteArray request = capture.lastRequest();
    // The body is everything after the blank line that ends the headers: the dates in yyyy-MM-dd
    // form, the start still after the end.
    EXPECT_EQ(request.mid(request.indexOf("\r\n\r\n") + 4),
              "idUsuario=reg10&fechaInicio=2024-03-31&fechaFin=2024-03-01");
    ASSERT_EQ(dialogs.previews.size(), 1u);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // the header says which range the list covers, as it was asked for
    EXPECT_TRUE(report::pageTexts(dialogs.previews[0].pages.at(0)).contains(u"Desde 31/03/2024 hasta 01/03/2024"_s));
    // Prepared again with the fixed time, so the result can be compared with the golden file
    // "folders"/"digitalizacion".
    const report::Document doc = FormImprimirDetalleDigitalizacion().prepare(printedAt);
    expectGolden(doc, "folders", "digitalizacion");

    // The PDF: letter paper, the texts, and the header's bar code readable.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"r.pdf"_s);
    QString error;
    // writePdf fills error when it fails, and the message is printed with the failure.
    ASSERT_TRUE(report::writePdf(doc, pdf, &error)) << error.toStdString();
    // 612 x 792 points is letter paper: 8.5 in x 72 = 612 and 11 in x 72 = 792.
    EXPECT_TRUE(runTool(u"pdfinfo"_s, {pdf}).contains(u"612 x 792 pts"_s));
    const QString text = runTool(u"pdftotext"_s, {pdf, u"-"_s});
    for (const QString& wanted : {u"Detalle de documentos digitalizados"_s, u"Usuario:"_s, u"reg10"_s,
                                  u"VERIFICADO"_s, u"SONIA PAZ"_s, u"10:30:00"_s})
        EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString();
    // Rasterizes only page 1 at 200 dpi into PNG files whose names start with "p" in the temporary
    // folder.
    runTool(u"pdftoppm"_s, {u"-r"_s, u"200"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s, pdf, dir.filePath(u"p"_s)});
    const QStringList pngs = QDir(dir.path()).entryList({u"p*.png"_s});
    ASSERT_FALSE(pngs.isEmpty());
    // With -q, zbarimg prints only "type:data" for each code it decodes, and the trimmed line is
    // compared.
    EXPECT_EQ(runTool(u"zbarimg"_s, {u"-q"_s, dir.filePath(pngs.first())}).trimmed(), u"CODE-128:Velunda2022"_s);

    // After "negativo" and after a failure the preview opens over no rows: never the rows
    // of the earlier request.
    capture.reply(CaptureServer::response("200 OK", "negativo"));
    window.SpeedButton1Click();
    capture.reply(CaptureServer::response("200 OK", "<html>"));
    window.SpeedButton1Click();
    ASSERT_EQ(dialogs.previews.size(), 3u);
    // Across both requests exactly one message box is shown.
    EXPECT_EQ(dialogs.messages().size(), 1);
    // Previews 1 and 2 are the ones opened after those two requests; neither may name a student
    // from the three-row answer.
    for (size_t i : {1u, 2u}) {
        const QString shown = report::dumpDocument(dialogs.previews[i]);
        for (const QString& name : {u"ANA PEREZ ROJAS"_s, u"LUIS QUISPE"_s, u"SONIA PAZ"_s})
            EXPECT_FALSE(shown.contains(name)) << i << " " << name.toStdString();
    }
    // The chosen start date survives both requests.
    EXPECT_EQ(inicio->date(), QDate(2024, 3, 31));
    // Resets the login state so reg10 does not carry into later tests.
    loginState() = LoginState{};
}

} // namespace
