// What PostForm and PostFile put on the wire, checked byte for byte against a loopback
// server that records the raw request.
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "support/CaptureServer.h"
#include "WireRequest.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

class PostFormWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transport is set up before any request, and the base URL, a global setting, is
        // pointed at this test's own capture server, so each test starts from a known server.
        initTransport();
        settings().serverBaseUrl = server.baseUrl();
    }
    CaptureServer server;
};

// Collects the header names into a set, so the comparison ignores the order the headers were sent
// in.
std::set<QByteArray> headerSet(const WireRequest& r)
{
    return {r.headerNames.begin(), r.headerNames.end()};
}

} // namespace

TEST(EncodeFormFields, EncodesNamesAndValuesByteByByte)
{
    struct Case {
        QStringList fields;
        QByteArray body;
    };
    // The expected bodies show the encoding rules. Letters, digits and -.!$'()*, pass unchanged,
    // while underscore and tilde become %5F and %7E. A space becomes %20, not a plus. Only the
    // first '=' splits name from value, so clave=x=y gives clave=x%3Dy. A space in the name is
    // escaped as well. An empty list gives an empty body.
    const Case cases[] = {
        {{u"nombre=José Pérez"_s}, "nombre=Jos%C3%A9%20P%C3%A9rez"},
        {{u"v=a&b=c"_s}, "v=a%26b%3Dc"},
        {{u"usuario=ana_maria~2"_s}, "usuario=ana%5Fmaria%7E2"},
        {{u"contrasena="_s}, "contrasena="},
        {{u"p=-.!$'()*,AZaz09"_s}, "p=-.!$'()*,AZaz09"},
        {{QString::fromLatin1("p= \"#%+/:;<>?@[\\]^`{|}\x7f\t")},
         "p=%20%22%23%25%2B%2F%3A%3B%3C%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7F%09"},
        {{u"un nombre=1"_s}, "un%20nombre=1"},
        {{u"idUsuario=7"_s, u"usuario=ana"_s, u"clave=x=y"_s},
         "idUsuario=7&usuario=ana&clave=x%3Dy"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeFormFields(c.fields), c.body) << c.fields.join(u'|').toStdString();
}

TEST_F(PostFormWire, SendsOnlyTheContractHeadersWhateverTheBodySize)
{
    // Over 1 MiB libcurl would add "Expect: 100-continue" and wait for it.
    for (const qsizetype size : {qsizetype(0), qsizetype(10), qsizetype(1536 * 1024)}) {
        // The reply is queued before the request that will receive it.
        server.reply(CaptureServer::response("200 OK", "positivo"));
        const QStringList fields =
            size == 0 ? QStringList() : QStringList{u"dato="_s + QString(size, u'x')};
        EXPECT_EQ(PostForm(u"/detalleUsuario.php"_s, fields), "positivo");

        const WireRequest r = WireRequest::parse(server.lastRequest());
        EXPECT_EQ(r.requestLine, "POST /detalleUsuario.php HTTP/1.1");
        EXPECT_EQ(headerSet(r),
                  (std::set<QByteArray>{"host", "content-type", "content-length", "connection"}));
        // The Host value carries both the numeric loopback address and the port of the base URL.
        EXPECT_EQ(r.headers["host"], "127.0.0.1:" + QByteArray::number(server.port()));
        EXPECT_EQ(r.headers["content-type"], "application/x-www-form-urlencoded");
        EXPECT_EQ(r.headers["connection"], "close");
        EXPECT_EQ(r.headers["content-length"], QByteArray::number(r.body.size()));
        EXPECT_EQ(r.body, EncodeFormFields(fields));
    }
}

TEST_F(PostFormWire, BodyIsTheAnswerWhateverTheStatusAndRedirectsAreNotFollowed)
{
    server.reply(CaptureServer::response("500 Internal Server Error", "<b>Fatal error</b>\n"));
    // A 500 status raises nothing; its body comes back as the answer, byte for byte.
    EXPECT_EQ(PostForm(u"/cargarPlanilla.php"_s, {}), "<b>Fatal error</b>\n");

    server.reply(CaptureServer::response("302 Found", "movido",
                                         "Location: /otro.php\r\n"));
    EXPECT_EQ(PostForm(u"/cargarPlanilla.php"_s, {u"a=1"_s}), "movido");
    // Two requests in all prove that the 302's Location was not fetched after the second post.
    EXPECT_EQ(server.requests().size(), 2u);
}

// A worker reads what went wrong in Spanish, with the server it tried.
TEST_F(PostFormWire, TransportFailuresAreTransportErrorsToldInSpanishNamingTheServer)
{
    // The empty reply makes this server accept the connection and close it unanswered, which must
    // read as no response rather than a refused connection.
    CaptureServer silent;
    silent.reply(QByteArray());   // accepts, then closes without a word
    const quint16 closed = CaptureServer::closedPort();
    const quint16 silentPort = QUrl(silent.baseUrl()).port();
    const struct {
        QString base;
        std::string text;
    } cases[] = {
        {u"http://127.0.0.1:%1"_s.arg(closed), "No se pudo conectar con el servidor (127.0.0.1:" + std::to_string(closed) + ")"},
        {u"http://127.0.0.1:%1"_s.arg(silentPort), "El servidor no respondió (127.0.0.1:" + std::to_string(silentPort) + ")"},
        {u"ftp://127.0.0.1:%1"_s.arg(closed), "La dirección del servidor no es válida (ftp://127.0.0.1:" + std::to_string(closed) + "/logout.php)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        settings().serverBaseUrl = c.base;
        try {
            PostForm(u"/logout.php"_s, {u"idUsuario=1"_s});
            ADD_FAILURE() << "no failure";
        } catch (const TransportError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST_F(PostFormWire, ConnectTimeOutIsATransportErrorAfterThreeSeconds)
{
    // A listener whose accept queue is full drops further connection attempts, so the
    // connection is never made.
    quint16 port = 0;
    // Port 0 lets the system pick a free port, which is written back into port.
    const int listener = CaptureServer::listenLoopback(0, &port);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking sockets let each connect return at once instead of waiting, so four
        // attempts can be queued against the listener.
        const int c = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(c, F_SETFL, O_NONBLOCK);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(c);
    }
    settings().serverBaseUrl = u"http://127.0.0.1:%1"_s.arg(port);

    QElapsedTimer clock;
    clock.start();
    std::string text;
    try {
        PostForm(u"/logout.php"_s, {});
    } catch (const TransportError& e) {
        text = e.what();
    }
    const qint64 elapsed = clock.elapsed();
    // The sockets are closed before the possible skip below, which returns from the test.
    for (int c : fillers)
        ::close(c);
    ::close(listener);

    // A system that finishes or refuses the connection at once never reaches the timeout; under
    // 2.5 s and without the timeout text, the test is skipped instead of failed.
    if (elapsed < 2500 && text.find("a tiempo") == std::string::npos)
        GTEST_SKIP() << "this system completes or refuses the connection at once: " << text;
    // Bounds around the three-second connect limit: not before 2.9 s, and well short of hanging.
    EXPECT_GE(elapsed, 2900);
    EXPECT_LT(elapsed, 10000);
    EXPECT_EQ(text, "El servidor no respondió a tiempo (127.0.0.1:" + std::to_string(port) + ")");
}

TEST_F(PostFormWire, PostFileSendsOneExactPart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"00123_carpeta.pdf"_s);
    // The explicit length keeps the bytes after the embedded NUL, and the CRLF and "--" lines
    // check that the content goes out untouched.
    const QByteArray content("%PDF-1.4\r\nbinary\0bytes\n--not-a-boundary\r\n", 42);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    server.reply(CaptureServer::response("200 OK", "ok"));
    EXPECT_EQ(PostFile(u"/uploadLazarus.php"_s, u"archivo"_s, path), "ok");

    const WireRequest r = WireRequest::parse(server.lastRequest());
    EXPECT_EQ(r.requestLine, "POST /uploadLazarus.php HTTP/1.1");
    EXPECT_EQ(headerSet(r),
              (std::set<QByteArray>{"host", "content-type", "content-length", "connection"}));
    // The boundary is two zeros, six hex digits and a fixed suffix; it is captured so the expected
    // body can be built from it.
    const QRegularExpression type(
        u"^multipart/form-data; boundary=(00[0-9A-F]{6}_multipart_boundary)$"_s);
    const auto m = type.match(QString::fromLatin1(r.headers["content-type"]));
    ASSERT_TRUE(m.hasMatch()) << r.headers["content-type"].toStdString();
    const QByteArray boundary = m.captured(1).toLatin1();
    EXPECT_EQ(r.body, "--" + boundary + "\r\n"
                      "Content-Disposition: form-data; name=\"archivo\"; "
                      "filename=\"00123_carpeta.pdf\"\r\n"
                      "Content-Type: application/octet-string\r\n"
                      "\r\n" + content + "\r\n"
                      "--" + boundary + "--\r\n");
    EXPECT_EQ(r.headers["content-length"], QByteArray::number(r.body.size()));
}

TEST_F(PostFormWire, PostFileNameCannotEndItsHeaderEarly)
{
    QTemporaryDir dir;
    // The file name holds a quote, a CR LF pair and a fake header. The expected line shows the
    // quote as %22 and CR LF as %0D%0A, while spaces, semicolons and colons stay as they are, so
    // the name stays within its quotes on one line.
    const QString path = dir.filePath(u"a\"; name=\"x\r\nX-Injected: 1.pdf"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    server.reply(CaptureServer::response("200 OK", "ok"));
    EXPECT_EQ(PostFile(u"/uploadLazarus.php"_s, u"archivo"_s, path), "ok");
    const WireRequest r = WireRequest::parse(server.lastRequest());
    EXPECT_TRUE(r.body.contains("Content-Disposition: form-data; name=\"archivo\"; "
                                "filename=\"a%22; name=%22x%0D%0AX-Injected: 1.pdf\"\r\n"
                                "Content-Type: application/octet-string\r\n\r\nx\r\n"))
        << r.body.toStdString();
}

TEST_F(PostFormWire, UnreadableFileFailsBeforeAnythingIsSent)
{
    QTemporaryDir dir;
    // A missing file raises TransportError, and the empty request list below shows the server
    // never saw a connection.
    EXPECT_THROW(PostFile(u"/uploadLazarus.php"_s, u"archivo"_s, dir.filePath(u"falta.pdf"_s)),
                 TransportError);
    EXPECT_TRUE(server.requests().empty());
}
