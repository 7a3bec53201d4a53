// The document viewer window against a loopback document area: which names it fetches,
// the request it sends, where the file goes, and its two messages.
#include "backend/Settings.h"
#include "viewer/TFormProceso.h"
#include "backend/Transport.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "client/backend/WireRequest.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// The server's answer body in the success cases; saved files are compared to it byte for byte.
const QByteArray pdf = "%PDF-1.4\n% documento de prueba\n%%EOF\n";

// A file that cannot be opened reads as "<missing>", so a comparison against expected content
// fails visibly instead of matching empty bytes.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE inside a void helper only leaves the helper on failure; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Each test gets its own scripted dialogs, loopback capture server and temporary work folder, all
// destroyed when the test ends.
class FormProcesoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTransport();
        // Points the shared settings at this test's server and folder, so every fetch reaches the
        // capture server and files land in the temporary folder.
        settings().serverBaseUrl = server.baseUrl();
        // The trailing slash makes the folder usable as a prefix; the tests expect saved files
        // directly inside it, as work.filePath("doc.pdf").
        settings().workFolder = work.path() + u'/';
    }

    // Shows the window the way a caller does and lets it run; returns its result code.
    int show(const QString& documento)
    {
        // The script runs the window's real exec, so the window's own loop runs until it closes
        // itself; exec's code is what the script returns.
        dialogs.modalScripts.push_back([](QDialog* d) { return d->exec(); });
        showStoredDocument(documento);
        // The code is read back from the window FormProceso() returns, after showStoredDocument
        // has finished with it.
        return FormProceso().result();
    }

    ScriptedDialogs dialogs;
    CaptureServer server;
    QTemporaryDir work;
};

} // namespace

TEST_F(FormProcesoTest, HasItsCaptionAndLabel)
{
    TFormProceso& f = FormProceso();
    EXPECT_EQ(f.objectName(), u"FormProceso"_s);
    EXPECT_EQ(f.windowTitle(), u"Iniciando apertura de archivo.........."_s);
    EXPECT_EQ(f.findChild<QLabel*>(u"Label1"_s)->text(), u"Proceso  iniciado"_s);
}

TEST_F(FormProcesoTest, RefusedNamesCloseAtOnceWithoutFetching)
{
    // Refused names: parent steps with either separator, absolute and drive-prefixed paths,
    // another extension, ".pdf" not at the end, and the empty name.
    for (const QString& name : {u"../x.pdf"_s, u"sub/../../x.pdf"_s, u"a\\..\\x.pdf"_s,
                                u"/tmp/x.pdf"_s, u"C:x.pdf"_s, u"x.txt"_s, u"x.pdf.exe"_s,
                                QString()}) {
        EXPECT_EQ(show(name), QDialog::Rejected) << name.toStdString();
        EXPECT_FALSE(FormProceso().isVisible());
    }
    // Checked once after the loop, so none of the eight names may have caused a request, a message
    // or an opened document.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dialogs.openedDocuments().isEmpty());
}

TEST_F(FormProcesoTest, FetchesWithAnEmptyPostSavesOverTheOldCopyAndOpensIt)
{
    // An upper-case extension is still accepted.
    const QString target = work.filePath(u"00123_Carpeta.PDF"_s);
    // An older copy exists first, so the check below proves it is replaced by the server's bytes.
    writeFile(target, "copia anterior");
    server.reply(CaptureServer::response("200 OK", pdf));

    EXPECT_EQ(show(u"00123_Carpeta.PDF"_s), QDialog::Accepted);
    EXPECT_EQ(readFile(target), pdf);
    EXPECT_EQ(dialogs.openedDocuments(), QStringList{target});
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(FormProceso().Documento, u"00123_Carpeta.PDF"_s);

    const WireRequest r = WireRequest::parse(server.lastRequest());
    // The name goes straight into the path after /folders/, with no body: the next lines expect
    // Content-Length 0.
    EXPECT_EQ(r.requestLine, "POST /folders/00123_Carpeta.PDF HTTP/1.1");
    EXPECT_EQ(r.headers["user-agent"],
              "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/83.0.4103.97 Safari/537.36");
    EXPECT_EQ(r.headers["content-length"], "0");
    EXPECT_TRUE(r.body.isEmpty());
    // Only files beside the document, no leftovers of the write.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{u"00123_Carpeta.PDF"_s});
}

TEST_F(FormProcesoTest, FollowsRedirectsAsPost)
{
    // Replies are served in queue order: two redirects, then the document.
    server.reply(CaptureServer::response("302 Found", {}, "Location: /almacen/1.pdf\r\n"));
    server.reply(CaptureServer::response("301 Moved Permanently", {}, "Location: /almacen/2.pdf\r\n"));
    server.reply(CaptureServer::response("200 OK", pdf));

    EXPECT_EQ(show(u"doc.pdf"_s), QDialog::Accepted);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The first request is not checked here; the redirected ones must stay POST and follow each
    // Location path.
    EXPECT_EQ(WireRequest::parse(requests[1]).requestLine, "POST /almacen/1.pdf HTTP/1.1");
    EXPECT_EQ(WireRequest::parse(requests[2]).requestLine, "POST /almacen/2.pdf HTTP/1.1");
    // The file keeps the asked name, not the redirect target's.
    EXPECT_EQ(readFile(work.filePath(u"doc.pdf"_s)), pdf);
}

