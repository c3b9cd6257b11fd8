// The physics of vapron against kinetic theory and thermodynamics: short fixed-seed runs of the
// simulator's own stage loop (parameter file, time steps and report), each figure printed beside
// its theory value, its standard error and its distance from theory in standard errors.
//
// Every run is an argon gas of 10 000 simulated particles standing for 1e20, at 300 K in a cube
// of 1 cm, with a time step of 1 microsecond, unless its heading says otherwise. The runs of a
// steady state take the seeds K to K + 3, those of a process (expansion, compression, heating by
// the bath) the seeds K to K + 15; K is 1, or the number after --first-seed on the command line.
// Standard errors allow for the correlation of successive steps: a figure of a steady run comes
// from block means over blocks of at least 25 times 1 / RHEAT, the bath's relaxation time within
// a factor of two; a figure of a process comes from independent seeds; the piston's mean
// velocity, a rise over a time, has the error of the difference of two of its heights.
//
// A theory value holds for any seeds: it is exact for the model, or it holds every way in which
// the model departs from it by a tenth of the standard error or more, derived, never fitted to
// these runs; the lines below such a row give each term it holds and each it leaves out, with its
// size. Each row with a theory value ends with its verdict: whether the figure lies within 3
// standard errors of it. A measured figure without a theory (the bath's time constant) is printed
// with its standard error alone.
//
// Not a timed test: one run takes under four minutes on one core of an idle 8-core machine (222 s,
// all of it processor time).
// Over the first seeds 1, 101, 501, 7001 and 9001 every row lies within 3 standard errors of its
// theory pooled (the mean of its five distances times the root of 5); one figure of one set lies
// past 3 (the bath events with RMIX = 1e5 from seed 7001, -3.19). The pooled distances, row by row:
//   fixed box: pV/NkT +0.31
//   steady bath at 1e4: pV/NkT +0.30, T -0.72, N Var(T)/T^2 -0.05, entropy drift +2.63
//   steady bath at 1e5: pV/NkT -1.69, T -0.51, N Var(T)/T^2 +1.00, entropy drift +2.23
//   isothermal entropy -0.16, piston velocity -0.76, adiabatic T V^(2/3) +1.14
//   bath events: RHEAT 1e4 +0.66, with RMIX 1e5 -1.93, 1 mm box +2.26, RHEAT 1e5 -0.05,
//     with RMIX 1e6 +0.61
// None leans one way: the rows beyond 1.9 rerun on fresh seeds give the entropy drift -0.002 +-
// 0.016 /s at 1e4 (175 seeds) and -0.004 +- 0.009 /s at 1e5 (64), the events with RMIX = 1e5
// -0.003 +- 0.015 % from theory (500 seeds) and in the 1 mm box +0.002 +- 0.009 % (1200).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

#include "simulator/console.h"
#include "simulator/reader.h"
#include "simulator/reporter.h"
#include "simulator/simmain.h"
#include "simulator/state.h"

using namespace sim;

namespace {

namespace fs = std::filesystem;

constexpr int nsim = 10000;            // simulated particles
constexpr double ntotal = 1e20;        // particles they stand for
constexpr double kelvin = 300;         // start and bath temperature [K]
constexpr double edge = 1e-2;          // box edge [m]
constexpr double dt = 1e-6;            // time step [s]
constexpr double wallmass = 1e-5;      // mass of the piston [kg]
constexpr int nsteady = 4;             // runs of each steady state
constexpr int nprocess = 16;           // runs of each process
constexpr double argonmass = 6.6e-26;  // mass of an atom [kg]
constexpr double withinse = 3;         // a figure this many standard errors from theory is off
const double nk = ntotal * boltzmann;
const double p0 = nk * kelvin / (edge * edge * edge);  // pressure of the gas at the start [Pa]

fs::path workdir;
int firstseed = 1;  // seed of the first run of each kind
constexpr int maxfirstseed = 1000000000;

// What the report took of one time step, and the velocity changes the step made.
struct Step {
    int stage;
    double temperature, ideality, volume, runentropy, vwall;
    long changes;
};

// The parameter lines of a run before its first stage, in a box of the given height and with
// the given time step.
std::string runlines(int seed, double height = edge, double step = dt) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "N = %d\nNTOTAL = %.17g\nMASS = %.17g\nBOX = %.17g, %.17g, %.17g\n"
                  "TEMPINIT = %.17g, SEED = %d\nTITLE = 'Physics'\n"
                  "REPORT = 'Time,Temperature'\nDT = %.17g, DTPRINT = 1, DTAVE = 0\n",
                  nsim, ntotal, argonmass, edge, edge, height, kelvin, seed, step);
    return text;
}

