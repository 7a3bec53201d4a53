// Waiting for a slow service with the wait box installed: the windows keep painting, no
// input but the box's reaches a window, the box appears after a second, "Cancelar" ends
// the request as a transport failure and nothing is sent again.
#include "backend/Mailer.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "viewer/TFormProceso.h"
#include "backend/Transport.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "ui/WaitBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A loopback peer that accepts every connection and never answers: each accepted
// connection is counted and held open until the server goes away.
class SilentServer {
public:
    SilentServer() : listenFd_(CaptureServer::listenLoopback(16, &port_))
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{listenFd_, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                const int fd = ::accept(listenFd_, nullptr, nullptr);
                if (fd >= 0) {
                    held_.push_back(fd);
                    ++accepted_;
                }
            }
        });
    }
    ~SilentServer()
    {
        stop_ = true;
        thread_.join();
        for (int fd : held_)
            ::close(fd);
        ::close(listenFd_);
    }
    quint16 port() const { return port_; }
    QString baseUrl() const { return u"http://127.0.0.1:%1"_s.arg(port_); }
    int accepted() const { return accepted_; }

private:
    quint16 port_ = 0;
    int listenFd_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::vector<int> held_;
    std::thread thread_;
};

// A window that counts its paints and asks for one every 20 ms, with a button that
// counts its clicks.
class BusyWindow : public QWidget {
public:
    BusyWindow()
    {
        button = new QPushButton(u"Otra acción"_s, this);
        new QVBoxLayout(this);
        layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        resize(300, 200);
        QObject::connect(&ticker, &QTimer::timeout, this, [this] { update(); });
        ticker.start(20);
    }
    QPushButton* button;
    int paints = 0;
    int clicks = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }

private:
    QTimer ticker;
};

class TransferWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTransport();
        setTransferWaiter(&waiter);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(&waiter, &WaitBoxWaiter::boxShown, &window, [this](WaitBox* box) {
            boxAfterMs = clock.elapsed();
            // The box is on top of everything: the window cannot be clicked.
            QTest::mouseClick(window.button, Qt::LeftButton);
            clicksWhileBoxShown = window.clicks;
            paintsAtBox = window.paints;
            QTimer::singleShot(300, box, [box] { QTest::mouseClick(box->cancelButton(), Qt::LeftButton); });
        });
    }
    void TearDown() override { setTransferWaiter(nullptr); }

    WaitBoxWaiter waiter;
    BusyWindow window;
    QElapsedTimer clock;
    qint64 boxAfterMs = -1;
    int paintsAtBox = 0;
    int clicksWhileBoxShown = -1;
};

} // namespace

