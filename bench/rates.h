#pragma once
// The console reporter of the benchmarks that keeps the rate of every run, so that main can set
// the program's rate beside that of the tool a user would pick instead.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rates;  // items per second by benchmark name

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end()) rates[r.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// The rate of the run whose name begins with the given name and a "/": the median when the runs
// were repeated, else the one run; 0 when there is none.
inline double rateof(const RateReporter& reporter, const std::string& name) {
    double single = 0;
    for (auto it = reporter.rates.lower_bound(name + "/");
         it != reporter.rates.end() && it->first.starts_with(name + "/"); ++it) {
        if (it->first.ends_with("_median")) return it->second;
        const bool aggregate = it->first.ends_with("_mean") || it->first.ends_with("_stddev") ||
                               it->first.ends_with("_cv");
        if (!aggregate && single == 0) single = it->second;
    }
    return single;
}