// The lines of a stage; extra holds its other assignments.
std::string stagelines(const char* title, double duration, const std::string& extra) {
    char text[512];
    std::snprintf(text, sizeof text, "STAGE = '%s'\nDURATION = %.17g, DTPRINT = %.17g\n%s\n", title,
                  duration, duration, extra.c_str());
    return text;
}

std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// Runs the parameters through the program's stage loop and returns every step as the report
// took it. The run ends without its end call, so no outside command runs.
std::vector<Step> simulate(const std::string& parameters) {
    fs::path par = workdir / "run.par";
    std::ofstream out(par);
    out << parameters;
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", par.c_str());
        std::exit(1);
    }
    resetsimulator();
    std::FILE* devnull = std::fopen("/dev/null", "w");
    simout = devnull;
    cmdargs = {"vapron", par.string(), (workdir / "run.grf").string()};
    reader(STAGE);
    reporter(0, 0, PLOTFILE);
    initparticles();
    runstate.TIME = 0;
    std::vector<Step> steps;
    for (;;) {
        reader(STAGE);
        if (STAGE < 0) break;
        reporter(STAGE, 0, PLOTFILE);
        for (int s = 1; s <= runstate.NSTEPS; ++s) {
            runstate.ISTEP = s;
            long before = speedchanges;
            timestep();
            const auto& q = report.Q;
            steps.push_back({STAGE, q[qtemperature], q[qideality], q[qvolume], q[qrunentropy],
                             q[qvwall], speedchanges - before});
        }
    }
    resetsimulator();
    std::fclose(devnull);
    return steps;
}

// A measured figure: its value and standard error.
struct Figure {
    double value = 0, se = 0;
};

double mean(const std::vector<double>& x) {
    return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

// The mean of independent values and its standard error.
Figure meanof(const std::vector<double>& x) {
    double m = mean(x), ss = 0;
    for (double v : x) ss += (v - m) * (v - m);
    double n = static_cast<double>(x.size());
    return {m, std::sqrt(ss / (n - 1) / n)};
}

// The values of one stage of a run, turned into numbers by f.
template <class F>
std::vector<double> series(const std::vector<Step>& steps, int stage, F f) {
    std::vector<double> out;
    for (const auto& s : steps)
        if (s.stage == stage) out.push_back(f(s));
    return out;
}

// Means of the consecutive blocks of the given length (a rest shorter than a block is dropped).
std::vector<double> blockmeans(const std::vector<double>& x, std::size_t length) {
    std::vector<double> out;
    for (std::size_t b = 0; b + length <= x.size(); b += length)
        out.push_back(std::accumulate(x.begin() + static_cast<long>(b),
                                      x.begin() + static_cast<long>(b + length), 0.0) /
                      static_cast<double>(length));
    return out;
}

// The mean of the last part of a series.
double tailmean(const std::vector<double>& x, std::size_t length) {
    return std::accumulate(x.end() - static_cast<long>(length), x.end(), 0.0) /
           static_cast<double>(length);
}

// Least-squares slope of equally spaced values y (spacing h) and its standard error from the
// scatter about the line; the values must be independent (block means).
Figure slope(const std::vector<double>& y, double h) {
    double n = static_cast<double>(y.size());
    double tbar = h * (n - 1) / 2, ybar = mean(y), sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        double t = h * static_cast<double>(i) - tbar;
        sxx += t * t;
        sxy += t * (y[i] - ybar);
    }
    double b = sxy / sxx, ss = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        double r = y[i] - ybar - b * (h * static_cast<double>(i) - tbar);
        ss += r * r;
    }
    return {b, std::sqrt(ss / (n - 2) / sxx)};
}

int rows = 0, rowsoff = 0;  // the rows printed, and those outside their theory's range

void row(const char* what, Figure f, double theory) {
    double dev = (f.value - theory) / f.se;
    bool within = std::abs(dev) <= withinse;
    ++rows;
    if (!within) ++rowsoff;
    std::printf("%-58s %12.6g %11.3g %10.6g %8.2f  %s\n", what, f.value, f.se, theory, dev,
                within ? "within" : "OUTSIDE");
}

// A line that explains the row above it: a text and a value, without a verdict.
void note(const char* what, double value) { std::printf("  %-56s %12.6g\n", what, value); }
// A measured figure without a theory to hold it to: its value, its standard error and, for
// comparison, the value of a model that does not cover it; no verdict.
void measured(const char* what, Figure f, double model) {
    std::printf("%-58s %12.6g %11.3g %10.6g %8s  (measured)\n", what, f.value, f.se, model, "");
}

