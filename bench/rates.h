#pragma once
// The console reporter of the benchmarks that keeps the rate of every run, so that main can set
// the program's rate beside that of the tool a user would pick instead.

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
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

// The rate of the benchmark of that name, also when the run's name goes on with "/" (arguments,
// iterations, real time): the median when the runs were repeated, else the one run; 0 when none
// ran.
inline double rateof(const RateReporter& reporter, const std::string& name) {
    constexpr std::array<std::string_view, 4> aggregates = {"_median", "_mean", "_stddev", "_cv"};
    double single = 0;
    for (auto it = reporter.rates.lower_bound(name);
         it != reporter.rates.end() && it->first.starts_with(name); ++it) {
        std::string_view rest = std::string_view(it->first).substr(name.size());
        std::string_view aggregate;
        for (std::string_view suffix : aggregates)
            if (aggregate.empty() && rest.ends_with(suffix)) aggregate = suffix;
        rest.remove_suffix(aggregate.size());
        if (!rest.empty() && rest.front() != '/') continue;  // another benchmark's name
        if (aggregate == "_median") return it->second;
        if (aggregate.empty() && single == 0) single = it->second;
    }
    return single;
}
