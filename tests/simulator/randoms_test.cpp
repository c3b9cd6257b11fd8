#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simtest.h"
#include "simulator/randoms.h"

using namespace sim;

namespace {

std::vector<double> draws(int seed, int n) {
    std::vector<double> u;
    for (int i = 0; i < n; ++i) u.push_back(ran1(seed));
    return u;
}

}  // namespace

// The published first numbers after a restart with seed 1, and the seeds that give the same
// stream: 0 and 1 (and -1) restart from 1, 5 and -5 from 5.
TEST(Random, Ran1PublishedValuesAndEqualStreams) {
    const std::vector<double> published = {0.28538092181901786, 0.2533582094403421,
                                           0.09346853845191327};
    for (int seed : {0, -1}) {
        resetsimulator();
        EXPECT_EQ(draws(seed, 3), published) << seed;
    }
    struct Pair {
        int a, b;
        bool same;
    };
    for (auto c : std::vector<Pair>{{0, 1, true}, {5, -5, true}, {5, 6, false}}) {
        resetsimulator();
        auto ua = draws(-std::abs(c.a), 20);
        resetsimulator();
        auto ub = draws(-std::abs(c.b), 20);
        EXPECT_EQ(ua == ub, c.same) << c.a << " " << c.b;
    }
}

// Every number lies in (0, 0.99999988], also for the extreme seeds, and the stream is uniform.
TEST(Random, Ran1RangeAndMean) {
    for (int seed : {-1, -2147483647, INT_MIN}) {
        resetsimulator();
        double sum = 0;
        constexpr int n = 200000;
        for (int i = 0; i < n; ++i) {
            double u = ran1(seed);
            ASSERT_GT(u, 0.0);
            ASSERT_LE(u, 0.99999988);
            sum += u;
        }
        EXPECT_NEAR(sum / n, 0.5, 0.005) << seed;
    }
}

// A negative seed discards the deviate gasdev keeps and draws from the restarted stream; a
// positive one returns the kept deviate.
TEST(Random, GasdevRestartDiscardsKeptDeviate) {
    resetsimulator();
    int seed = -3;
    double first = gasdev(seed);
    double kept = gasdevstate.GSET;
    seed = -3;
    EXPECT_EQ(gasdev(seed), first);
    EXPECT_NE(first, kept);
    EXPECT_EQ(gasdev(seed), kept);
}

// The deviates are standard normal.
TEST(Random, GasdevMoments) {
    resetsimulator();
    int seed = -11;
    double s1 = 0, s2 = 0, s4 = 0;
    constexpr int n = 200000;
    for (int i = 0; i < n; ++i) {
        double g = gasdev(seed);
        s1 += g;
        s2 += g * g;
        s4 += g * g * g * g;
    }
    EXPECT_NEAR(s1 / n, 0.0, 0.01);
    EXPECT_NEAR(s2 / n, 1.0, 0.01);
    EXPECT_NEAR(s4 / n, 3.0, 0.06);
}

// The kinetic energy is exactly 3/2 N k T; light and heavy particles share it equally, and the
// three directions alike.
TEST(Random, InitialVelocitiesEquipartition) {
    resetsimulator();
    constexpr int n = 30000;
    constexpr double t = 300;
    const double masses[2] = {6.6e-27, 6.6e-26};
    runstate.N = n;
    runstate.SEED = -42;
    V.assign(n, Vec3{});
    MASS.resize(n);
    for (int i = 0; i < n; ++i) MASS[i] = masses[i % 2];
    randomvelocity(t);
    double total = 0;
    double group[2] = {0, 0};
    Vec3 axis{};
    Vec3 momentum{};
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            double e = 0.5 * MASS[i] * V[i][k] * V[i][k];
            total += e;
            group[i % 2] += e;
            axis[k] += e;
            momentum[k] += MASS[i] * V[i][k];
        }
    }
    double kt = boltzmann * t;
    EXPECT_NEAR(total / (1.5 * n * kt), 1.0, 1e-12);
    for (double g : group) EXPECT_NEAR(g / (n / 2) / (1.5 * kt), 1.0, 0.03);
    for (double a : axis) EXPECT_NEAR(a / n / (0.5 * kt), 1.0, 0.03);
    double p0 = std::sqrt(masses[1] * kt);  // momentum scale of one heavy particle
    for (double p : momentum) EXPECT_LT(std::abs(p), 5 * p0 * std::sqrt(double(n)));
}
