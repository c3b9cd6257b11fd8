// Particle-steps per second of the simulator's time step for 10 000 particles, beside a plain
// loop of the same free flight and wall reflection written without the program's structure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/rates.h"
#include "simulator/mixer.h"
#include "simulator/motion.h"
#include "simulator/simmain.h"
#include "simulator/state.h"

using namespace sim;

namespace {

// Each benchmark iteration counts this many items, one particle-step per particle.
constexpr int nparticles = 10000;

// An argon gas at 300 K in a cube of 1 micrometre with fixed walls, heat bath and mixing off.
void setupgas() {
    // The reset comes first so that the fields set below are the ones in place when initparticles
    // runs.
    resetsimulator();
    runstate.N = nparticles;
    runstate.NTOTAL = nparticles;
    runstate.SCALE = 1;
    runstate.SEED = -5;
    runstate.TEMPINIT = 300;
    runstate.DT = 2e-10;
    runstate.ISTEP = 1;
    BOX = {1e-6, 1e-6, 1e-6};
    MASS.assign(nparticles, 6.6e-26);
    // X and V get one slot per particle before initparticles; the plain loop later copies them
    // from here.
    X.assign(nparticles, Vec3{});
    V.assign(nparticles, Vec3{});
    initparticles();
}

// One iteration runs the program's whole step sequence, so the rate covers every call made in a
// step and not just the motion.
void programstep(benchmark::State& state) {
    setupgas();
    for (auto _ : state) {
        freeflight();
        boxer();
        heater();
        mixer(runstate.DT * runstate.RMIX);
        benchmark::DoNotOptimize(runstate.PRESS);
    }
    state.SetItemsProcessed(state.iterations() * nparticles);
}

// The plain loop starts from the same particles the program would use, flattened to three doubles
// each, and keeps moving them across iterations.
void plainloop(benchmark::State& state) {
    setupgas();
    std::vector<double> x(3 * nparticles), v(3 * nparticles);
    for (int i = 0; i < nparticles; ++i)
        for (int k = 0; k < 3; ++k) {
            x[3 * i + k] = X[i][k];
            v[3 * i + k] = V[i][k];
        }
    const double dt = runstate.DT;
    // One edge serves all three axes because setupgas makes the box a cube.
    const double len = BOX[0];
    for (auto _ : state) {
        double s = 0;
        for (std::size_t j = 0; j < x.size(); ++j) {
            x[j] += v[j] * dt;
            // A single mirror fold is enough because a thermal argon atom at 300 K moves about 250
            // m/s, so about 5e-8 m per step, well below the 1e-6 m edge.
            if (x[j] < 0) {
                x[j] = -x[j];
                v[j] = -v[j];
                // The sum leaves out the mass; it only keeps the branch work from being optimised
                // away.
                s += 2 * std::abs(v[j]);
            } else if (x[j] > len) {
                x[j] = 2 * len - x[j];
                v[j] = -v[j];
                s += 2 * std::abs(v[j]);
            }
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * nparticles);
}

BENCHMARK(programstep)->Name("simulator_step/program");
BENCHMARK(plainloop)->Name("simulator_step/plain_loop");

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double program = rateof(reporter, "simulator_step/program");
    double plain = rateof(reporter, "simulator_step/plain_loop");
    // The line is printed only when both rates came out positive.
    if (program > 0 && plain > 0)
        std::printf(
            "particle-steps per second: program %.3g, plain loop %.3g, ratio %.2f "
            "(at least 0.5 wanted)\n",
            program, plain, program / plain);
    return 0;
}
