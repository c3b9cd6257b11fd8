// The random generators of vapron and the initial velocities.
#pragma once

#include <array>

namespace sim {

constexpr int ntab = 32;  // entries of the shuffle table of ran1

// State of ran1 besides the seed (which is runstate.SEED in the run).
struct Ran1State {
    int ISEED2 = 123456789;      // state of the second generator
    std::array<int, ntab> IV{};  // shuffle table
    int IY = 0;                  // last output of the combination
};
inline Ran1State ran1state;

// State of gasdev: the second deviate of the last pair, kept until asked for.
struct GasdevState {
    double GSET = 0;
    int ISET = 0;  // 1 when GSET holds a deviate not yet returned
};
inline GasdevState gasdevstate;

// Returns the next uniform number u, 0 < u <= 0.99999988, and advances seed. A seed <= 0 first
// restarts the stream from max(-seed, 1).
double ran1(int& seed);

// Returns the next standard normal deviate drawn from ran1(seed). A negative seed discards a
// kept deviate and restarts the stream.
double gasdev(int& seed);

// Gives all N particles Gaussian velocities scaled so that their kinetic energy is exactly
// 3/2 N k t, each particle having the same expected energy whatever its mass. Sets V.
void randomvelocity(double t);

}  // namespace sim
