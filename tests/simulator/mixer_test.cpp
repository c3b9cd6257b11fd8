#include "simulator/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulator/randoms.h"
#include "simulator/state.h"

using namespace sim;

namespace {

constexpr double mass = 6.6e-26;

double kinetic(int i) {
    const auto& v = V[i];
    return 0.5 * MASS[i] * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double totalkinetic() {
    double e = 0;
    for (int i = 0; i < runstate.N; ++i) e += kinetic(i);
    return e;
}

// A unit box with the given particles, a fresh random stream, and a heat-bath layer of
// exactly 0.125 (DT * RHEAT = 0.75 of the volume 1 over the surface 6).
void setup(const std::vector<Vec3>& x, const std::vector<Vec3>& v) {
    resetsimulator();
    runstate.N = static_cast<int>(x.size());
    runstate.SEED = -7;
    runstate.SCALE = 1000;
    runstate.DT = 0.25;
    runstate.RHEAT = 3;
    runstate.TEMPHEATER = 300;
    BOX = {1, 1, 1};
    X = x;
    V = v;
    MASS.assign(x.size(), mass);
}

TEST(Heater, OffDrawsNothingAndTouchesNothing) {
    struct Case {
        double temp, rheat, dt;
    };
    constexpr Case cases[] = {{0, 3, 0.25}, {-5, 3, 0.25}, {300, 0, 0.25}, {300, 3, 0}};
    for (const auto& c : cases) {
        setup({{0, 0, 0}}, {{400, -300, 0}});
        runstate.TEMPHEATER = c.temp;
        runstate.RHEAT = c.rheat;
        runstate.DT = c.dt;
        runstate.DHEAT = 99;
        heater();
        EXPECT_EQ(runstate.DHEAT, 0) << c.temp << " " << c.rheat << " " << c.dt;
        EXPECT_EQ(runstate.SEED, -7);
        EXPECT_EQ(V[0], (Vec3{400, -300, 0}));
        EXPECT_EQ(speedchanges, 0);
    }
}

TEST(Heater, ReachesTheLayerKeepsDirectionsAndCountsTheHeat) {
    // Particles 0 and 2 lie exactly on the layer's inner edge, 1 and 3 just inside the box.
    std::vector<Vec3> x = {
        {0.125, 0.5, 0.5}, {0.5, 0.126, 0.5}, {0.5, 0.5, 0.875}, {0.5, 0.5, 0.8749}};
    std::vector<Vec3> v = {{300, 400, 0}, {100, 0, 0}, {0, -50, 120}, {10, 20, 30}};
    setup(x, v);
    double before[4];
    for (int i = 0; i < 4; ++i) before[i] = kinetic(i);
    heater();
    const bool reached[] = {true, false, true, false};
    double heat = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (!reached[i]) {
            EXPECT_EQ(V[i], v[i]);
            continue;
        }
        EXPECT_NE(V[i], v[i]);
        double f = V[i][0] != 0 ? V[i][0] / v[i][0] : V[i][2] / v[i][2];
        EXPECT_GT(f, 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(V[i][k], f * v[i][k], 1e-9 * std::abs(V[i][k]) + 1e-12);
        heat += kinetic(i) - before[i];
    }
    EXPECT_NEAR(runstate.DHEAT, heat * runstate.SCALE, 1e-9 * std::abs(heat * runstate.SCALE));
    EXPECT_DOUBLE_EQ(runstate.VOLUME, 1.0);
    EXPECT_EQ(speedchanges, 2);  // the report takes its kinetic sums again
}

TEST(Heater, ParticleAtRestGetsARandomDirection) {
    setup({{0, 0.5, 0.5}, {0.5, 0.5, 1}}, {{0, 0, 0}, {0, 0, 0}});
    heater();
    for (int i = 0; i < 2; ++i) {
        for (double c : V[i]) EXPECT_TRUE(std::isfinite(c)) << i;
        EXPECT_GT(kinetic(i), 0) << i;
    }
    EXPECT_NE(V[0], V[1]);
    EXPECT_NEAR(runstate.DHEAT, totalkinetic() * runstate.SCALE, 1e-9 * runstate.DHEAT);
}

// Every particle lies in the layer: after one bath step the energies follow the Maxwell law at
// the bath temperature, a Gamma law of shape 3/2 and scale k T: mean 1.5 k T, variance over the
// squared mean 2/3, and a share erf(1) - 2 exp(-1) / sqrt(pi) = 0.4276 below k T. For 20000
// energies these spread by 0.006, 0.010 and 0.004; an exponential law of the same mean gives 1
// and 0.4866.
TEST(Heater, NewEnergiesFollowTheMaxwellLaw) {
    const int n = 20000;
    const double kt = 1.38064852e-23 * 300;
    std::vector<Vec3> x(n, Vec3{0.01, 0.5, 0.5});
    std::vector<Vec3> v(n, Vec3{100, 0, 0});
    setup(x, v);
    heater();
    double sum = 0, sum2 = 0;
    int below = 0;
    for (int i = 0; i < n; ++i) {
        double e = kinetic(i) / kt;
        sum += e;
        sum2 += e * e;
        below += e < 1;
    }
    double mean = sum / n;
    EXPECT_NEAR(mean / 1.5, 1.0, 0.03);
    EXPECT_NEAR((sum2 / n - mean * mean) / (mean * mean), 2.0 / 3, 0.05);
    EXPECT_NEAR(static_cast<double>(below) / n, 0.4276, 0.02);
}

TEST(Mixer, PairCountAndFewParticles) {
    struct Case {
        int n;
        double rate;
        int changed;
    };
    constexpr Case cases[] = {
        {0, 5.0, 0},     // no particle
        {1, 5.0, 0},     // no pair can be formed: nothing happens, no endless search
        {10, 0.0, 0},    // no mixing
        {10, 0.098, 0},  // 0.5 * 0.98 rounds to no pair
        {10, 0.1, 2},    // 0.5 * 1 rounds to one pair
        {2, 1.0, 2},     // one pair from two particles
    };
    for (const auto& c : cases) {
        std::vector<Vec3> x(c.n, Vec3{0.5, 0.5, 0.5});
        std::vector<Vec3> v;
        for (int i = 0; i < c.n; ++i) v.push_back({100.0 + i, -50.0 * i, 7.0});
        setup(x, v);
        double before = totalkinetic();
        mixer(c.rate);
        int changed = 0;
        for (int i = 0; i < c.n; ++i) changed += V[i] != v[i];
        EXPECT_EQ(changed, c.changed) << c.n << " " << c.rate;
        EXPECT_EQ(speedchanges, c.changed / 2) << c.n << " " << c.rate;
        if (c.changed == 0) {
            EXPECT_EQ(runstate.SEED, -7) << c.n << " " << c.rate;
        }
        EXPECT_NEAR(totalkinetic(), before, 1e-12 * before) << c.n << " " << c.rate;
    }
}

TEST(Mixer, KeepsEnergyWithUnequalMasses) {
    const int n = 50;
    std::vector<Vec3> x(n, Vec3{0.5, 0.5, 0.5});
    std::vector<Vec3> v;
    for (int i = 0; i < n; ++i) v.push_back({10.0 * i, 300.0 - i, 5.0});
    setup(x, v);
    for (int i = 0; i < n; ++i) MASS[i] = mass * (1 + i % 3);
    double before = totalkinetic();
    mixer(4.0);  // 100 pairs
    EXPECT_NEAR(totalkinetic(), before, 1e-12 * before);
    int changed = 0;
    for (int i = 0; i < n; ++i) changed += V[i] != v[i];
    EXPECT_GT(changed, n / 2);
}

}  // namespace
