// Run: bench_transport --benchmark_enable_random_interleaving=true
//        --benchmark_repetitions=12 --benchmark_report_aggregates_only=true
// (on a loaded machine the interleaved repetitions are what make the two comparable)
// Compare BM_PostForm/plain with BM_PostForm/waitBox: the cost of the wait machinery on
// an answer that arrives at once.
#include "GoalRunner.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "ui/WaitBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A loopback service that answers every request at once with "positivo".
class QuickServer {
public:
    QuickServer()
    {
        // The address is zero-initialised, so sin_port is 0 and bind lets the kernel choose a free
        // loopback port; getsockname then reads that port back.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // Any failure to bind, listen or read the address aborts the run, since no benchmark can
        // be timed without the server.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            std::abort();
        port_ = ntohs(addr.sin_port);
        // The thread starts only after fd_ and port_ are set, because run() reads fd_ at once.
        thread_ = std::thread([this] { run(); });
    }
    ~QuickServer()
    {
        // run() wakes from poll at least every 50 ms and rechecks stop_, so join returns within
        // about that time.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    QString baseUrl() const { return u"http://127.0.0.1:%1"_s.arg(port_); }

private:
    void run()
    {
        // The Content-Length of 8 is the byte count of "positivo"; the send below uses sizeof
        // answer - 1 to leave out the array's terminating NUL.
        static const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\npositivo";
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // A timeout or error goes back round the loop, so accept is reached only when a
            // connection is waiting and shutdown is never stuck in it.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            // The request is small: read until the end of the headers and its body.
            QByteArray request;
            char buf[4096];
            qsizetype expected = -1;
            // expected stays -1 until the blank line ending the headers has arrived; it then holds
            // the header length plus the body length.
            while (expected < 0 || request.size() < expected) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, n);
                const qsizetype end = request.indexOf("\r\n\r\n");
                if (expected < 0 && end >= 0) {
                    const qsizetype at = request.toLower().indexOf("content-length:");
                    // For "Content-Length: 27\r", at + 15 skips the 15 characters of
                    // "content-length:", mid up to the '\r' gives " 27", trimmed and converted
                    // gives 27, so expected = end + 4 + 27. A request without the header counts as
                    // having no body.
                    const qsizetype length = at < 0 ? 0 : request.mid(at + 15, request.indexOf('\r', at) - at - 15).trimmed().toLongLong();
                    expected = end + 4 + length;
                }
            }
            ::send(c, answer, sizeof answer - 1, MSG_NOSIGNAL);
            ::shutdown(c, SHUT_WR);
            // After half-closing its side, the server drains whatever the client still sends until
            // the client closes, so the socket is closed only after the client has finished.
            while (::recv(c, buf, sizeof buf, 0) > 0) {
            }
            ::close(c);
        }
    }

    int fd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Set by main before the benchmarks run; BM_PostForm reads both.
QuickServer* server = nullptr;
WaitBoxWaiter* waiter = nullptr;

void BM_PostForm(benchmark::State& state)
{
    settings().serverBaseUrl = server->baseUrl();
    setTransferWaiter(state.range(0) ? waiter : nullptr);
    const QStringList fields{u"idUsuario=7"_s, u"usuario=José Pérez"_s};
    for (auto _ : state) {
        const QByteArray answer = PostForm(u"/verificarPlanilla.php"_s, fields);
        // A wrong answer marks the run as an error instead of timing a failed request.
        if (answer != "positivo")
            state.SkipWithError("unexpected answer");
        benchmark::DoNotOptimize(answer.constData());
    }
    setTransferWaiter(nullptr);
}
// Interleaved so that both see the same machine load.
BENCHMARK(BM_PostForm)->ArgName("waitBox")->Arg(0)->Arg(1)->Arg(0)->Arg(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // With no platform chosen, the offscreen one lets the benchmark run without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    initTransport();
    QApplication app(argc, argv);
    // A window on screen, as in the program.
    QWidget window;
    window.resize(400, 300);
    // Showing the window and processing events puts a live top-level window in place before any
    // timing starts.
    window.show();
    QApplication::processEvents();

    // Server and waiter live on main's stack for the whole run; the globals point at them only
    // while runWithGoals executes.
    QuickServer quick;
    WaitBoxWaiter wait;
    server = &quick;
    waiter = &wait;

    // The goal passes when the waitBox:1 wall time is at most 1.05 times the waitBox:0 time, that
    // is, the wait machinery may add up to 5%.
    return bench::runWithGoals(argc, argv, {
        {"small PostForm with the wait machinery / without (wall)", "BM_PostForm/waitBox:1", "BM_PostForm/waitBox:0",
         bench::Bound::AtMost, 1.05, false, true},
    });
}
