// Rows per second of sin(x)*exp(-y1/10)+y2**2 over 1 000 000 rows of list data through the list
// evaluation, beside the same formula as a plain C++ loop over the same columns. The expression is
// read once per block of 500 rows; at least 30 % of the plain loop is wanted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/rates.h"
#include "language/reset.h"
#include "language/vector.h"

namespace {

constexpr int rows = 1000000;
constexpr const char* formula = "sin(x)*exp(-y1/10)+y2**2";

// Three columns x, y1, y2 stored column after column, as the plot file reader keeps them.
struct ListData {
    std::vector<std::string> names;
    std::vector<ValType> types = std::vector<ValType>(3, typereal);
    std::vector<double> table = std::vector<double>(3 * rows);
    std::vector<double> results = std::vector<double>(rows);
    ListData() {
        listcolumnnames(3, names);
        for (int r = 0; r < rows; ++r) {
            table[static_cast<std::size_t>(r)] = 0.001 * r;
            table[static_cast<std::size_t>(rows + r)] = 1.0 + (r % 97) * 0.5;
            table[static_cast<std::size_t>(2 * rows + r)] = (r % 13) * 0.25 - 1.0;
        }
    }
    VecVars vars() const { return {names, types, {}, table, {}, rows}; }
};

void listevaluation(benchmark::State& state) {
    resetlanguage();
    const auto ev = std::make_unique<EvalContext>();
    ListData data;
    for (auto _ : state) {
        if (listeval(*ev, formula, data.vars(), rows, data.results) != 0)
            state.SkipWithError("failed");
        benchmark::DoNotOptimize(data.results.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void plainloop(benchmark::State& state) {
    ListData data;
    const double* x = data.table.data();
    const double* y1 = x + rows;
    const double* y2 = x + 2 * rows;
    double* out = data.results.data();
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r)
            out[r] = std::sin(x[r]) * std::exp(-y1[r] / 10) + y2[r] * y2[r];
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(listevaluation)->Name("language_vector/listeval")->Unit(benchmark::kMillisecond);
BENCHMARK(plainloop)->Name("language_vector/plain_loop")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double ours = reporter.rates["language_vector/listeval"];
    double plain = reporter.rates["language_vector/plain_loop"];
    if (ours > 0 && plain > 0)
        std::printf(
            "rows per second of %s: listeval %.3g, plain loop %.3g, ratio %.2f "
            "(at least 0.30 wanted)\n",
            formula, ours, plain, ours / plain);
    return 0;
}
