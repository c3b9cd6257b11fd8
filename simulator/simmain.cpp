#include "simulator/simmain.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "simulator/console.h"
#include "simulator/memory.h"
#include "simulator/mixer.h"
#include "simulator/motion.h"
#include "simulator/plotwriter.h"
#include "simulator/randoms.h"
#include "simulator/reader.h"
#include "simulator/reporter.h"
#include "simulator/state.h"

namespace sim {

namespace {

// Reads and runs the stages until the parameter file has none left; then the final report.
void runstages() {
    auto& rs = runstate;
    for (;;) {
        reader(STAGE);
        if (STAGE < 0) {
            reporter(-1, rs.NSTEPS + 1, PLOTFILE);
            return;
        }
        reporter(STAGE, 0, PLOTFILE);  // sets NSTEPS
        for (int s = 1; s <= rs.NSTEPS; ++s) {
            rs.ISTEP = s;
            timestep();
        }
    }
}

// Reads the whole parameter file as the run will and checks each stage as the report will take
// it, so that a fault of any line, stage or REPORT ends the program before anything is written
// or simulated, with the message the run would end with: the files of the run before stay as
// they were. So do a run too large for the memory it can have, and one whose end commands
// cannot be found. Then puts every record back to its start for the run itself, but for the
// text of the parameter file and the memory the run can have, which are read once, and for the
// routine to run before the end commands. Returns the values of the largest moving window of the
// run.
std::size_t checkparameters() {
    const auto args = cmdargs;
    std::FILE* const console = simout;
    std::function<void()> beforeend = std::move(beforeendcommands);
    bool anystep = false;
    std::size_t window = 0;
    reader(STAGE);
    checkplotname(PLOTFILE, INFILE);  // where the run would open the plot file
    for (;;) {
        reader(STAGE);
        if (STAGE >= 0) runstate.NSTEPS = stagesteps();
        checkstage(STAGE);
        if (STAGE < 0) break;
        anystep = anystep || runstate.NSTEPS > 0;
        window = std::max(window, windowvalues());
    }
    // A run without a step has no rows, which plotix would only refuse to plot.
    if (!anystep) fatmsg("plotix not run: no stage ran a time step.");
    checkprograms();
    if (afterchecking) afterchecking();
    const RunMemory memory = runmemory;
    std::optional<std::string> text = std::move(inputtext);
    resetsimulator();
    cmdargs = args;
    simout = console;
    runmemory = memory;
    inputtext = std::move(text);
    beforeendcommands = std::move(beforeend);
    return window;
}

}  // namespace

int vapron(int argc, char** argv) {
    cmdargs.assign(argv, argv + argc);
    try {
        const std::size_t window = checkparameters();
        reader(STAGE);
        // All the run's arrays are taken before the plot file is cut.
        reservewindow(window);
        reporter(0, 0, PLOTFILE);
        initparticles();
        runstate.TIME = 0;
        runstages();
        releaserunmemory();  // plotix and Ghostscript run in the memory the particles had
        if (beforeendcommands) beforeendcommands();
        plotcommands();
    } catch (const std::bad_alloc&) {
        fatmsg("Not enough memory for this run.");
    }
    return 0;
}

void initparticles() {
    for (auto& x : X)
        for (int k = 0; k < 3; ++k) x[k] = ran1(runstate.SEED) * BOX[k];
    randomvelocity(runstate.TEMPINIT);
}

void timestep() {
    auto& rs = runstate;
    rs.TIME = rs.TIME + rs.DT;
    flightandwalls();
    heater();
    mixer(rs.DT * rs.RMIX);
    reporter(STAGE, rs.ISTEP, PLOTFILE);
}

}  // namespace sim
