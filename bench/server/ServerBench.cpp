// Requests per second and p99 latency of velunda-server on loopback with the
// "large" data set (100,000 holders), for 1 and 8 concurrent clients. Every
// request opens its own connection, as the desktop client does. Each run is
// bounded: a fixed number of requests per client. Besides wall-time figures it
// reports the service's own CPU time per request, which stays comparable when
// the machine is shared. Every request but the login runs in the session of a
// user of the profile whose windows send it.
//
// After the benchmarks it prints one line per goal, "name  figure  goal  ok|NOT MET", each
// figure the median of five runs and, where the goal is a ratio, both sides measured in the
// same run (the machine may be shared):
//   - the holder search of every faculty: the service's CPU per request, and beside it
//     SQLite alone stepping the same query and reading every column's text;
//   - "/cargarPlanilla.php" with 8 clients: requests per second against a bare Poco HTTP
//     server on the same machine that answers the same bytes.
// "--goals-only" prints the goals without running the benchmarks.
#include "Database.h"
#include "Goals.h"
#include "Permissions.h"
#include "ServerFixture.h"
#include "Service.h"
#include "Sessions.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/NullStream.h>
#include <Poco/StreamCopier.h>
#include <Poco/ThreadPool.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

ServerFixture& fixture()
{
    static std::unique_ptr<ServerFixture> instance = std::make_unique<ServerFixture>("large");
    return *instance;
}

// What a request's answer is counted in, and kept in when `body` is given.
struct Received {
    size_t total = 0;
    std::string* body = nullptr;
};

size_t receive(char* data, size_t size, size_t count, void* into)
{
    auto* received = static_cast<Received*>(into);
    received->total += size * count;
    if (received->body)
        received->body->append(data, size * count);
    return size * count;
}

size_t keepSessionCookie(char* data, size_t size, size_t count, void* cookie)
{
    const std::string line(data, size * count);
    const std::string name = "Set-Cookie: ";
    if (line.rfind(name, 0) == 0)
        *static_cast<std::string*>(cookie) = line.substr(name.size(), line.find(';') - name.size());
    return size * count;
}

// One request on a new connection, with the session cookie when one is given; returns the
// answer's size (0 when it failed) and keeps the answer in `answer` when one is given.
size_t request(const std::string& url, const std::string& body, const std::string& cookie = {},
               std::string* answer = nullptr)
{
    CURL* curl = curl_easy_init();
    Received received{0, answer};
    curl_slist* headers = curl_slist_append(nullptr, "Connection: close");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    if (!cookie.empty())
        curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.c_str());
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? received.total : 0;
}

// The "name=value" session cookie of a login as the user, or empty.
std::string loginCookie(const std::string& user)
{
    CURL* curl = curl_easy_init();
    std::string cookie;
    Received received;
    const std::string body = "usuario=" + user + "&contrasena=" + fixture().password();
    curl_easy_setopt(curl, CURLOPT_URL, (fixture().baseUrl() + "/logout.php").c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keepSessionCookie);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &cookie);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return cookie;
}

// CPU time the service has used so far (user and system), in milliseconds;
// unlike wall time it barely moves when other work shares the machine.
double serviceCpuMs()
{
    std::ifstream stat("/proc/" + std::to_string(fixture().pid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which is in parentheses: state is field 3,
    // utime and stime are fields 14 and 15.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::stod(field);
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs `clients` threads of `perClient` requests each and reports throughput,
// p50 and p99 latency.
void load(benchmark::State& state, const char* path, const std::string& body, int perClient,
          const std::string& cookie = {})
{
    const int clients = static_cast<int>(state.range(0));
    const std::string url = fixture().baseUrl() + path;
    if (request(url, body, cookie) == 0) {
        state.SkipWithError("the service did not answer");
        return;
    }
    for (auto _ : state) {
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
        std::vector<std::size_t> bytes(static_cast<std::size_t>(clients), 0);
        std::vector<std::thread> threads;
        const double cpuBefore = serviceCpuMs();
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                for (int i = 0; i < perClient; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    bytes[static_cast<std::size_t>(c)] += request(url, body, cookie);
                    latencies[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                }
            });
        for (auto& t : threads)
            t.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        const double cpuMs = serviceCpuMs() - cpuBefore;

        std::vector<double> all;
        for (auto& l : latencies)
            all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        const auto at = [&](double q) { return all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))]; };
        std::size_t totalBytes = 0;
        for (auto b : bytes)
            totalBytes += b;
        state.counters["req_per_s"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["service_cpu_ms_per_req"] = cpuMs / static_cast<double>(all.size());
        state.counters["answer_kB"] = static_cast<double>(totalBytes) / static_cast<double>(all.size()) / 1024.0;
    }
}

// The payroll list in the session of the payroll manager.
void BM_CargarPlanilla(benchmark::State& state)
{
    static const std::string cookie = loginCookie("responsable");
    if (cookie.empty()) {
        state.SkipWithError("the login set no session cookie");
        return;
    }
    load(state, "/cargarPlanilla.php", "", 200, cookie);
}