TEST_F(FormProcesoTest, OnlyStatuses200301And400AreDocuments)
{
    struct Case {
        QByteArray status;
        QString message;   // empty: the body is saved and opened
    };
    // A final 301 without a Location and a 400 count as documents like 200; any other status gives
    // the message with its code, e.g. 404.
    const Case cases[] = {
        {"200 OK", {}},
        {"301 Moved Permanently", {}},          // a final 301 without a place to go
        {"400 Bad Request", {}},
        {"404 Not Found", u"Unexpected response status code: 404"_s},
        {"500 Internal Server Error", u"Unexpected response status code: 500"_s},
    };
    for (const Case& c : cases) {
        dialogs.log.clear();
        // Removing the file first lets the existence check at the end see only this case's
        // outcome.
        QFile::remove(work.filePath(u"doc.pdf"_s));
        server.reply(CaptureServer::response(c.status, pdf));
        // The result code is not checked; in every case the window must be hidden afterwards.
        show(u"doc.pdf"_s);
        EXPECT_FALSE(FormProceso().isVisible());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << c.status.toStdString();
            EXPECT_EQ(dialogs.openedDocuments().size(), 1) << c.status.toStdString();
        } else {
            EXPECT_EQ(dialogs.messages(), QStringList{c.message});
            EXPECT_TRUE(dialogs.openedDocuments().isEmpty());
            EXPECT_FALSE(QFile::exists(work.filePath(u"doc.pdf"_s)));
        }
    }
}

TEST_F(FormProcesoTest, AFileThatCannotBeWrittenGivesTheOpenFileMessage)
{
    // A folder that does not exist beside the program, and a name taken by a folder.
    QDir(work.path()).mkdir(u"ocupado.pdf"_s);
    // "falta/doc.pdf" points into a subfolder that does not exist; "ocupado.pdf" is the directory
    // made above.
    for (const QString& name : {u"falta/doc.pdf"_s, u"ocupado.pdf"_s}) {
        dialogs.log.clear();
        server.reply(CaptureServer::response("200 OK", pdf));
        EXPECT_EQ(show(name), QDialog::Rejected);
        EXPECT_EQ(dialogs.messages(), QStringList{u"El archivo ya esta abierto!!!!"_s});
        EXPECT_TRUE(dialogs.openedDocuments().isEmpty());
    }
    // The failed write must not remove the directory that holds the name.
    EXPECT_TRUE(QFileInfo(work.filePath(u"ocupado.pdf"_s)).isDir());
}

TEST_F(FormProcesoTest, AWriteThatFailsHalfwayLeavesTheOpenCopyUntouched)
{
    // The disk fills up in the middle of the new copy (a file size limit stands in for
    // it); the copy the viewer holds must stay as it was.
    const QString target = work.filePath(u"doc.pdf"_s);
    writeFile(target, "copia abierta en el visor");
    // 256 KiB, four times the 64 KiB limit set below, so the write fails partway.
    server.reply(CaptureServer::response("200 OK", QByteArray(256 * 1024, 'p')));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old one can be restored.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    show(u"doc.pdf"_s);
    // Restored straight after the call, so the checks and later tests write normally.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(dialogs.messages(), QStringList{u"El archivo ya esta abierto!!!!"_s});
    EXPECT_EQ(readFile(target), "copia abierta en el visor");
    // No temporary file remains beside the document.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{u"doc.pdf"_s});
}

TEST_F(FormProcesoTest, NoConnectionGoesToTheGeneralHandlerAndTheWindowStaysOpen)
{
    // A port nothing listens on, so the connection is refused.
    settings().serverBaseUrl = u"http://127.0.0.1:%1"_s.arg(CaptureServer::closedPort());

    bool openWhenReported = false;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        // The user closes the window once the error has been shown.
        QTimer poll;
        // Polls every 10 ms until the general handler has recorded an error, then closes the
        // window as the user would.
        QObject::connect(&poll, &QTimer::timeout, d, [&] {
            if (!dialogs.errors().isEmpty()) {
                // Taken when the error is seen, proving the window was still open while it was
                // reported.
                openWhenReported = d->isVisible();
                d->reject();
            }
        });
        // The timer lives in the lambda until exec returns, which happens only after the reject
        // above.
        poll.start(10);
        return d->exec();
    });
    showStoredDocument(u"doc.pdf"_s);

    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].startsWith(u"No se pudo conectar con el servidor (127.0.0.1:"_s)) << dialogs.errors()[0].toStdString();
    EXPECT_TRUE(dialogs.errors()[0].endsWith(u"Press Abort to kill the program."_s));
    EXPECT_TRUE(openWhenReported);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dialogs.openedDocuments().isEmpty());
}
