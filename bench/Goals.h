#pragma once

// The goals of a benchmark, each printed beside its figure on one line of its own:
//
//   goal  <name>  <figure>  <goal>  ok            (or NOT MET)
//
// scripts/bench collects these lines of every program into one table. A figure is a ratio
// against a bare baseline measured in the same run (the median of several runs of each), so
// that it stays comparable on a machine shared with other work.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds of this thread's CPU time that work takes.
template <class Work>
double cpuMs(Work&& work)
{
    timespec from{}, to{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &from);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &to);
    return double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_nsec - from.tv_nsec) / 1e6;
}

// The median CPU time of runs of each piece of work, the runs of the pieces interleaved so
// that a change in the machine's load falls on all of them alike.
template <class... Work>
std::vector<double> interleavedMedians(int runs, Work&&... work)
{
    std::vector<std::vector<double>> times(sizeof...(Work));
    for (int run = 0; run < runs; ++run) {
        std::size_t k = 0;
        ((times[k++].push_back(cpuMs(work))), ...);
    }
    std::vector<double> medians;
    for (const std::vector<double>& t : times)
        medians.push_back(median(t));
    return medians;
}

enum class Bound { AtMost, AtLeast };

// Prints the goal line and says whether the figure meets it. unit follows both numbers
// ("x" for a ratio, "%" for a share, "ms" for a time).
inline bool printGoal(const std::string& name, double figure, Bound bound, double goal, const char* unit = "x")
{
    const bool met = bound == Bound::AtMost ? figure <= goal : figure >= goal;
    std::printf("goal  %-62s %9.2f%-2s  %s %.2f%-2s  %s\n", name.c_str(), figure, unit,
                bound == Bound::AtMost ? "<=" : ">=", goal, unit, met ? "ok" : "NOT MET");
    std::fflush(stdout);
    return met;
}

}  // namespace bench
