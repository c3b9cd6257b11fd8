// The PostScript writer in its inner loop: user points turned into points on the page and
// written as "x y lineto" lines, beside a plain C++ loop that writes the same lines with
// printf, and one with an ostream. The writer's figure over printf's is the ratio to watch; its
// count of allocations per point must stay 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <vector>

#include "bench/allocations.h"
#include "bench/rates.h"
#include "plotting/coords.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/pswriter.h"

namespace {

constexpr int npoints = 100000;

// A curve over the default page: varied numbers with and without a decimal.
struct Curve {
    std::vector<double> x, y;
    Curve() {
        for (int i = 0; i < npoints; ++i) {
            x.push_back(-250 + 500.0 * i / npoints);
            y.push_back(200 * std::sin(i * 0.001) + 0.01 * i / npoints);
        }
    }
};
const Curve curve;

// The transform of the writer, written out as a plain program would.
void plainpoint(int i, double& px, double& py) {
    const PlotCoords c{};
    px = c.viewx0 + (c.viewx1 - c.viewx0) / (c.plotx1 - c.plotx0) * (curve.x[i] - c.plotx0);
    py = c.viewy0 + (c.viewy1 - c.viewy0) / (c.ploty1 - c.ploty0) * (curve.y[i] - c.ploty0);
}

void pswriter(benchmark::State& state) {
    resetplotting();
    psopen("/dev/null", "ps", "portrait", "a4");
    long before = allocations;
    for (auto _ : state) {
        for (int i = 0; i < npoints; ++i) {
            std::string& line = psbuffer();
            addpair(line, devx(curve.x[i]), devy(curve.y[i]));
            line += " lineto";
            psemit(line);
        }
    }
    double points = static_cast<double>(state.iterations()) * npoints;
    state.counters["allocs_per_point"] = static_cast<double>(allocations - before) / points;
    psclose();
    state.SetItemsProcessed(state.iterations() * npoints);
}
BENCHMARK(pswriter)->Name("plotting_writer/pswriter");

// What a plain C++ program would write: one decimal always, no shortening.
void plainprintf(benchmark::State& state) {
    std::FILE* out = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        for (int i = 0; i < npoints; ++i) {
            double px, py;
            plainpoint(i, px, py);
            std::fprintf(out, "%.1f %.1f lineto\n", px, py);
        }
    }
    std::fclose(out);
    state.SetItemsProcessed(state.iterations() * npoints);
}
BENCHMARK(plainprintf)->Name("plotting_writer/plain_printf");

void plainostream(benchmark::State& state) {
    std::ofstream out("/dev/null");
    out << std::fixed << std::setprecision(1);
    for (auto _ : state) {
        for (int i = 0; i < npoints; ++i) {
            double px, py;
            plainpoint(i, px, py);
            out << px << ' ' << py << " lineto\n";
        }
    }
    state.SetItemsProcessed(state.iterations() * npoints);
}
BENCHMARK(plainostream)->Name("plotting_writer/plain_ostream");

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double ours = reporter.rates["plotting_writer/pswriter"];
    double plain = reporter.rates["plotting_writer/plain_printf"];
    if (ours > 0 && plain > 0)
        std::printf("points per second: writer %.3g, plain printf loop %.3g, ratio %.2f\n", ours,
                    plain, ours / plain);
    return 0;
}
