#include "simulator/state.h"

#include "simulator/console.h"
#include "simulator/memory.h"
#include "simulator/motion.h"
#include "simulator/plotwriter.h"
#include "simulator/randoms.h"
#include "simulator/reader.h"
#include "simulator/reporter.h"
#include "simulator/simmain.h"

namespace sim {

void resetsimulator() {
    runstate = RunState{};
    X.clear();
    V.clear();
    MASS.clear();
    BOX = Vec3{};
    VWALL = 0;
    STAGE = 0;
    INFILE.clear();
    PLOTFILE.clear();
    TITLE.clear();
    REPORT.clear();
    FLINE.assign(maxflines, "-");
    speedchanges = 0;
    readerstate = ReaderState{};
    inputtext.reset();
    cmdargs.clear();
    ran1state = Ran1State{};
    gasdevstate = GasdevState{};
    boxerstate = BoxerState{};
    report = ReportState{};
    plotwriter = PlotWriter{};
    beforelock = nullptr;
    beforeopen = nullptr;
    afterchecking = nullptr;
    simout = stdout;
    runmemory = RunMemory{};
    meminfofile = "/proc/meminfo";
    procselfdir = "/proc/self";
}

}  // namespace sim
