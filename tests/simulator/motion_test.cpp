#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simtest.h"
#include "simulator/motion.h"
#include "simulator/randoms.h"
#include "simulator/simmain.h"

using namespace sim;

namespace {

// One particle of mass 1 (SCALE 1) in a box of 1 x 2 x 4 with a fixed top face.
void oneparticle(const Vec3& x, const Vec3& v) {
    resetsimulator();
    runstate.N = 1;
    runstate.SCALE = 1;
    runstate.DT = 0.5;
    runstate.ISTEP = 1;
    runstate.SEED = -1;
    BOX = {1, 2, 4};
    MASS = {1};
    X = {x};
    V = {v};
}

// A gas of n particles of argon at temperature t in a cube of edge 1e-6 m, positions and
// velocities drawn as the program draws them.
void gas(int n, double t) {
    resetsimulator();
    runstate.N = n;
    runstate.NTOTAL = n;
    runstate.SCALE = 1;
    runstate.SEED = -7;
    runstate.TEMPINIT = t;
    BOX = {1e-6, 1e-6, 1e-6};
    MASS.assign(n, 6.6e-26);
    X.assign(n, Vec3{});
    V.assign(n, Vec3{});
    initparticles();
}

// Kinetic energy of the represented gas.
double gasenergy() {
    double e = 0;
    for (std::size_t i = 0; i < V.size(); ++i)
        for (double c : V[i]) e += 0.5 * runstate.SCALE * MASS[i] * c * c;
    return e;
}

}  // namespace

// Reflection at each face: position mirrored at the face crossed, that velocity component
// reversed, one hit per coordinate; a particle on a face is inside.
TEST(Walls, ReflectionGeometry) {
    struct Case {
        Vec3 x, v, xexp, vexp;
        int ncoll;
    };
    const Case cases[] = {
        {{0.5, 1, 2}, {1, 2, 3}, {0.5, 1, 2}, {1, 2, 3}, 0},
        {{0, 2, 4}, {-1, 2, -3}, {0, 2, 4}, {-1, 2, -3}, 0},
        {{1.5, 1, 2}, {1, 2, 3}, {0.5, 1, 2}, {-1, 2, 3}, 1},
        {{-0.5, 1, 2}, {-1, 2, 3}, {0.5, 1, 2}, {1, 2, 3}, 1},
        {{0.5, 2.5, 7}, {1, 2, 3}, {0.5, 1.5, 1}, {1, -2, -3}, 2},
        {{-0.25, -1.5, 4.5}, {-1, -2, 3}, {0.25, 1.5, 3.5}, {1, 2, -3}, 3},
    };
    for (const auto& c : cases) {
        oneparticle(c.x, c.v);
        boxer();
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(X[0][k], c.xexp[k]) << c.x[0] << " " << c.x[1] << " " << c.x[2];
            EXPECT_EQ(V[0][k], c.vexp[k]) << c.x[0] << " " << c.x[1] << " " << c.x[2];
        }
        EXPECT_EQ(runstate.NCOLL, c.ncoll);
        EXPECT_EQ(BOX[2], 4);
        EXPECT_EQ(runstate.DWORK, 0);
        EXPECT_EQ(speedchanges, 0);  // a fixed wall turns a velocity and keeps the speed
    }
}

// The wall pressure is the momentum handed over per time and surface: here 2 x 3 units over
// DT = 0.5 on a surface of 28.
TEST(Walls, PressureFromMomentum) {
    oneparticle({1.5, 1, 2}, {3, 0, 0});
    boxer();
    EXPECT_DOUBLE_EQ(runstate.PRESS, 6 / 0.5 / 28);
}

// The external pressure on the piston by time since the stage start: constant without a start
// pressure, exponential with TAUP > 0, a quadratic ramp over three quarters of the stage with
// TAUP <= 0. The particle stays clear of the walls, so the piston feels only PEXT.
TEST(Piston, ExternalPressureSchedule) {
    struct Case {
        double p0, taup, duration;
        int istep;
        double pext;
    };
    const double p = 1000;
    const Case cases[] = {
        {-1, 2, 10, 3, 1000},
        {400, 2, 10, 4, 1000 - 600 * std::exp(-1.0)},
        {400, 0, 8, 4, 1000 - 600 * (2.0 / 3) * (2.0 / 3)},
        {400, -1, 8, 11, 1000 - 600 / 144.0},
        {400, -1, 8, 12, 1000},
    };
    for (const auto& c : cases) {
        oneparticle({0.5, 1, 2}, {0, 0, 0});
        runstate.DT = 0.5;
        runstate.WALLMASS = 10;
        runstate.PRESSEXT = p;
        runstate.PRESSEXT0 = c.p0;
        runstate.TAUP = c.taup;
        runstate.DURATION = c.duration;
        runstate.ISTEP = c.istep;
        boxer();
        EXPECT_DOUBLE_EQ(runstate.PEXT, c.pext) << c.p0 << " " << c.taup << " " << c.istep;
        // The piston starts at rest and is pushed down: dz = -0.5 a DT^2 with a = PEXT A / W.
        double a = c.pext * 2 / 10;
        EXPECT_DOUBLE_EQ(BOX[2], 4 - 0.5 * a * 0.25);
        EXPECT_DOUBLE_EQ(VWALL, -a * 0.5);
        EXPECT_DOUBLE_EQ(runstate.VMOVED, -a * 0.25);  // the mean velocity of the step
    }
}

