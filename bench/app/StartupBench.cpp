// Time from process start to the login page painted (velunda --exit-when-shown), side by
// side with a bare Qt program that shows one empty window. The velunda figure carries the
// ratio to the bare program as the counter "x_bare".
#include "GoalRunner.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

double bareSeconds = 0;

double runOnce(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + command[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command[0] + " did not end cleanly");
    return std::chrono::duration<double>(end - start).count();
}

void measure(benchmark::State& state, const std::vector<std::string>& command, double* total)
{
    runOnce(command);   // warm the file cache
    double sum = 0;
    for (auto _ : state) {
        const double seconds = runOnce(command);
        state.SetIterationTime(seconds);
        sum += seconds;
    }
    if (total)
        *total = sum / static_cast<double>(state.iterations());
}

void BM_BareQtWindow(benchmark::State& state)
{
    measure(state, {BARE_WINDOW_PATH}, &bareSeconds);
}

void BM_VelundaLoginPage(benchmark::State& state)
{
    double mean = 0;
    measure(state, {VELUNDA_PATH, "--exit-when-shown"}, &mean);
    if (bareSeconds > 0)
        state.counters["x_bare"] = mean / bareSeconds;
}

} // namespace

BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_VelundaLoginPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    // Headless unless the caller chose a platform; the same for both programs.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return bench::runWithGoals(argc, argv, {
        {"start to painted login page / bare Qt window (wall)", "BM_VelundaLoginPage", "BM_BareQtWindow",
         bench::Bound::AtMost, 2, false, true},
    });
}