TEST_F(TransferWait, CancelEndsEveryKindOfRequestAsATransportFailureAndNeverResends)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"00123_carpeta.pdf"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    settings().workFolder = dir.path() + u'/';

    // Each request, run as its caller runs it; gives the failure text the caller sees.
    struct Case {
        const char* name;
        std::function<QString(const SilentServer&)> run;
    };
    const Case cases[] = {
        {"PostForm", [](const SilentServer&) {
             try {
                 PostForm(u"/cargarPlanilla.php"_s, {u"idUsuario=1"_s});
             } catch (const TransportError& e) {
                 return QString::fromUtf8(e.what());
             }
             return u"<answered>"_s;
         }},
        {"PostFile", [&](const SilentServer&) {
             try {
                 PostFile(u"/uploadLazarus.php"_s, u"archivo"_s, file);
             } catch (const TransportError& e) {
                 return QString::fromUtf8(e.what());
             }
             return u"<answered>"_s;
         }},
        {"SendMail", [](const SilentServer& s) {
             try {
                 SendMail({u"127.0.0.1"_s, QString::number(s.port()), u"becas@orvante.example"_s,
                           u"clave"_s, {}},
                          {u"Administración"_s, u"becas@orvante.example"_s, u"ana@orvante.example"_s,
                           u"Codigo"_s, u"1234"_s});
             } catch (const TransportError& e) {
                 return QString::fromUtf8(e.what());
             }
             return u"<sent or MailError>"_s;
         }},
        {"document", [](const SilentServer&) {
             // The viewer's fetch fails to the general error handler; the user then closes
             // the window, which stayed open.
             ScriptedDialogs d;
             d.modalScripts.push_back([&d](QDialog* w) {
                 QTimer poll;
                 QObject::connect(&poll, &QTimer::timeout, w, [&] {
                     if (!d.errors().isEmpty())
                         w->reject();
                 });
                 poll.start(10);
                 return w->exec();
             });
             showStoredDocument(u"doc.pdf"_s);
             return d.errors().isEmpty() ? u"<no error>"_s : d.errors()[0].section(u'\n', 0, 0);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SilentServer server;
        settings().serverBaseUrl = server.baseUrl();
        boxAfterMs = -1;
        clicksWhileBoxShown = -1;
        window.clicks = 0;
        const int paintsBefore = window.paints;
        // Before the box: a click on the window is swallowed as well.
        QTimer::singleShot(300, &window, [this] { QTest::mouseClick(window.button, Qt::LeftButton); });

        clock.start();
        const QString failure = c.run(server);
        const qint64 endedAfterMs = clock.elapsed();

        const QString expected = c.name == std::string("document")
                                     ? u"Operación cancelada por el usuario."_s
                                     : u"Operación cancelada por el usuario"_s;
        EXPECT_EQ(failure, expected);
        EXPECT_GE(boxAfterMs, 1000);
        EXPECT_LT(boxAfterMs, 2500);
        EXPECT_GE(endedAfterMs, boxAfterMs + 250);
        // The window painted all along: about every 20 ms before the box and after it.
        EXPECT_GE(paintsAtBox - paintsBefore, 20);
        EXPECT_GE(window.paints - paintsAtBox, 5);
        EXPECT_EQ(clicksWhileBoxShown, 0);
        EXPECT_EQ(window.clicks, 0);
        EXPECT_EQ(waiter.box(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        // One connection, and no second one after the cancel.
        QTest::qWait(300);
        EXPECT_EQ(server.accepted(), 1);
    }
}

TEST_F(TransferWait, AQuickAnswerShowsNoBoxAndLeavesNoTrace)
{
    CaptureServer server;
    settings().serverBaseUrl = server.baseUrl();
    for (int i = 0; i < 20; ++i) {
        server.reply(CaptureServer::response("200 OK", "positivo"));
        EXPECT_EQ(PostForm(u"/verificarPlanilla.php"_s, {u"id=1"_s}), "positivo");
    }
    EXPECT_EQ(boxAfterMs, -1);
    EXPECT_EQ(server.requests().size(), 20u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TransferWait, ASecondRequestStartedWhileWaitingIsNotSent)
{
    SilentServer server;
    settings().serverBaseUrl = server.baseUrl();
    QString second;
    QTimer::singleShot(100, &window, [&] {
        try {
            PostForm(u"/anularPlanilla.php"_s, {});
            second = u"<answered>"_s;
        } catch (const TransportError& e) {
            second = QString::fromUtf8(e.what());
        }
    });
    clock.start();
    EXPECT_THROW(PostForm(u"/cargarPlanilla.php"_s, {}), TransportError);
    EXPECT_EQ(second, u"Otra solicitud al servidor todavía espera su respuesta"_s);
    QTest::qWait(200);
    EXPECT_EQ(server.accepted(), 1);

    // The refused nested request left the transport usable.
    CaptureServer quick;
    settings().serverBaseUrl = quick.baseUrl();
    quick.reply(CaptureServer::response("200 OK", "positivo"));
    EXPECT_EQ(PostForm(u"/verificarPlanilla.php"_s, {}), "positivo");
}