// The ramp squares its fraction before it scales the pressure difference, so that runs agree to
// the last bit; in these cases scaling by the fraction twice rounds differently.
TEST(Piston, RampSquaresItsFractionFirst) {
    struct Case {
        double duration;
        int istep;
    };
    const Case cases[] = {{6, 1}, {5, 4}, {12, 11}};
    for (const auto& c : cases) {
        oneparticle({0.5, 1, 2}, {0, 0, 0});
        runstate.WALLMASS = 10;
        runstate.PRESSEXT = 1000;
        runstate.PRESSEXT0 = 400;
        runstate.TAUP = 0;
        runstate.DURATION = c.duration;
        runstate.ISTEP = c.istep;
        boxer();
        double f = 1 - c.istep * 0.5 / (0.75 * c.duration);
        EXPECT_EQ(runstate.PEXT, 1000 - 600 * (f * f)) << c.duration << " " << c.istep;
    }
}

// A stage with PRESSEXT0 = 0 starts from the mean of the kept wall pressures, this step's
// included; with a fixed top face the external pressure keeps its last value, and the face,
// which does not move, reports no velocity.
TEST(Piston, MeasuredStartPressureAndFixedFace) {
    oneparticle({0.5, 1, 2}, {0, 0, 0});
    boxerstate.IP = 2;
    boxerstate.PKEEP[1] = 100;
    boxerstate.PKEEP[2] = 500;
    runstate.WALLMASS = 1e6;
    runstate.TAUP = 1;
    runstate.PRESSEXT = 900;
    boxer();
    EXPECT_EQ(runstate.PRESSEXT0, 200);
    EXPECT_EQ(boxerstate.IP, 3);

    runstate.WALLMASS = 0;
    runstate.PEXT = 123;
    double height = BOX[2];
    double vwall = VWALL;
    boxer();
    EXPECT_EQ(runstate.PEXT, 123);
    EXPECT_EQ(runstate.DWORK, 0);
    EXPECT_EQ(BOX[2], height);
    EXPECT_EQ(VWALL, vwall);
    EXPECT_EQ(runstate.VMOVED, 0);
}

// Particles that hit the piston in the same step are met in the order of the visit: from the
// particle two places after the drawn one, cyclically.
TEST(Piston, CollisionOrderFollowsVisit) {
    constexpr int n = 4;
    const double w = 3;
    auto setup = [&] {
        resetsimulator();
        runstate.N = n;
        runstate.SCALE = 1;
        runstate.DT = 1;
        runstate.ISTEP = 2;
        runstate.SEED = 12345;
        runstate.WALLMASS = w;
        BOX = {10, 10, 10};
        MASS = {1, 2, 3, 4};
        X.assign(n, Vec3{5, 5, 10.5});
        V = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}};
    };
    setup();
    int seed = runstate.SEED;
    Ran1State st = ran1state;
    std::size_t r = std::min<std::size_t>(std::size_t(n * ran1(seed)) + 1, n);
    ran1state = st;
    double vw = 0;
    std::vector<double> vexp(n);
    for (int j = 1; j <= n; ++j) {
        std::size_t p = (r + j) % n;
        double m = MASS[p], v = V[p][2];
        vexp[p] = (m * v + (2 * vw - v) * w) / (m + w);
        vw = (w * vw + (2 * v - vw) * m) / (m + w);
    }
    boxer();
    for (int p = 0; p < n; ++p) EXPECT_EQ(V[p][2], vexp[p]) << p;
    EXPECT_EQ(runstate.NCOLL, n);
    EXPECT_EQ(speedchanges, n);  // the report takes its kinetic sums again
}

// With fixed walls and no heat bath the gas keeps its energy, stays in the box, and its wall
// pressure is that of an ideal gas, N k T / V.
TEST(Physics, FixedWallsConserveEnergyAndGivePressure) {
    constexpr int n = 2000;
    constexpr double t = 300;
    gas(n, t);
    runstate.DT = 2e-10;
    double e0 = gasenergy();
    double psum = 0;
    constexpr int steps = 3000;
    for (int s = 1; s <= steps; ++s) {
        runstate.ISTEP = s;
        freeflight();
        boxer();
        psum += runstate.PRESS;
    }
    EXPECT_NEAR(gasenergy() / e0, 1.0, 1e-12);
    for (const auto& x : X)
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(x[k] >= 0 && x[k] <= BOX[k]);
    double ideal = n * boltzmann * t / (BOX[0] * BOX[1] * BOX[2]);
    EXPECT_NEAR(psum / steps / ideal, 1.0, 0.03);
}

