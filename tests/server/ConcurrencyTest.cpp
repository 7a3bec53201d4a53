// Several clients at once for a few seconds on loopback: registrations racing
// for one month, racing processing commands, logins and list reads. Afterwards
// the data must add up exactly.
#include "JsonAnswer.h"
#include "HttpClient.h"
#include "SeededSessions.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>
#include <vector>

using namespace servertest;

namespace {

// How many rows of the list answer have a value of `member` that is `text`, or with
// `wholeValue` false, that starts with it.
int countOf(const std::string& body, const std::string& member, const std::string& text, bool wholeValue = true)
{
    int n = 0;
    for (const JsonRow& row : jsonRows(body))
        for (const auto& [name, value] : row)
            n += name == member && (wholeValue ? value == text : value.rfind(text, 0) == 0);
    return n;
}

TEST(Concurrency, ParallelClientsLeaveConsistentData)
{
    ServerFixture server;
    const std::string base = server.baseUrl();
    // Sessions are made before the threads start: the payroll manager's and the cashier's.
    SeededSessions sessions(base, server.password());
    const std::string manager = sessions.of("responsable");
    const std::string cashier = sessions.of("cajero");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    constexpr int kWriters = 4;
    constexpr int kMaxRounds = 40;

    std::atomic<int> registered{0}, refused{0}, processed{0}, annulled{0}, failures{0};
    std::atomic<int> nextNumber{100};

    // Every writer races the others to register June, which has room for one live
    // payroll; whoever processes a payroll annuls it again, making room for the next.
    auto writer = [&] {
        for (int round = 0; round < kMaxRounds && std::chrono::steady_clock::now() < deadline; ++round) {
            try {
                const std::string number = std::to_string(nextNumber++);
                const auto r = postWithCookie(base + "/grabarPlanilla.php",
                                    {{"numeroPlanilla", number}, {"descripcionPlanilla", "CARGA " + number},
                                     {"fechaInicialPlanilla", "2024-06-01"}, {"fechaFinalPlanilla", "2024-06-30"},
                                     {"fechaInicioPlanillaDeCaja", "2024-05-15"}, {"fechaFinPlanillaDeCaja", "2024-05-31"},
                                     {"idUsuario", "3"}, {"mes", "JUNIO"}}, manager);
                if (r.body == "positivo")
                    ++registered;
                else if (r.body == "negativo")
                    ++refused;
                else
                    ++failures;
                // Every payroll still registered gets processing attempts from all writers.
                const std::string list = postWithCookie(base + "/cargarPlanilla.php", {}, manager).body;
                static const std::regex registeredRow(R"re("idPlanilla":"(\d+)","numeroPlanilla":"\d+","estadoPlanilla":"REGISTRADO")re");
                for (auto it = std::sregex_iterator(list.begin(), list.end(), registeredRow); it != std::sregex_iterator();
                     ++it) {
                    const std::string id = (*it)[1];
                    if (id == "3")
                        continue; // the seeded May payroll stays as it is
                    if (postWithCookie(base + "/cargarDatosDeCaja.php", {{"idPlanilla", id}}, manager).body == "positivo") {
                        ++processed;
                        if (postWithCookie(base + "/anularPlanilla.php", {{"idPlanilla", id}, {"idUsuario", "3"}}, manager).body
                            == "positivo")
                            ++annulled;
                        else
                            ++failures;
                    }
                }
            } catch (const std::exception&) {
                ++failures;
            }
        }
    };
    auto reader = [&] {
        while (std::chrono::steady_clock::now() < deadline) {
            try {
                if (post(base + "/logout.php", {{"usuario", "cajero"}, {"contrasena", server.password()}}).body
                    != R"([{"perfil":"CAJA","idUsuario":"4"}])")
                    ++failures;
                if (postWithCookie(base + "/gestionadorBuscarFacultadTipoGestion.php",
                         {{"facultad", "%"}, {"tipo", "%"}, {"gestion", "2024"}}, manager)
                        .body.rfind("[{", 0)
                    != 0)
                    ++failures;
            } catch (const std::exception&) {
                ++failures;
            }
        }
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i)
        threads.emplace_back(writer);
    threads.emplace_back(reader);
    threads.emplace_back(reader);
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(failures.load(), 0);
    ASSERT_GT(registered.load(), 0);

    // One new payroll per successful registration, never two live ones for June,
    // and each processed exactly once (its annulment then succeeded exactly once).
    const std::string list = postWithCookie(base + "/cargarPlanilla.php", {}, manager).body;
    EXPECT_EQ(countOf(list, "descripcionPlanilla", "CARGA ", false), registered.load());
    EXPECT_EQ(countOf(list, "estadoPlanilla", "ANULADO"), 1 + annulled.load());
    EXPECT_LE(registered.load() - annulled.load(), 1) << "at most one June payroll is live";
    EXPECT_EQ(countOf(list, "estadoPlanilla", "REGISTRADO"), 1 + registered.load() - annulled.load())
        << "the seeded May payroll and the June one not yet processed, if any";
    EXPECT_EQ(annulled.load(), processed.load());
    EXPECT_EQ(countOf(list, "estadoPlanilla", "PROCESADO"), 1) << "only the seeded April payroll";
    // The annulled June payrolls left nothing for the cashier.
    EXPECT_EQ(postWithCookie(base + "/cargarPlanillaParaCaja.php", {{"mes", "06"}, {"gestion", "2024"}}, cashier).body, "negativo");
}

} // namespace