// What the session and the access rule add to every request, in the service's own code
// and on its database: the session lookup (sessionUser) and the profile test
// (checkPermission). Reported in microseconds per request and as a share of the service's
// CPU time for "/cargarPlanilla.php" (service_cpu_ms_per_req of BM_CargarPlanilla/1).
// Goal: the requests per second with sessions within 10 % of those without, that is an
// access check of at most a tenth of a request.
void BM_ComprobacionDeAcceso(benchmark::State& state)
{
    server::Service service(fixture().databasePath(), fixture().documentsDir());
    const std::string cookie = loginCookie("responsable");
    const std::string token = cookie.substr(cookie.find('=') + 1);
    const server::Permission& line = *server::permissionOf("/cargarPlanilla.php");
    std::size_t refused = 0;
    for (auto _ : state) {
        server::Request req;
        req.path = "/cargarPlanilla.php";
        req.sessionUser = server::sessionUser(service.db(), token, service.sessionLimits);
        refused += server::checkPermission(service, line, req).has_value();
    }
    if (refused)
        state.SkipWithError("the payroll manager was refused");
    state.counters["us_per_req"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A login: the password check (argon2id) dominates.
void BM_Login(benchmark::State& state)
{
    load(state, "/logout.php", "usuario=admin&contrasena=" + fixture().password(), 10);
}

// A faculty's holders of one year (about 8,000 rows).
void BM_BuscarBecariosFacultad(benchmark::State& state)
{
    static const std::string cookie = loginCookie("responsable");
    load(state, "/gestionadorBuscarFacultadTipoGestion.php",
         "facultad=FACULTAD%20DE%20MEDICINA&tipo=%25&gestion=2024", 5, cookie);
}

// Every holder of the year (about 66,000 rows).
void BM_BuscarBecariosTodos(benchmark::State& state)
{
    static const std::string cookie = loginCookie("responsable");
    load(state, "/gestionadorBuscarFacultadTipoGestion.php", "facultad=%25&tipo=%25&gestion=2024", 2, cookie);
}

// The holder search of every faculty, as the service runs it, and the same SQL text stepped
// by SQLite alone.
const char* const kEveryHolderPath = "/gestionadorBuscarFacultadTipoGestion.php";
const char* const kEveryHolderBody = "facultad=%25&tipo=%25&gestion=2024";
const char* const kEveryHolderSql =
    "SELECT id, faculty, application_state, kem, surnames, names, ci, mobile, phone, modality, kind, account, "
    "payment_form, operation, start_date, end_date, career, year, remark FROM holders WHERE ?1 = '%' "
    "AND (?2 = '%' OR kind = ?2) AND (?3 = '%' OR year = ?3) ORDER BY faculty, surnames, names, id";

// SQLite alone: the query stepped to its end, every column's text read (and its bytes
// counted so that nothing is skipped).
double sqliteAloneMs(server::Service& service, std::size_t& bytes)
{
    return bench::cpuMs([&] {
        auto st = service.db().query(kEveryHolderSql);
        st.bind(1, "%").bind(2, "%").bind(3, "2024");
        bytes = 0;
        while (st.step())
            for (int column = 0; column < 19; ++column)
                bytes += st.view(column).size();
    });
}

// The search's endpoint called in this process, without HTTP: the CPU time of the query and
// of writing its answer.
double holderSearchHandlerMs(server::Service& service, const server::Router& router)
{
    server::Request search;
    search.path = kEveryHolderPath;
    search.fields = {{"facultad", "%"}, {"tipo", "%"}, {"gestion", "2024"}};
    return bench::cpuMs([&] {
        const server::Reply reply = router.find(search.path)->handler(service, search);
        benchmark::DoNotOptimize(reply.body.data());
    });
}

// The service's CPU time of one holder search over HTTP, averaged over several searches: the
// process's CPU time is counted in clock ticks (10 ms), too coarse for one search.
double holderSearchServiceMs(const std::string& cookie)
{
    constexpr int kSearches = 10;
    const double before = serviceCpuMs();
    for (int i = 0; i < kSearches; ++i)
        if (request(fixture().baseUrl() + kEveryHolderPath, kEveryHolderBody, cookie) == 0)
            return -1;
    return (serviceCpuMs() - before) / kSearches;
}

// A bare Poco HTTP server that answers every request with the same bytes: what the service's
// own work is measured against.
class FixedAnswer : public Poco::Net::HTTPRequestHandler {
public:
    FixedAnswer(const std::string& body, const std::string& contentType) : body_(body), contentType_(contentType) {}
    void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
    {
        Poco::NullOutputStream sink;
        Poco::StreamCopier::copyStream(request.stream(), sink);
        response.setContentType(contentType_);
        response.setContentLength64(static_cast<Poco::Int64>(body_.size()));
        response.sendBuffer(body_.data(), body_.size());
    }

private:
    const std::string& body_;
    const std::string& contentType_;
};

class FixedAnswers : public Poco::Net::HTTPRequestHandlerFactory {
public:
    FixedAnswers(std::string body, std::string contentType) : body_(std::move(body)), contentType_(std::move(contentType)) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
    {
        return new FixedAnswer(body_, contentType_);
    }

private:
    std::string body_;
    std::string contentType_;
};

// Requests per second of `clients` threads of `perClient` requests each; 0 when one failed.
double requestsPerSecond(const std::string& url, const std::string& cookie, int clients, int perClient)
{
    std::vector<std::thread> threads;
    std::vector<int> failed(static_cast<std::size_t>(clients), 0);
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            for (int i = 0; i < perClient; ++i)
                failed[static_cast<std::size_t>(c)] += request(url, "", cookie) == 0;
        });
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int f : failed)
        if (f)
            return 0;
    return clients * perClient / seconds;
}

