#include "simulator/state.h"

#include <malloc.h>

#include "simulator/console.h"
#include "simulator/memory.h"
#include "simulator/motion.h"
#include "simulator/plotwriter.h"
#include "simulator/randoms.h"
#include "simulator/reader.h"
#include "simulator/reporter.h"
#include "simulator/simmain.h"

namespace sim {

namespace {

// Empties the vector and frees its memory, which clear() would keep.
template <class T>
void release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

}  // namespace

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
    beforeendcommands = nullptr;
    simout = stdout;
    runmemory = RunMemory{};
    meminfofile = "/proc/meminfo";
    procselfdir = "/proc/self";
}

void releaserunmemory() {
    release(X);
    release(V);
    release(MASS);
    release(report.window.ring);
    inputtext.reset();
    // An array that glibc placed in the heap, not in a mapping of its own (it does so for the
    // sizes of a mapping it has freed before), stays in the process when it is freed; the trim
    // gives the heap's free pages back.
    ::malloc_trim(0);
}

}  // namespace sim
