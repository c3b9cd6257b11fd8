// The console report and the plot file of a run.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/state.h"
#include "simulator/window.h"

namespace sim {

constexpr int maxstages = 100;  // highest stage number of a run
constexpr int maxcols = 50;     // columns of the report table
constexpr int rowlen = 500;     // longest report row

// The quantities of a step by their place in Q and QSUM.
enum QuantityIndex : int {
    qnone = -1,
    qtemperature,  // temperature of the gas [K]
    qpressure,     // wall pressure [Pa]
    qheat,         // heat of the step [J]
    qmaxdisp,      // largest displacement in the step [m]
    qideality,     // p V / (N k T)
    qvolume,       // volume of the box [m^3]
    qwork,         // work of the step [J]
    qcollisions,   // wall hits in percent of the particles
    qenergy,       // energy of the gas [J]
    qentropy,      // entropy change of the step [J/K]
    qextpressure,  // external pressure [Pa]
    qvwall,        // velocity that moved the top face in the step [m/s]
    qrunheat,      // heat of the run so far [J]
    qrunwork,      // work of the run so far [J]
    qrunentropy,   // entropy change of the run so far [J/K]
    nquant
};

// The parameters of one stage as they stood at its start.
struct StageRec {
    int STOREHEAT = 0;
    int STOREWORK = 0;
    double NTOTAL = 0;
    Vec3 BOX{};
    double TEMPINIT = 0;
    double TEMPHEATER = 0;
    double TEMPNEW = 0;
    double VOLNEW = 0;
    double PRESSEXT = 0;
    double PRESSEXT0 = 0;
    double DURATION = 0;
    double DT = 0;
    double RHEAT = 0;
    double WALLMASS = 0;
    double TAUP = 0;
    double RMIX = 0;
    double DTPRINT = 0;
    double DTAVE = 0;
    double mass = 0;  // average particle mass [kg]
    std::string TITLE;
};

// Everything the report keeps over the run.
struct ReportState {
    std::array<StageRec, maxstages + 1> STAGEPAR;     // entry 0: before the first stage
    StageRec PREV;                                    // the stage before, for the change test
    std::array<double, maxstages + 1> TSTAGE{};       // TIME at the last step of each stage
    int NSTAGE = 0;                                   // highest stage that completed its last step
    int tablestage = 0;                               // first stage that ran a step (plot table)
    std::array<double, nquant> Q{};                   // quantities of the current step
    std::array<double, nquant> QSUM{};                // their sums over the stage's steps
    MovingWindow window;                              // the steps of the moving averages
    std::vector<QuantityIndex> kept;                  // the quantities the window keeps
    std::array<int, nquant> slot{};                   // place of a quantity among those kept
    double SUMHEAT = 0, SUMWORK = 0, SUMENTROPY = 0;  // over all steps of the run
    double Q2 = 0, WTOT = 0;                          // stored heat and stored work
    double E0 = 0;                                    // energy at the start of stage 1 [J]
    double T = 0;                                     // temperature of the current call [K]
    double v2max = 0;                                 // largest squared speed in the call
    long speedstaken = -1;                            // speedchanges when T and v2max were taken
    int ncols = 0;                                    // columns of the row
    std::array<std::string, maxcols> COL;             // unit text of each column
    std::array<bool, maxcols> ZEROLN{};               // the column's panel gets a zero line
    std::string LINE, HEAD, HEADU, SUMLINE;           // the rows being built
    int tc = 0, pc = 0, vc = 0, ec = 0;               // Temperature, Pressure, Volume, ExtPressure
    std::string reported;  // the columns of the first row checked, by name, parted by commas
};
inline ReportState report;

// Reports one call of the run: (0, 0) at the start (opens the plot file, prints the banner),
// (n, 0) at the start of stage n, (n, s) after step s of stage n, and (-1, NSTEPS + 1) at the
// end (totals, closing plot commands; the plot file is then closed). plotfile is PLOTFILE. Sets
// NSTEPS at a stage start. A value of a row or total that is not a number ends the program.
void reporter(int stage, int step, std::string_view plotfile);

// Checks, before the run, what the report will refuse of the stage that reader has just read,
// whose steps are NSTEPS, with the message it would end the run with: a stage number above
// maxstages and, when the stage runs a step, a REPORT that gives no row. Stage -1 checks the
// REPORT at the end of the run, whose row the closing plot commands take. Ends the program
// too, before the run, when the stage asks for more steps than maxsteps, when a REPORT gives
// other columns than the first stage that runs a step (the plot file holds one table), and
// when the particles and the stage's moving averages need more memory than the run can have.
void checkstage(int stage);

// The values that the moving averages of the stage that reader has just read keep, whose steps
// are NSTEPS: none when the stage is no longer than its averaging time.
std::size_t windowvalues();

// Takes the memory of the largest moving window of the run (values as windowvalues gives them)
// before the run, so that a run that cannot have it ends before it replaces a file.
void reservewindow(std::size_t values);

// The totals of the run as the report ends with them: energy balance, work, heat, entropy and,
// when heat and work were stored, the efficiency.
std::vector<std::string> totallines();

}  // namespace sim
