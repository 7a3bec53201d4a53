// Requests per second and p99 latency of velunda-server on loopback with the
// "large" data set (100,000 holders), for 1 and 8 concurrent clients. Every
// request opens its own connection, as the desktop client does. Each run is
// bounded: a fixed number of requests per client. Besides wall-time figures it
// reports the service's own CPU time per request, which stays comparable when
// the machine is shared. Every request but the login runs in the session of a
// user of the profile whose windows send it.
#include "Permissions.h"
#include "ServerFixture.h"
#include "Service.h"
#include "Sessions.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

size_t discard(char*, size_t size, size_t count, void* total)
{
    *static_cast<size_t*>(total) += size * count;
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
// answer's size.
size_t request(const std::string& url, const std::string& body, const std::string& cookie = {})
{
    CURL* curl = curl_easy_init();
    size_t total = 0;
    curl_slist* headers = curl_slist_append(nullptr, "Connection: close");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &total);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    if (!cookie.empty())
        curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.c_str());
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? total : 0;
}

// The "name=value" session cookie of a login as the user, or empty.
std::string loginCookie(const std::string& user)
{
    CURL* curl = curl_easy_init();
    std::string cookie;
    size_t total = 0;
    const std::string body = "usuario=" + user + "&contrasena=" + fixture().password();
    curl_easy_setopt(curl, CURLOPT_URL, (fixture().baseUrl() + "/logout.php").c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &total);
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
