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
