// The drawing routines on a large data set: 1 000 000 points as one polyline written whole, the
// same polyline thinned to what is visible on the page first, and a dot mark at every point;
// beside gnuplot plotting the same numbers from a file "with lines" and "with points" into EPS
// (when gnuplot is installed). gnuplot's time includes reading its 1 000 000 rows, so these
// ratios bound the drawing's share from below; bench/plotting_plotfile.sh compares whole runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/rates.h"
#include "plotting/lines.h"
#include "plotting/marks.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/splines.h"

namespace {

constexpr int npoints = 1000000;

// A damped oscillation, x from 0 in steps of 0.001, as the plot-file benchmark writes it.
struct Data {
    std::vector<double> x, y;
    std::string file;
    Data() {
        for (int i = 0; i < npoints; ++i) {
            x.push_back(i * 0.001);
            y.push_back(std::exp(-x.back() / 300) * std::sin(x.back()));
        }
        file = (std::filesystem::temp_directory_path() / "plotting_drawing.dat").string();
        std::FILE* out = std::fopen(file.c_str(), "w");
        if (!out) return;
        for (int i = 0; i < npoints; ++i) std::fprintf(out, "%12.4E%12.4E\n", x[i], y[i]);
        std::fclose(out);
    }
    ~Data() { std::remove(file.c_str()); }
};
const Data& data() {
    static const Data d;
    return d;
}

// An output to /dev/null whose user coordinates hold the data.
void openoutput() {
    resetplotting();
    psopen("/dev/null", "ps", "portrait", "a4");
    setrealpar("X0", 0);
    setrealpar("X1", npoints * 0.001);
    setrealpar("Y0", -1);
    setrealpar("Y1", 1);
}

void finish(benchmark::State& state, long before) {
    psclose();
    const double points = static_cast<double>(state.iterations()) * npoints;
    state.counters["allocs_per_point"] = static_cast<double>(allocations - before) / points;
    state.SetItemsProcessed(state.iterations() * npoints);
}

void polyline(benchmark::State& state) {
    const Data& d = data();
    openoutput();
    const long before = allocations;
    for (auto _ : state) pspolyline(d.x, d.y, joinline);
    finish(state, before);
}
BENCHMARK(polyline)->Name("drawing/polyline")->Unit(benchmark::kMillisecond);

// The caller's copy of the points, thinned on the page, then written.
void thinnedpolyline(benchmark::State& state) {
    const Data& d = data();
    openoutput();
    std::vector<double> xs, ys;
    std::size_t kept = 0;
    const long before = allocations;
    for (auto _ : state) {
        xs = d.x;
        ys = d.y;
        kept = thinline(xs, ys, plotcoords);
        pspolyline(std::span(xs).first(kept), std::span(ys).first(kept), joinline);
    }
    state.counters["points_kept"] = static_cast<double>(kept);
    finish(state, before);
}
BENCHMARK(thinnedpolyline)->Name("drawing/thinned_polyline")->Unit(benchmark::kMillisecond);

void dotmarks(benchmark::State& state) {
    const Data& d = data();
    openoutput();
    const long before = allocations;
    for (auto _ : state)
        for (int i = 0; i < npoints; ++i) psmark(d.x[i], d.y[i], "dot");
    finish(state, before);
}
BENCHMARK(dotmarks)->Name("drawing/dot_marks")->Unit(benchmark::kMillisecond);

// gnuplot reading the data file and writing EPS to /dev/null, timed as a whole run.
void gnuplot(benchmark::State& state, const char* style) {
    const Data& d = data();
    const std::string cmd =
        "gnuplot -e \"set terminal postscript eps; set output '/dev/null'; plot '" + d.file +
        "' using 1:2 with " + style + "\" > /dev/null 2>&1";
    if (std::system("command -v gnuplot > /dev/null") != 0) {
        state.SkipWithError("gnuplot is not installed");
        return;
    }
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("gnuplot failed");
    state.SetItemsProcessed(state.iterations() * npoints);
}
BENCHMARK_CAPTURE(gnuplot, lines, "lines")
    ->Name("drawing/gnuplot_lines")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(gnuplot, points, "points")
    ->Name("drawing/gnuplot_points")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto ratio = [&](const char* ours, const char* theirs) {
        double a = rateof(reporter, ours), b = rateof(reporter, theirs);
        if (a > 0 && b > 0)
            std::printf("%-26s %.3g points/s, %-20s %.3g points/s, ratio %.2f\n", ours, a, theirs,
                        b, a / b);
    };
    ratio("drawing/polyline", "drawing/gnuplot_lines");
    ratio("drawing/thinned_polyline", "drawing/gnuplot_lines");
    ratio("drawing/dot_marks", "drawing/gnuplot_points");
    return 0;
}