void heading(const char* text) { std::printf("\n%s\n", text); }

// The share of the volume of a box of the given height that the bath's layer holds, at the
// rate rheat and the time step step: in a gas of even density, the share of the particles that
// the bath reaches in a step.
double layershare(double height, double rheat, double step) {
    double volume = edge * edge * height;
    double layer = step * rheat * volume / (2 * (height * 2 * edge + edge * edge));
    return 1 - (1 - 2 * layer / edge) * (1 - 2 * layer / edge) * (1 - 2 * layer / height);
}

// A gas in the fixed box, mixed but without a heat bath: its energy is fixed and the wall
// pressure must be that of an ideal gas.
void nobath() {
    heading("Fixed box, no heat bath, RMIX = 1e4 (4 seeds x 0.02 s)");
    std::vector<double> blocks;
    for (int seed = firstseed; seed < firstseed + nsteady; ++seed) {
        auto steps = simulate(runlines(seed) + stagelines("Mixed", 0.02, "RMIX = 1e4"));
        auto b = blockmeans(series(steps, 1, [](const Step& s) { return s.ideality; }), 1000);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    row("pV/NkT", meanof(blocks), 1);
}

// A gas held at the bath temperature: its mean temperature, its canonical fluctuations, its
// pressure and the drift of the reported entropy sum, at one bath and mixing rate.
void steadybath(double rate) {
    double tau = 1 / rate;
    constexpr double warmup = 0.002, duration = 0.02;
    auto block = static_cast<std::size_t>(std::lround(25 * tau / dt));
    char title[160];
    std::snprintf(title, sizeof title,
                  "Steady bath, RHEAT = RMIX = %g, TEMPHEATER = TEMPINIT = 300 K "
                  "(%d seeds x %g s after %g s)",
                  rate, nsteady, duration, warmup);
    heading(title);
    std::string bath = "TEMPHEATER = 300, RHEAT = " + number(rate) + ", RMIX = " + number(rate);
    std::vector<double> tblocks, varblocks, pvblocks, ratioblocks;
    std::vector<double> drift, drifterr;
    double pressures = 0, temperatures = 0;  // sums over the steady steps
    for (int seed = firstseed; seed < firstseed + nsteady; ++seed) {
        auto steps = simulate(runlines(seed) + stagelines("Warm-up", warmup, bath) +
                              stagelines("Steady", duration, ""));
        auto t = series(steps, 2, [](const Step& s) { return s.temperature / kelvin; });
        double tm = mean(t);
        std::vector<double> dev2;
        for (double v : t) dev2.push_back(nsim * (v - tm) * (v - tm) / (tm * tm));
        auto add = [block](std::vector<double>& to, const std::vector<double>& from) {
            auto b = blockmeans(from, block);
            to.insert(to.end(), b.begin(), b.end());
        };
        add(tblocks, t);
        add(varblocks, dev2);
        add(ratioblocks, series(steps, 2, [](const Step& s) { return s.ideality; }));
        // p V / (N k) of each step, the volume fixed, and T.
        auto p = blockmeans(
            series(steps, 2, [](const Step& s) { return s.ideality * s.temperature; }), block);
        auto tk = blockmeans(series(steps, 2, [](const Step& s) { return s.temperature; }), block);
        for (std::size_t b = 0; b < p.size(); ++b) pvblocks.push_back(p[b] / tk[b]);
        for (const auto& s : steps) {
            if (s.stage != 2) continue;
            pressures += s.ideality * s.temperature;
            temperatures += s.temperature;
        }
        auto s =
            blockmeans(series(steps, 2, [](const Step& x) { return x.runentropy / nk; }), block);
        Figure f = slope(s, static_cast<double>(block) * dt);
        drift.push_back(f.value);
        drifterr.push_back(f.se);
    }
    // The ideal gas holds pV/Nk over T at 1 as the ratio of their means, which the row takes in
    // each block. The mean of the ratio of each step stands above that by a term of the scatter
    // of p and T from step to step (+1.9e-5 at RHEAT = 1e5 from the first seed 1, 0.15 standard
    // errors; +2.6e-6 at 1e4), which the row thus holds, printed under it. What the ratio of the
    // block means leaves out, the same term of the scatter of the blocks, is printed beside a
    // tenth of the standard error: +5.9e-7 at 1e5 and +3.2e-8 at 1e4 from the first seed 1.
    Figure pv = meanof(pvblocks);
    row("pV/NkT (ratio of the block means of pV/Nk and T)", pv, 1);
    note("(held: mean of the step ratios less this ratio)", mean(ratioblocks) - pv.value);
    note("(left out: mean of the block ratios less the whole)",
         pv.value - pressures / temperatures);
    note("(a tenth of the standard error)", pv.se / 10);
    row("T/TEMPHEATER", meanof(tblocks), 1);
    // The variance is taken about each run's own mean, which lowers it by the variance of that
    // mean: for n steps of a temperature that keeps 1 - s of its deviation over a step, as a
    // well-mixed gas does (s the layer's share), by the factor 1 - (2 - s) / (s n). The gas's
    // relaxation time differs from the well-mixed one by up to 5 % at RHEAT = 1e4 and is up to
    // 80 % longer at 1e5 (measured below, without and with mixing), which the theory leaves out.
    double s = layershare(edge, rate, dt);
    double n = std::round(duration / dt);
    double bias = 2.0 / 3 * (2 - s) / (s * n);
    Figure var = meanof(varblocks);
    row("N Var(T)/T^2", var, 2.0 / 3 - bias);
    note("(the variance of each run's mean, well mixed)", -bias);
    note("(left out: relaxation unlike well mixed, at most)", bias * (rate < 5e4 ? 0.05 : 0.8));
    note("(a tenth of the standard error)", var.se / 10);
    double se2 = 0;
    for (double e : drifterr) se2 += e * e;
    row("reported entropy drift / (NTOTAL k) [1/s]",
        {mean(drift), std::sqrt(se2) / static_cast<double>(drift.size())}, 0);
}

// Three stages with the piston: held at the start pressure p0, the external pressure led to
// pend over a stage (a quadratic ramp over its first three quarters), held at pend. bath holds
// the assignments of the heat bath and the mixing.
std::string pistonrun(int seed, double pend, double hold, double change, const std::string& bath) {
    std::string wall = "WALLMASS = " + number(wallmass) +
                       ", PRESSEXT0 = -1, PRESSEXT = " + number(p0) + "\n" + bath;
    return runlines(seed) + stagelines("Hold", hold, wall) +
           stagelines("Change", change,
                      "PRESSEXT0 = " + number(p0) + ", TAUP = 0, PRESSEXT = " + number(pend)) +
           stagelines("Hold", hold, "PRESSEXT0 = -1");
}

// The entropy that a slow change of the external pressure makes in the gas itself, over
// NTOTAL k, term by term. With E the gas's kinetic energy, the integrator keeps E + WALLMASS u^2/2
// + sum PEXT A dz exactly (u the piston's velocity at the end of a step), and the bath adds its
// heat to E; so the gas gains (dD - dK) / T beside the heat over its temperature, where dD =
// (p - PEXT) dV is the work that the lag of its pressure p = 2E / 3V behind PEXT dissipates and K
// the piston's kinetic energy at the end of a step:
//   sawtooth: a resting piston's mean velocity at the end of a step is -PEXT A DT / (2 WALLMASS),
//     so K holds (A DT PEXT)^2 / (8 WALLMASS);
//   thermal: and the piston's one degree of freedom, SCALE k T / 2, as a simulated particle's;
//   drag: the piston drives the flow u = r z (r = d ln(height) / dt) that keeps the density even,
//     and the pressure difference that drives it against the loss of its momentum dissipates the
//     loss rate times rho u^2 per volume;
//   viscous: the piston heats the velocities along z alone, and the strain r dissipates (4/3) mu
//     r^2 per volume, with the viscosity mu = p / nu of a gas whose anisotropy relaxes at the
//     rate nu.
// The mixing gives a particle a velocity that is isotropic with mean zero, at the rate RMIX. A
// bath event (rate RHEAT) keeps the direction and draws the speed anew: it keeps 8 / (3 pi) of
// the mean velocity and 3/5 of the anisotropy of a Maxwell gas, now carried by the directions
// alone, which further bath events keep and only the mixing removes. So with nu = RMIX, R = RHEAT
// the anisotropy relaxes at the rate nu (nu + R) / (nu + 3R/5) and the momentum at nu (nu + R') /
// (nu + 8R' / (3 pi)), where R' = R (4h + 3L) / (4h + 2L) weights the layers by their flow (the
// side layers see the mean u^2 = r^2 h^2 / 3, the piston's r^2 h^2, the bottom's none). The bath's
// part of the drag is taken for the mean flow of the layers, not for that of the particles in them;
// the whole of it bounds that error.
// Both dissipations are those of a gas with an even strain; they leave out terms of the relative
// size of the pressure difference along the height, rate r h^2 / (2 vth^2) (vth^2 = k T / m), and
// of the flow's acceleration, (dr/dt + r^2) h^2 / vth^2.
struct Departure {
    double sawtooth = 0, thermal = 0, drag = 0, viscous = 0;
    double bathdrag = 0;   // the bath's part of the drag
    double startkick = 0;  // left out: the swing that the start of the ramp gives the piston
    double uneven = 0;     // left out: the largest relative size of the uneven strain's terms
    double total() const { return sawtooth + thermal + drag + viscous; }
};

// The departure of the ramp from p0 to pend over ramp seconds, along the adiabat (no bath: p
// V^(5/3) and T p^(-2/5) stay constant) or along the isotherm (a bath at the start temperature at
// the rate rheat), at the mixing rate rmix (above 0). The ramp starts with its steepest slope, at
// which the piston's velocity jumps from rest to h0 r0: the energy WALLMASS (h0 r0)^2 / 2 of the
// swing this starts ends as heat (startkick).
Departure departure(bool adiabat, double pend, double ramp, double rmix, double rheat) {
    const double area = edge * edge;
    const double vth0 = boltzmann * kelvin / argonmass;    // vth^2 at the start [m^2/s^2]
    const double keeps = 8 / (3 * std::numbers::pi);       // of the momentum, by a bath event
    const double shrink = adiabat ? 0.6 : 1;               // -d ln(height) / d ln(p)
    const double nuvisc = rmix * (rmix + rheat) / (rmix + 0.6 * rheat);
    Departure d;
    constexpr int parts = 100000;
    const double h = ramp / parts;
    for (int i = 0; i < parts; ++i) {
        double f = 1 - (i + 0.5) * h / ramp;
        double p = pend - (pend - p0) * f * f;
        double dp = 2 * (pend - p0) * f / ramp;  // dp/dt
        double r = -shrink * dp / p;
        double height = edge * std::pow(p0 / p, shrink);
        double warming = adiabat ? std::pow(p / p0, 0.4) : 1;  // T / kelvin
        double vth2 = vth0 * warming;
        double layers = rheat * (4 * height + 3 * edge) / (4 * height + 2 * edge);
        double nudrag = rmix * (rmix + layers) / (rmix + keeps * layers);
        d.sawtooth -= area * area * dt * dt * p * dp / (4 * wallmass * nk * kelvin * warming) * h;
        d.drag += nudrag * height * height * r * r / (3 * vth2) * h;
        d.bathdrag += (nudrag - rmix) * height * height * r * r / (3 * vth2) * h;
        d.viscous += 4.0 / 3 * r * r / nuvisc * h;
        double ddp = -2 * (pend - p0) / (ramp * ramp);                  // d^2p/dt^2
        double accel = -shrink * (ddp / p - dp * dp / (p * p)) + r * r;  // dr/dt + r^2
        d.uneven = std::max(d.uneven, (nudrag * std::abs(r) / 2 + std::abs(accel)) * height *
                                          height / vth2);
    }
    if (adiabat) d.thermal = -0.4 * std::log(pend / p0) / (2.0 * nsim);
    double jump = edge * shrink * 2 * std::abs(pend - p0) / (ramp * p0);
    d.startkick = 0.5 * wallmass * jump * jump / (nk * kelvin);
    return d;
}

// The lines under a row of a process: each term its theory holds and each it leaves out, scaled
// by factor from entropy over NTOTAL k to the row's figure, and a tenth of the row's standard
// error beside them. steps is the bound of the piston's finite steps, in the row's figure.
void departurenotes(const Departure& d, double factor, double steps, double se) {
    note("(piston's kinetic energy, (A DT PEXT)^2 / (8 WALLMASS))", factor * d.sawtooth);
    if (d.thermal != 0) note("(piston's thermal degree of freedom)", factor * d.thermal);
    note("(drag of the mixing and the bath on the driven flow)", factor * d.drag);
    note("(viscous relaxation of the z-heated velocities)", factor * d.viscous);
    if (d.bathdrag != 0)
        note("(left out: error of the bath's drag, at most)", std::abs(factor * d.bathdrag));
    note("(left out: the swing the ramp's start gives the piston)", factor * d.startkick);
    note("(left out: uneven strain, at most)", std::abs(factor) * d.uneven * (d.drag + d.viscous));
    note("(left out: the piston's finite steps, at most)", steps);
    note("(a tenth of the standard error)", se / 10);
}

// The piston's finite steps move a figure beside the terms above by an amount measured at
// coarser steps and scaled to these by (DT / WALLMASS)^2. At DT = 2e-6 the adiabatic compression
// below ends with T V^(2/3) 5.5e-4 lower than these terms give at WALLMASS = 1e-6 and 1.3e-4
// lower at 2e-6 (48 seeds each); at DT = 1e-6 and WALLMASS = 1e-6 0.4e-4 lower, which falls
// faster than DT^2. A gas held by the bath under the piston is also a little warmer than the bath
// (at DT = 1e-6 and WALLMASS = 1e-6 by 0.6e-4 at p0/2 and 4.7e-4 at p0, 8 seeds each), which the
// isothermal row takes out with the rest of its temperature change.
// The factor from DT = WALLMASS / 1 kg = 1e-6 to this bench's steps:
double stepscale() { return std::pow(dt / 1e-6 * 1e-6 / wallmass, 2); }
constexpr double compressionstep = 5.5e-4 / 4;  // T V^(2/3) lower, at 1e-6 by DT^2 from 2e-6

// A slow isothermal expansion to twice the volume: the entropy the report sums against
// NTOTAL k ln(V2/V1), with both states taken as means over the last half of their holding
// stages. The sum holds the gas's change of entropy, NTOTAL k (ln(V2/V1) + 1.5 ln(T2/T1)), less
// the entropy the expansion makes in the gas itself; the temperature's part, which is zero in
// the mean but scatters with the held states' temperatures, is taken out as measured, which
// halves the standard error. So the figure falls short of 1 by the entropy made in the gas.
// And the mean reported piston velocity over the end of the first holding stage, where the piston
// is in equilibrium.
void isothermal() {
    constexpr double hold = 0.01, change = 0.04, rheat = 1e4, rmix = 3e4;
    char title[200];
    std::snprintf(title, sizeof title,
                  "Isothermal expansion to p0/2 at RHEAT = %g, RMIX = %g (%d seeds: %g s at p0, "
                  "%g s of expansion, %g s at p0/2)",
                  rheat, rmix, nprocess, hold, change, hold);
    heading(title);
    std::vector<double> ratio, vwall;
    auto window = static_cast<std::size_t>(std::lround(hold / 2 / dt));
    auto rest = static_cast<std::size_t>(std::lround(0.008 / dt));  // after the piston settled
    double zvar = 0;  // variance of the piston height, summed over the seeds
    std::string bath = "TEMPHEATER = 300, RHEAT = " + number(rheat) + ", RMIX = " + number(rmix);
    for (int seed = firstseed; seed < firstseed + nprocess; ++seed) {
        auto steps = simulate(pistonrun(seed, p0 / 2, hold, change, bath));
        auto entropy = [](const Step& s) { return s.runentropy; };
        auto volume = [](const Step& s) { return s.volume; };
        auto temperature = [](const Step& s) { return s.temperature; };
        double ds = tailmean(series(steps, 3, entropy), window) -
                    tailmean(series(steps, 1, entropy), window);
        double v1 = tailmean(series(steps, 1, volume), window);
        double v2 = tailmean(series(steps, 3, volume), window);
        double t1 = tailmean(series(steps, 1, temperature), window);
        double t2 = tailmean(series(steps, 3, temperature), window);
        ratio.push_back((ds / nk - 1.5 * std::log(t2 / t1)) / std::log(v2 / v1));
        auto height = series(steps, 1, [](const Step& s) { return s.volume / (edge * edge); });
        auto v = series(steps, 1, [](const Step& s) { return s.vwall; });
        height.erase(height.begin(), height.end() - static_cast<long>(rest));
        v.erase(v.begin(), v.end() - static_cast<long>(rest));
        vwall.push_back(mean(v));
        double hm = mean(height);
        for (double z : height) zvar += (z - hm) * (z - hm) / static_cast<double>(height.size());
    }
    Departure d = departure(false, p0 / 2, 0.75 * change, rmix, rheat);
    double lnv = std::log(2.0);
    Figure f = meanof(ratio);
    row("(reported entropy / NTOTAL k - 1.5 ln(T2/T1)) / ln(V2/V1)", f, 1 - d.total() / lnv);
    // The compression's shift taken as entropy (3/2 of it).
    double steps = stepscale() * 1.5 * compressionstep / lnv;
    departurenotes(d, -1 / lnv, steps, f.se);
    heading("Piston in equilibrium at p0 (the last 0.008 s of the first holding stage above)");
    // The mean velocity over a window is the piston's rise over the window's time, so its error
    // is that of the difference of two heights: sqrt(2 Var(z)) over the time, for each seed.
    double d8 = static_cast<double>(rest) * dt;
    row("mean reported piston velocity [m/s]",
        {mean(vwall), std::sqrt(2 * zvar / nprocess) / d8 / std::sqrt(double{nprocess})}, 0);
    note("(velocity at the end of a step: -p0 A DT / (2 WALLMASS))",
         -p0 * edge * edge * dt / (2 * wallmass));
}

// A slow adiabatic compression to twice the pressure, mixed but without a heat bath: T V^(2/3)
// changes by the entropy the compression makes in the gas itself (ln(T V^(2/3)) is 2/3 of the
// gas's entropy over NTOTAL k), both states taken as means over the last half of their holding
// stages.
void adiabatic() {
    constexpr double hold = 0.005, change = 0.04, rmix = 5e4;
    char title[200];
    std::snprintf(title, sizeof title,
                  "Adiabatic compression to 2 p0, no bath, RMIX = %g (%d seeds: %g s at p0, %g s "
                  "of compression, %g s at 2 p0)",
                  rmix, nprocess, hold, change, hold);
    heading(title);
    std::vector<double> ratio;
    auto window = static_cast<std::size_t>(std::lround(hold / 2 / dt));
    auto invariant = [](const Step& s) { return s.temperature * std::cbrt(s.volume * s.volume); };
    for (int seed = firstseed; seed < firstseed + nprocess; ++seed) {
        auto steps = simulate(pistonrun(seed, 2 * p0, hold, change, "RMIX = " + number(rmix)));
        ratio.push_back(tailmean(series(steps, 3, invariant), window) /
                        tailmean(series(steps, 1, invariant), window));
    }
    Figure f = meanof(ratio);
    Departure d = departure(true, 2 * p0, 0.75 * change, rmix, 0);
    row("T V^(2/3) after / before", f, std::exp(2.0 / 3 * d.total()));
    departurenotes(d, 2.0 / 3, stepscale() * compressionstep, f.se);
}

// The share of the gas at the start, spread evenly over the box, that cannot have reached a
// wall within the time t. Along an axis a particle moves towards a wall at a distance even over
// (0, L), which it has not reached while |v| t is below that distance: the share 1 - |v| t / L of
// those at |v|. Over the normal v of variance k T / m that is, with a = L / t,
//   erf(a / (sigma sqrt 2)) - sigma sqrt(2 / pi) / a (1 - exp(-a^2 / (2 sigma^2))),
// and the three axes are independent.
double unreached(double height, double t) {
    const double sigma = std::sqrt(boltzmann * kelvin / argonmass);
    auto axis = [sigma, t](double length) {
        double a = length / t;
        return std::erf(a / (sigma * std::numbers::sqrt2)) -
               sigma * std::sqrt(2 / std::numbers::pi) / a *
                   (1 - std::exp(-a * a / (2 * sigma * sigma)));
    };
    return axis(edge) * axis(edge) * axis(height);
}

// The mean of unreached() over the steps of a stage that follows the given time of heating.
double heldunreached(double height, double heating, long steps, double step) {
    double sum = 0;
    for (long k = 1; k <= steps; ++k)
        sum += unreached(height, heating + static_cast<double>(k) * step);
    return sum / static_cast<double>(steps);
}

// A gas at 300 K heated by a bath at 600 K in a fixed box of the given height, then held at the
// bath for 10 / RHEAT. The time constant of its approach comes from the regression of each
// step's temperature on the one before (T' = a T + b, a = exp(-DT/tau)) over the first 10 / RHEAT
// of heating; a well-mixed gas, whose bath events of a step renew the share s of the volume that
// the layer along the walls holds, has tau = -DT / ln(1 - s).
// The rate of bath events per particle in the held stage is set against s / DT: every velocity
// change of a step is a bath event, less the mixer's pairs. In equilibrium that is exact: an even
// density and a Maxwell gas at the bath's temperature, independent of each other, are kept by
// each part of a step (the flight and the reflections move the density without changing it, the
// bath draws a speed from the distribution it replaces, the mixing shares a pair's energy as that
// distribution does), so the layer holds the share s of the particles in the mean. Before it,
// the rate is lower: without mixing a particle keeps its start speed until it reaches a wall, the
// slowest take longest, and one that has not yet reached a wall is missing in the layer. So the
// held rate falls short by at most the held stage's mean share of the start gas that cannot have
// reached a wall (unreached; mixing, which gives a slow particle the energy of its partner, only
// hastens the approach); without mixing at RHEAT = 1e5 it fell short by a fifth of that share
// after 2, 5 and 10 / RHEAT of heating (400 seeds each). Where the layer is thin beside a step's
// flight, whether a particle lands in it depends on where its steps fall, not on its speed, so one
// that crossed a wall without landing in the layer does not lower the rate. The gas is heated for
// the least multiple of 10 / RHEAT at which that share is at most a tenth of the error that
// counting alone gives the rate, one over the root of the events of all runs: about the row's
// standard error where the layer is thin, less than it elsewhere.
void bathrelaxation(double height, double rheat, double rmix, double step) {
    double share = layershare(height, rheat, step);
    double held = 10 / rheat;  // also the time over which the time constant is taken
    long tensteps = std::lround(held / step);
    double tenth = 0.1 / std::sqrt(nprocess * nsim * share * static_cast<double>(tensteps));
    int multiple = 1;
    while (heldunreached(height, multiple * held, tensteps, step) > tenth) ++multiple;
    double heating = multiple * held;
    char title[200];
    std::snprintf(title, sizeof title,
                  "Heating from 300 K by a bath at 600 K, box %g x %g x %g m, RHEAT = %g, "
                  "RMIX = %g, DT = %g s (%d seeds: %d / RHEAT heated, 10 / RHEAT held)",
                  edge, edge, height, rheat, rmix, step, nprocess, 10 * multiple);
    heading(title);
    long pairs = std::lround(0.5 * step * rmix * nsim);
    std::string bath = "TEMPHEATER = 600, RHEAT = " + number(rheat) + ", RMIX = " + number(rmix);
    std::vector<double> tau, rate;
    for (int seed = firstseed; seed < firstseed + nprocess; ++seed) {
        auto steps = simulate(runlines(seed, height, step) + stagelines("Heating", heating, bath) +
                              stagelines("Steady", held, ""));
        auto t = series(steps, 1, [](const Step& s) { return s.temperature; });
        t.resize(static_cast<std::size_t>(tensteps));
        std::vector<double> x(t.begin(), t.end() - 1), y(t.begin() + 1, t.end());
        double xm = mean(x), ym = mean(y), sxx = 0, sxy = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sxx += (x[i] - xm) * (x[i] - xm);
            sxy += (x[i] - xm) * (y[i] - ym);
        }
        tau.push_back(-step / std::log(sxy / sxx) * rheat);
        auto events = series(
            steps, 2, [pairs](const Step& s) { return static_cast<double>(s.changes - pairs); });
        rate.push_back(mean(events) / (nsim * step * rheat));
    }
    // The well-mixed value holds only while the layer is thin beside a step's flight: a measure.
    measured("time constant x RHEAT (well-mixed model beside it)", meanof(tau),
             -step * rheat / std::log(1 - share));
    double theory = share / (step * rheat);
    Figure f = meanof(rate);
    row("bath events per particle and second / RHEAT, held", f, theory);
    note("(left out: start gas not yet at a wall, at most)",
         -theory * heldunreached(height, heating, tensteps, step));
    note("(a tenth of the standard error)", f.se / 10);
}

