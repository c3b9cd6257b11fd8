#include "simulator/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simulator/console.h"
#include "simulator/randoms.h"
#include "simulator/state.h"

namespace sim {

namespace {

constexpr double maxenergyerror = 1e-5;  // J; a larger error of a wall collision is shown
constexpr double rampshare = 0.75;       // share of a stage over which the quadratic ramp runs

// Shows the energy a wall collision failed to keep.
void energyerror(double de) {
    char line[32];
    std::snprintf(line, sizeof line, "%15.6E", de);
    putline(line);
}

// The particle that crossed the movable top face and the face collide elastically along z.
// Sets the particle's z velocity and VWALL, shows a collision that failed to keep the energy, and
// returns the new z velocity.
double pistonhit(Vec3& v, double m) {
    double w = runstate.WALLMASS;
    double vw = VWALL;
    double vold = v[2];
    double before = squared(v);
    double vnew = (m * vold + (2 * vw - vold) * w) / (m + w);
    VWALL = (w * vw + (2 * vold - vw) * m) / (m + w);
    v[2] = vnew;
    ++speedchanges;
    double de = 0.5 * ((squared(v) - before) * m + (VWALL * VWALL - vw * vw) * w);
    if (std::abs(de) > maxenergyerror) energyerror(de);
    return vnew;
}

// Reflects particles first..last-1 in index order, after moving each by V * DT when fly is set.
// Returns s with the momentum they hand to the walls added term by term (a coordinate inside the
// box adds nothing) and counts the coordinates reflected in ncoll.
template <bool fly>
double reflectrange(std::size_t first, std::size_t last, double s, int& ncoll) {
    const double dt = runstate.DT;
    const double scale = runstate.SCALE;
    const bool piston = runstate.WALLMASS > 0;
    const Vec3 len = BOX;  // the pass moves no face
    Vec3* x = X.data();
    Vec3* v = V.data();
    const double* mass = MASS.data();
    for (std::size_t p = first; p < last; ++p) {
        Vec3& xp = x[p];
        Vec3& vp = v[p];
        if constexpr (fly)
            for (int k = 0; k < 3; ++k) xp[k] += vp[k] * dt;
        if (xp[0] >= 0 && xp[0] <= len[0] && xp[1] >= 0 && xp[1] <= len[1] && xp[2] >= 0 &&
            xp[2] <= len[2])
            continue;
        double m = scale * mass[p];
        for (int k = 0; k < 3; ++k) {
            double pos = xp[k];
            if (pos >= 0 && pos <= len[k]) continue;
            // Reflection brings back only a particle less than one box length outside; NaN fails.
            if (!(pos >= -len[k] && pos <= 2 * len[k]))
                fatmsg("Particle moved too far out of box.");
            ++ncoll;
            double vold = vp[k];
            double vnew = k == 2 && pos > len[k] && piston ? pistonhit(vp, m) : -vold;
            vp[k] = vnew;
            xp[k] = pos < 0 ? -pos : 2 * len[k] - pos;
            s += std::abs(vold - vnew) * m;
        }
    }
    return s;
}

// Keeps the pressure of this step in the ring of the last npkeep steps.
void keeppressure(double press) {
    auto& st = boxerstate;
    ++st.IP;
    st.PKEEP[st.IP % npkeep] = press;
}

// Mean of the wall pressures kept, this step included.
double meanpressure() {
    auto& st = boxerstate;
    int m = static_cast<int>(std::min<std::int64_t>(st.IP, npkeep));
    double sum = 0;
    for (int i = 1; i <= m; ++i) sum += st.PKEEP[i % npkeep];
    return sum / m;
}

// External pressure on the piston at time t since the stage start.
double externalpressure(double t) {
    const auto& rs = runstate;
    if (rs.PRESSEXT0 <= 0) return rs.PRESSEXT;
    if (rs.TAUP > 0) return rs.PRESSEXT - (rs.PRESSEXT - rs.PRESSEXT0) * std::exp(-t / rs.TAUP);
    double ramp = rampshare * rs.DURATION;
    if (!(t < ramp)) return rs.PRESSEXT;
    double f = 1 - t / ramp;
    return rs.PRESSEXT - (rs.PRESSEXT - rs.PRESSEXT0) * (f * f);
}

// Moves the piston under the external pressure over one step; vw0 is its velocity at the
// step's start. Sets PEXT, VMOVED and DWORK.
void movepiston(double vw0) {
    auto& rs = runstate;
    if (rs.ISTEP == 1 && rs.PRESSEXT0 == 0) rs.PRESSEXT0 = meanpressure();
    rs.PEXT = externalpressure(rs.ISTEP * rs.DT);
    double area = BOX[0] * BOX[1];
    double a = -rs.PEXT * area / rs.WALLMASS;
    // The face moves with its mean velocity over the step, which the report shows: VWALL after
    // the step already holds the whole step's acceleration.
    rs.VMOVED = VWALL + 0.5 * a * rs.DT;
    double dz = rs.VMOVED * rs.DT;
    VWALL = VWALL + a * rs.DT;
    BOX[2] = BOX[2] + dz;
    rs.DWORK = dz * rs.PEXT * area + 0.5 * rs.WALLMASS * (VWALL * VWALL - vw0 * vw0);
}

// The wall step, after the free flight when fly is set: the particles are visited cyclically from
// a random one, and the piston moves after them.
template <bool fly>
void wallstep() {
    auto& rs = runstate;
    rs.DWORK = 0;
    rs.VMOVED = 0;
    double vw0 = VWALL;
    std::size_t n = static_cast<std::size_t>(rs.N);
    double u = ran1(rs.SEED);
    std::size_t r = std::min(static_cast<std::size_t>(static_cast<double>(n) * u) + 1, n);
    // Particles are visited cyclically from the one two places after r (index r + 1 mod N).
    std::size_t start = (r + 1) % n;
    int ncoll = 0;
    double s = reflectrange<fly>(start, n, 0.0, ncoll);
    s = reflectrange<fly>(0, start, s, ncoll);
    rs.NCOLL = ncoll;
    rs.PRESS = (s / rs.DT) / (2 * (BOX[2] * (BOX[0] + BOX[1]) + BOX[0] * BOX[1]));
    keeppressure(rs.PRESS);
    if (rs.WALLMASS > 0) movepiston(vw0);
}

}  // namespace

void freeflight() {
    double dt = runstate.DT;
    std::size_t n = X.size();
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) X[i][k] += V[i][k] * dt;
}

void boxer() { wallstep<false>(); }

void flightandwalls() { wallstep<true>(); }

}  // namespace sim
