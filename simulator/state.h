// The run state of vapron: the parameters of the parameter file, the values of the current step
// and the program-wide particle arrays. One instance of each, owned by the main routine and read
// and written directly by every routine of the simulator.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace sim {

struct RunState {
    int N = 0;              // number of simulated particles
    int SEED = 0;           // seed from the parameter file; the running state of ran1 in the run
    int STOREHEAT = 0;      // 1: add the stage's heat to the stored heat; < 0: clear it first
    int STOREWORK = 0;      // the same for the stored work
    double NTOTAL = 0;      // real particles represented by the N simulated ones
    double TEMPINIT = 0;    // initial temperature [K]
    double TEMPHEATER = 0;  // heat-bath temperature [K]; <= 0 switches the bath off
    double TEMPNEW = 0;     // target temperature [K], only printed
    double VOLNEW = 0;      // target volume [m^3], only printed
    double PRESSEXT = 0;    // external pressure on the movable top face, stage target [Pa]
    double PRESSEXT0 = 0;   // external pressure at the stage start [Pa]; 0: measured mean
    double DURATION = 0;    // duration of the stage [s]
    double DT = 0;          // time step [s]
    double RHEAT = 0;       // heat-bath events per particle and second [1/s]
    double WALLMASS = 0;    // mass of the movable top face [kg]; <= 0: the face is fixed
    double TAUP = 0;        // time constant of the external pressure [s]; <= 0: quadratic ramp
    double RMIX = 0;        // mixing events per particle and second [1/s]
    double DTPRINT = 0;     // interval of the report lines [s]
    double DTAVE = 0;       // averaging time of the report [s]
    int ISTEP = 0;          // number of the current step within the stage, from 1
    int NCOLL = 0;          // wall hits (coordinates reflected) in the current step
    int NSTEPS = 0;         // number of time steps of the current stage
    double SCALE = 0;       // NTOTAL / N, real particles per simulated particle
    double DHEAT = 0;       // heat brought in by the heat bath in the current step [J]
    double PRESS = 0;       // wall pressure of the current step [Pa]
    double TIME = 0;        // simulated time [s], never reset between stages
    double VOLUME = 0;      // box volume at the last heat-bath step [m^3]
    double DWORK = 0;       // work done by the gas in the current step [J]
    double PEXT = 0;        // external pressure on the movable wall in the current step [Pa]
    double VMOVED = 0;      // velocity that moved the top face in the current step, dz / DT [m/s]
};
inline RunState runstate;

constexpr int textlen = 500;    // length of the texts of the run (titles, report list, lines)
constexpr int maxflines = 100;  // lines of the parameter file kept for the listing page

constexpr double boltzmann = 1.38064852e-23;  // k [J/K]
constexpr double onehalfk = 1.5 * boltzmann;  // the mean kinetic energy of a particle per K [J/K]
constexpr double avogadro = 6.02214086e+23;   // particles per mol
constexpr double gramsperkg = 1000;
// Runs agree to the last bit with those that wrote these products as numbers.
static_assert(onehalfk == 2.0709727799999998e-23 && avogadro * gramsperkg == 6.02214086e+26);

// 1.5 N, half the degrees of freedom of n particles, formed in single precision as the
// temperature of the report and the initial velocities have always formed it.
inline double halfdof(int n) { return static_cast<double>(1.5f * static_cast<float>(n)); }

// A particle's coordinates or velocity components; element k-1 is coordinate k (x, y, z).
using Vec3 = std::array<double, 3>;

// The square of a vector's length.
inline double squared(const Vec3& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

inline std::vector<Vec3> X;       // positions [m] of particles 1..N at index 0..N-1
inline std::vector<Vec3> V;       // velocities [m/s], same layout; see speedchanges
inline std::vector<double> MASS;  // mass of each simulated particle [kg]
inline Vec3 BOX{};                // box edges [m]; BOX[2] is the height of the top face
inline double VWALL = 0;          // velocity of the top face in z [m/s]
inline int STAGE = 0;             // 0 before the first stage, n in stage n, -1 after the last
inline std::string INFILE;        // name of the parameter file
inline std::string PLOTFILE;      // name of the plot file (a "*" is replaced when it is opened)
inline std::string TITLE;         // title of the run, then of the current stage
inline std::string REPORT;        // comma-separated names of the reported quantities
inline std::vector<std::string> FLINE(maxflines,
                                      "-");  // first lines of the parameter file; "-" ends

constexpr int maxsteps = 2147483646;  // steps of a stage; the end call counts one more

// Counts the passes that changed the speed of a particle. Every routine that changes a speed
// (not only a direction, as the fixed walls do) counts itself here, so that the report knows
// when the kinetic sums it took last still hold to the bit.
inline long speedchanges = 0;

// Rounds to the nearest integer, halves away from zero. Saturates at the int limits; NaN gives 0.
inline int nint(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
}

// The number of steps that the current stage asks for: nint(DURATION / DT) without a limit, 0
// when DT is not above 0 or DURATION below 0.
inline double stagestepsasked() {
    const auto& rs = runstate;
    if (!(rs.DT > 0)) return 0;
    const double steps = std::trunc(rs.DURATION / rs.DT + 0.5);
    return steps > 0 ? steps : 0;
}

// The number of steps of the current stage: nint(DURATION / DT), 0 when DT is not above 0,
// at most maxsteps.
inline int stagesteps() {
    const auto& rs = runstate;
    if (!(rs.DT > 0)) return 0;
    return std::clamp(nint(rs.DURATION / rs.DT), 0, maxsteps);
}

// Puts every record of the simulator back to its start: the run state and the particles, the
// records of the reader and the text it read, the random generators, the walls, the report, the
// plot writer and what it runs before a lock and before an open, what the main routine runs after
// the check and before the end commands, the console and the memory the run can have, read again
// where the machine's account is. Tests and benchmarks reset through this alone, and so does the
// program after it has checked the parameter file.
void resetsimulator();

// Gives the memory of the run's large records back to the system once the report has closed the
// plot file: the particles (X, V and MASS), the moving window of the report and the parameter
// file's text lose their capacity with their values. The end commands need that memory then.
void releaserunmemory();

}  // namespace sim