// The number after --first-seed, the only argument there may be; 0 when the command line is
// not of that form or the number is out of range.
int seedargument(int argc, char** argv) {
    if (argc == 1) return 1;
    if (argc != 3 || std::string_view(argv[1]) != "--first-seed") return 0;
    std::string_view text = argv[2];
    int k = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), k);
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return k >= 1 && k <= maxfirstseed ? k : 0;
}

}  // namespace

int main(int argc, char** argv) {
    firstseed = seedargument(argc, argv);
    if (firstseed == 0) {
        std::fprintf(stderr, "usage: %s [--first-seed K]  (K from 1 to %d; the default is 1)\n",
                     argv[0], maxfirstseed);
        return 1;
    }
    char tmpl[] = "/tmp/vapronphysicsXXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    workdir = tmpl;
    // Every file of the runs stays in the work directory, the PDF file that a run holds in the
    // working directory too.
    fs::current_path(workdir);
    std::printf(
        "vapron against kinetic theory: N = %d simulated (NTOTAL = %g) argon atoms, "
        "%g K, cube of %g m, DT = %g s, WALLMASS = %g kg, p0 = %.6g Pa, seeds from %d\n",
        nsim, ntotal, kelvin, edge, dt, wallmass, p0, firstseed);
    std::printf("%-58s %12s %11s %10s %8s  %s\n", "figure", "measured", "s.e.", "theory",
                "dev/s.e.", "verdict");
    nobath();
    steadybath(1e4);
    steadybath(1e5);
    isothermal();
    adiabatic();
    bathrelaxation(edge, 1e4, 0, dt);
    bathrelaxation(edge, 1e4, 1e5, dt);
    bathrelaxation(edge / 10, 1e4, 0, 2e-7);
    bathrelaxation(edge, 1e5, 0, 1e-7);
    bathrelaxation(edge, 1e5, 1e6, 1e-7);
    std::printf("\n%d of %d figures within %g standard errors of theory\n", rows - rowsoff, rows,
                withinse);
    fs::remove_all(workdir);
    return 0;
}
