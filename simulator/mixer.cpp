#include "simulator/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "simulator/randoms.h"
#include "simulator/state.h"

namespace sim {

// Distance of a position to the nearest face of the box.
static double walldistance(const Vec3& x) {
    return std::min({x[0], BOX[0] - x[0], x[1], BOX[1] - x[1], x[2], BOX[2] - x[2]});
}

// A particle at rest has no direction to keep: it gets an isotropic random one, with the
// kinetic energy e.
static void randomdirection(int i, double e) {
    Vec3 g{};
    do {
        for (auto& c : g) c = gasdev(runstate.SEED);
    } while (squared(g) == 0);
    double f = std::sqrt(2 * e / (MASS[i] * squared(g)));
    for (int k = 0; k < 3; ++k) V[i][k] = g[k] * f;
}

// A kinetic energy drawn from the Maxwell law at the temperature whose k T is kt: a Gamma
// distribution of shape 3/2 (mean 1.5 k T), the sum of an exponential energy (two degrees of
// freedom) and the square of a normal deviate over two (the third), made from three uniform
// numbers drawn in this order.
static double maxwellenergy(double kt) {
    double u1 = ran1(runstate.SEED);
    double u2 = ran1(runstate.SEED);
    double u3 = ran1(runstate.SEED);
    double c = std::cos(0.5 * std::numbers::pi * u3);
    return kt * (-std::log(u1) - std::log(u2) * c * c);
}

void heater() {
    auto& r = runstate;
    if (r.TEMPHEATER <= 0 || r.DT * r.RHEAT <= 0) {
        r.DHEAT = 0;
        return;
    }
    r.VOLUME = BOX[0] * BOX[1] * BOX[2];
    double surface = 2 * (BOX[2] * (BOX[0] + BOX[1]) + BOX[0] * BOX[1]);
    double layer = r.DT * r.RHEAT * r.VOLUME / surface;
    double kt = boltzmann * r.TEMPHEATER;
    double sum = 0;
    for (int i = 0; i < r.N; ++i) {
        if (walldistance(X[i]) > layer) continue;
        double eold = 0.5 * MASS[i] * squared(V[i]);
        double enew = maxwellenergy(kt);
        if (eold > 0) {
            double f = std::sqrt(enew / eold);
            for (auto& c : V[i]) c *= f;
        } else {
            randomdirection(i, enew);
        }
        sum += enew - eold;
        ++speedchanges;
    }
    r.DHEAT = sum * r.SCALE;
}

// Index (from 0) of a particle picked by the uniform number u.
static int pick(double u, int n) { return std::min(static_cast<int>(n * u) + 1, n) - 1; }

void mixer(double rate) {
    int n = runstate.N;
    if (n < 2)  // no pair can be formed
        return;
    int pairs = nint(0.5 * rate * n);
    for (int count = 0; count < pairs;) {
        int i = pick(ran1(runstate.SEED), n);
        int j = pick(ran1(runstate.SEED), n);
        if (i == j) continue;
        ++count;
        ++speedchanges;
        double e = 0.5 * (squared(V[i]) * MASS[i] + squared(V[j]) * MASS[j]);
        for (int k = 0; k < 3; ++k) {
            V[i][k] = gasdev(runstate.SEED);
            V[j][k] = gasdev(runstate.SEED);
        }
        double f = std::sqrt(e / (squared(V[i]) + squared(V[j])));
        double fi = std::sqrt(2 / MASS[i]) * f;
        double fj = std::sqrt(2 / MASS[j]) * f;
        for (int k = 0; k < 3; ++k) {
            V[i][k] *= fi;
            V[j][k] *= fj;
        }
    }
}

}  // namespace sim
