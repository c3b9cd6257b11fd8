// Growth of the tables that grow while a plot file or a macro is read.
#include "foundation/arrays.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// List data read row by row: the row extent doubles, so r rows copy O(r) values in all.
void listdatarows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Array2<double> data;
        for (int r = 1; r <= rows; ++r) {
            resizedbl2(data, r, 3, r, 0);
            for (int c = 0; c < 3; ++c) data(r - 1, c) = r + c;
        }
        resizedbl2(data, rows, 3, 0, 0);
        benchmark::DoNotOptimize(data.elems.data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(listdatarows)->Arg(1000)->Arg(100000);

// Macro lines stored one by one with headroom 500.
void macrolines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string line(80, 'x');
    for (auto _ : state) {
        std::vector<std::string> table;
        for (int i = 1; i <= lines; ++i) {
            resizelines(table, i, 500);
            table[i - 1] = line;
        }
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(macrolines)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