// With a movable piston and no heat bath the energy the gas loses is the work it does:
// the sum of DWORK over the steps equals the loss of kinetic energy.
TEST(Physics, PistonWorkBalancesGasEnergy) {
    constexpr int n = 2000;
    gas(n, 300);
    runstate.SCALE = 1e3;
    runstate.DT = 2e-10;
    runstate.DURATION = 1;
    runstate.WALLMASS = 3e-17;
    runstate.PRESSEXT = 4e3;
    runstate.PRESSEXT0 = -1;
    double e0 = gasenergy();
    double work = 0;
    for (int s = 1; s <= 3000; ++s) {
        runstate.ISTEP = s;
        freeflight();
        boxer();
        work += runstate.DWORK;
    }
    EXPECT_GT(std::abs(work), 1e-3 * e0);  // the piston did move the gas
    EXPECT_NEAR((e0 - gasenergy() - work) / e0, 0.0, 1e-9);
}

// A stage runs nint(DURATION / DT) steps, none when DT is not above 0, and the count never
// overflows.
TEST(Stages, StepCount) {
    struct Case {
        double duration, dt;
        int steps;
    };
    const Case cases[] = {
        {2.5, 0.25, 10}, {0.625, 0.25, 3},        {0.1, 0.25, 0}, {0.125, 0.25, 1},
        {1, 0, 0},       {-1, -0.1, 0},           {1, -0.1, 0},   {1e300, 1e-300, maxsteps},
        {NAN, 0.1, 0},   {INFINITY, 1, maxsteps},
    };
    for (const auto& c : cases) {
        runstate.DURATION = c.duration;
        runstate.DT = c.dt;
        EXPECT_EQ(stagesteps(), c.steps) << c.duration << " " << c.dt;
    }
}

// Rounding takes halves away from zero and saturates outside the int range.
TEST(Stages, NintSaturates) {
    struct Case {
        double v;
        int n;
    };
    const Case cases[] = {
        {0.5, 1},       {-0.5, -1},      {2.4999, 2},         {-2.5, -3},           {0.49, 0},
        {3e9, INT_MAX}, {-3e9, INT_MIN}, {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(nint(c.v), c.n) << c.v;
}

// A particle between fixed walls flies as if unfolded: after n steps it sits where the straight
// path x0 + n v DT lands when folded back into [0, L], with the velocity of that leg.
TEST(Walls, PredictableFlight) {
    struct Case {
        Vec3 x, v;
        int steps;
    };
    const Case cases[] = {
        {{0.5, 1, 2}, {0.3, -0.7, 1.13}, 1000},
        {{0.01, 1.99, 0.01}, {-1.9, 3.9, -7.9}, 777},
    };
    for (const auto& c : cases) {
        oneparticle(c.x, c.v);
        runstate.DT = 0.1;
        for (int s = 1; s <= c.steps; ++s) {
            runstate.ISTEP = s;
            freeflight();
            boxer();
        }
        for (int k = 0; k < 3; ++k) {
            double len = BOX[k];
            double u = std::fmod(c.x[k] + c.steps * c.v[k] * 0.1, 2 * len);
            if (u < 0) u += 2 * len;
            bool back = u > len;
            EXPECT_NEAR(X[0][k], back ? 2 * len - u : u, 1e-9) << k;
            EXPECT_EQ(V[0][k], back ? -c.v[k] : c.v[k]) << k;
        }
    }
}

// Positions take the first 3 N uniform numbers, x, y and z of each particle in turn, and the
// velocities the Gaussian numbers after them.
TEST(Run, OrderOfInitialDraws) {
    resetsimulator();
    int seed = -9;
    std::vector<double> u;
    for (int i = 0; i < 6; ++i) u.push_back(ran1(seed));
    std::vector<double> g;
    for (int i = 0; i < 6; ++i) g.push_back(gasdev(seed));
    resetsimulator();
    runstate.N = 2;
    runstate.SEED = -9;
    runstate.TEMPINIT = 300;
    BOX = {1, 2, 4};
    MASS = {1, 1};
    X.assign(2, Vec3{});
    V.assign(2, Vec3{});
    initparticles();
    EXPECT_EQ(X[0], (Vec3{u[0], 2 * u[1], 4 * u[2]}));
    EXPECT_EQ(X[1], (Vec3{u[3], 2 * u[4], 4 * u[5]}));
    double factor = V[0][0] / g[0];  // the common scale of randomvelocity
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(V[i / 3][i % 3] / g[i] / factor, 1.0, 1e-12) << i;
}