using bench::median;

// A figure printed under the goal lines for reading, with no goal of its own.
void printBeside(const char* name, double figure, const char* unit)
{
    std::printf("        %-60s %9.2f%s\n", name, figure, unit);
}

void printGoals()
{
    constexpr int kRuns = 5;
    const std::string cookie = loginCookie("responsable");
    std::printf("\ngoals, each the median of %d runs:\n", kRuns);

    server::Service service(fixture().databasePath(), fixture().documentsDir());
    const server::Router router = server::makeRouter();
    std::vector<double> serviceMs, handlerMs, sqliteMs;
    std::size_t bytes = 0;
    // The steady state: a new service's first answers of this size also pay for their worker
    // thread's first database connection and for the allocator's first large buffers.
    for (int run = 0; run < kRuns; ++run)
        holderSearchServiceMs(cookie);
    for (int run = 0; run < kRuns; ++run) {
        serviceMs.push_back(holderSearchServiceMs(cookie));
        handlerMs.push_back(holderSearchHandlerMs(service, router));
        sqliteMs.push_back(sqliteAloneMs(service, bytes));
    }
    const double searchMs = median(serviceMs), aloneMs = median(sqliteMs);
    // (a failed search counts -1 ms, which meets no goal)
    bench::printGoal("holder search, every faculty: service CPU",
                     searchMs > 0 ? searchMs : std::numeric_limits<double>::infinity(), bench::Bound::AtMost, 120, "ms");
    printBeside("its endpoint in process, without HTTP", median(handlerMs), "ms");
    printBeside("the same query, SQLite alone", aloneMs, "ms");
    printBeside("service CPU / SQLite alone", searchMs / aloneMs, "x");

    // The bare server answers the bytes and content type the service answers.
    const std::string planillaUrl = fixture().baseUrl() + "/cargarPlanilla.php";
    std::string answer;
    request(planillaUrl, "", cookie, &answer);
    Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0), 128);
    auto* params = new Poco::Net::HTTPServerParams;
    params->setMaxThreads(16);
    params->setMaxQueued(128);
    Poco::ThreadPool pool(2, 16);
    Poco::Net::HTTPServer bare(new FixedAnswers(answer, "text/html; charset=UTF-8"), pool, socket, params);
    bare.start();
    const std::string bareUrl = "http://127.0.0.1:" + std::to_string(socket.address().port()) + "/cargarPlanilla.php";
    // Each run takes turns between the two servers in short rounds, so that a burst of other
    // work on the machine falls on both sides alike.
    constexpr int kRounds = 5;
    std::vector<double> ratios, serviceRps, bareRps;
    for (int run = 0; run < kRuns; ++run) {
        double serviceSum = 0, bareSum = 0;
        for (int round = 0; round < kRounds; ++round) {
            serviceSum += requestsPerSecond(planillaUrl, cookie, 8, 10);
            bareSum += requestsPerSecond(bareUrl, cookie, 8, 10);
        }
        serviceRps.push_back(serviceSum / kRounds);
        bareRps.push_back(bareSum / kRounds);
        ratios.push_back(bareRps.back() > 0 ? serviceRps.back() / bareRps.back() : 0);
    }
    bare.stopAll(true);
    pool.joinAll();
    const double ratio = median(ratios);
    bench::printGoal("/cargarPlanilla.php, 8 clients / bare Poco", ratio, bench::Bound::AtLeast, 0.7);
    printBeside("service, requests per second", median(serviceRps), "");
    printBeside("bare Poco, requests per second", median(bareRps), "");
}

BENCHMARK(BM_CargarPlanilla)->Arg(1)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComprobacionDeAcceso)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Login)->Arg(1)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscarBecariosFacultad)->Arg(1)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscarBecariosTodos)->Arg(1)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    setenv("VELUNDA_SERVER", VELUNDA_SERVER_PATH, 0);
    bool goalsOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--goals-only") == 0) {
            goalsOnly = true;
            std::copy(argv + i + 1, argv + argc + 1, argv + i); // argv[argc] is the null end
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (!goalsOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printGoals();
    curl_global_cleanup();
    return 0;
}
