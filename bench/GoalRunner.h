#pragma once

// Runs a Google Benchmark program as usual and then prints its goals (Goals.h): each a ratio
// of the median time of one benchmark to the median of its baseline, both from the same run.
// Without repetitions on the command line each benchmark runs 5 times, the repetitions of all
// benchmarks interleaved, so that the medians fall in the same moments of a shared machine.

#include "Goals.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct RatioGoal {
    std::string name;        // what the goal line says
    std::string measured;    // a benchmark's name as registered, with its arguments ("BM_Load/1")
    std::string baseline;
    Bound bound = Bound::AtMost;
    double goal = 1;
    bool percent = false;    // print the ratio as a share of the baseline
    bool wallTime = false;   // compare wall times (benchmarks that time other processes)
};

// The console output, and the median of every benchmark kept aside for the goals.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.aggregate_name != "median")
                continue;
            const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
            cpu_[run.run_name.str()] = run.GetAdjustedCPUTime() / perSecond;
            wall_[run.run_name.str()] = run.GetAdjustedRealTime() / perSecond;
        }
    }

    // The median in seconds of the benchmark registered under that name (its run names add
    // "/min_time:..." and the like), or a negative value when it did not run.
    double median(const std::string& name, bool wallTime) const
    {
        const std::map<std::string, double>& times = wallTime ? wall_ : cpu_;
        for (const auto& [runName, seconds] : times)
            if (runName == name || runName.rfind(name + "/", 0) == 0)
                return seconds;
        return -1;
    }

private:
    std::map<std::string, double> cpu_;
    std::map<std::string, double> wall_;
};

inline int runWithGoals(int argc, char** argv, const std::vector<RatioGoal>& goals)
{
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i)
        repetitions = repetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    std::string fiveRuns = "--benchmark_repetitions=5";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    if (!repetitions) {
        args.push_back(fiveRuns.data());
        args.push_back(interleaved.data());
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const RatioGoal& goal : goals) {
        const double measured = reporter.median(goal.measured, goal.wallTime);
        const double baseline = reporter.median(goal.baseline, goal.wallTime);
        if (measured < 0 || baseline <= 0)
            continue;   // filtered out on the command line
        const double ratio = measured / baseline;
        if (goal.percent)
            printGoal(goal.name, ratio * 100, goal.bound, goal.goal * 100, "%");
        else
            printGoal(goal.name, ratio, goal.bound, goal.goal);
    }
    return 0;
}

}  // namespace bench
