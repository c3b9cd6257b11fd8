/*
 * Turns two congruential generators, mixed through a shuffle table, into uniform numbers, pairs of
 * them into normal deviates, and those into particle velocities. ran1 keeps its table and second
 * generator in ran1state and advances the caller's seed; gasdev keeps the second deviate of each
 * pair in gasdevstate; randomvelocity draws from runstate.SEED.
 */
#include "simulator/randoms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "simulator/state.h"

namespace sim {

namespace {

// One step of a multiplicative congruential generator in 32-bit arithmetic (Schrage's method).
template <int m, int a, int q, int r>
int lcgstep(int s) {
    // Schrage's split: m = a*q + r with r < q, so neither product overflows int; for gen1,
    // 40014*53668 + 12211 = 2147483563.
    int k = s / q;
    s = a * (s - k * q) - k * r;
    return s < 0 ? s + m : s;
}

int gen1(int s) { return lcgstep<2147483563, 40014, 53668, 12211>(s); }
int gen2(int s) { return lcgstep<2147483399, 40692, 52774, 3791>(s); }

// The new seed of a restart: max(-seed, 1), where -INT_MIN keeps to the int range.
int restartseed(int seed) {
    std::int64_t s = -static_cast<std::int64_t>(seed);
    return static_cast<int>(std::clamp<std::int64_t>(s, 1, INT32_MAX));
}

}  // namespace

double ran1(int& seed) {
    constexpr int imm1 = 2147483562;
    constexpr int ndiv = 1 + imm1 / ntab;
    constexpr double am = 4.656613428188905e-10;
    constexpr double rnmx = 0.99999988;
    auto& st = ran1state;
    if (seed <= 0) {
        seed = restartseed(seed);
        st.ISEED2 = seed;
        // Eight warm-up steps are dropped before ntab values fill IV.
        for (int j = ntab + 8; j >= 1; --j) {
            seed = gen1(seed);
            if (j <= ntab) st.IV[j - 1] = seed;
        }
        st.IY = st.IV[0];
    }
    seed = gen1(seed);
    st.ISEED2 = gen2(st.ISEED2);
    // IY lies in 1..imm1-1, so j = IY / 67108862 lies in 0..31.
    int j = st.IY / ndiv;
    st.IY = st.IV[j] - st.ISEED2;
    st.IV[j] = seed;
    if (st.IY < 1) st.IY += imm1;
    return std::min(am * st.IY, rnmx);
}

double gasdev(int& seed) {
    auto& st = gasdevstate;
    if (st.ISET != 0 && seed >= 0) {
        st.ISET = 0;
        return st.GSET;
    }
    double a, b, s;
    do {
        double u1 = ran1(seed);
        double u2 = ran1(seed);
        // Pairs outside the unit circle, or at its centre, are redrawn (polar Box-Muller).
        a = (u1 - 1) + u1;
        b = (u2 - 1) + u2;
        s = a * a + b * b;
    } while (!(s > 0 && s < 1));
    double fac = std::sqrt(-2 * std::log(s) / s);
    st.GSET = a * fac;
    st.ISET = 1;
    return b * fac;
}

void randomvelocity(double t) {
    double sum = 0;
    for (auto& v : V)
        for (auto& c : v) c = gasdev(runstate.SEED);
    for (const auto& v : V)
        for (double c : v) sum += c * c;
    double f = std::sqrt(t * boltzmann * halfdof(runstate.N) / sum);
    for (std::size_t i = 0; i < V.size(); ++i) {
        // Kinetic energy is then f² times c² per particle, so the total is exactly
        // t·boltzmann·halfdof(N).
        double g = std::sqrt(2 / MASS[i]) * f;
        for (auto& c : V[i]) c *= g;
    }
    ++speedchanges;
}

}  // namespace sim
