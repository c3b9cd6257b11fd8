// A macro loop of a million passes whose body is one assignment, run through the test host
// vyrdelsh, beside the same loop at the top level of tclsh; the medians of both times, in CPU
// seconds, and their ratio are printed. The start of each program is measured with a loop of no
// passes and taken off. In the executor's own process the allocations per pass are counted once
// the loop runs.
//
// The body is s = s + sin(real(i))*0.5: sin takes no integer argument in the command language,
// so the loop variable is made real first.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bench/allocations.h"
#include "bench/rates.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/reset.h"
#include "foundation/textutil.h"
#include "interpreter/executor.h"
#include "interpreter/reset.h"
#include "interpreter/sources.h"
#include "language/reset.h"
#include "plotting/plotstate.h"

namespace {

namespace fs = std::filesystem;

constexpr long passes = 1000000;

fs::path workdir() {
    auto dir = fs::temp_directory_path() / "interpreter_loops";
    fs::create_directories(dir);
    return dir;
}

// CPU seconds of the child processes that have ended so far.
double childseconds() {
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    const auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return secs(use.ru_utime) + secs(use.ru_stime);
}

fs::path besideme(const char* program) {
    return fs::read_symlink("/proc/self/exe").parent_path() / program;
}

void writeloop(long n) {
    std::ofstream(workdir() / "loop.trv")
        << "s = 0\ndo i 1 " << n << "\ns = s + sin(real(i))*0.5\nend do\n";
    std::ofstream(workdir() / "loop.tcl") << "set s 0\nfor {set i 1} {$i <= " << n
                                          << "} {incr i} {set s [expr {$s + sin($i)*0.5}]}\n";
}

// CPU seconds (user and system) of one run of the command in the work directory, its output
// thrown away; negative when it fails. CPU time rather than wall-clock time, so that other work
// on the machine does not enter the comparison.
double seconds(const std::string& command) {
    std::string line = "cd '";
    line += workdir().string();
    line += "' && ";
    line += command;
    line += " >/dev/null 2>&1";
    const double before = childseconds();
    if (std::system(line.c_str()) != 0) return -1;
    return childseconds() - before;
}

// The time of the loop's passes alone: a run of the loop less a run without passes.
void looptime(benchmark::State& state, const std::string& command) {
    long count = 0;
    for (auto _ : state) {
        writeloop(0);
        const double empty = seconds(command);
        writeloop(passes);
        const double full = seconds(command);
        if (empty < 0 || full < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(std::max(full - empty, 1e-9));
        count += passes;
    }
    state.SetItemsProcessed(count);
}

void vyrdelsh(benchmark::State& state) {
    std::ofstream(workdir() / "run.vs") << "path := .\nloop\nquit\n";
    std::string command = "'";
    command += besideme("vyrdelsh").string();
    command += "' < run.vs";
    looptime(state, command);
}

void tclsh(benchmark::State& state) {
    if (std::system("tclsh </dev/null >/dev/null 2>&1") != 0) {
        state.SkipWithError("tclsh is not installed");
        return;
    }
    looptime(state, "tclsh loop.tcl");
}

BENCHMARK(vyrdelsh)
    ->Name("loop/vyrdelsh")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(tclsh)
    ->Name("loop/tclsh")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// Runs the macro loop of n passes in this process and returns the allocations it made.
long loopallocations(long n) {
    writeloop(n);
    std::istringstream script("path := .\nloop\nquit\n");
    std::ostream nowhere(nullptr);
    resetfoundation();
    resetlanguage();
    resetplotting();
    resetinterpreter();
    screenrecord = &nowhere;
    stmtin = &script;
    HostCall call;
    executor(plotixsetup, call);
    const long before = allocations;
    // The word "loop" comes back as one the host does not know, which runs the macro file; the
    // executor returns with "quit".
    for (executor(plotixsetup, call); trimright(commandword(call.statement)) != "quit";
         executor(plotixsetup, call))
        call.mode = hostunknown;
    const long made = allocations - before;
    screenrecord = &std::cout;
    stmtin = &std::cin;
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    fs::current_path(workdir());
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = rateof(reporter, "loop/vyrdelsh");
    const double tcl = rateof(reporter, "loop/tclsh");
    if (ours > 0)
        std::printf("macro loop of %ld passes: vyrdelsh %.3f s", passes, double(passes) / ours);
    if (ours > 0 && tcl > 0)
        std::printf(", tclsh %.3f s, time ratio vyrdelsh/tclsh %.2f", double(passes) / tcl,
                    tcl / ours);
    if (ours > 0 && tcl <= 0) std::printf(" (tclsh not installed: no comparison)");
    std::printf("\n");
    // A first run grows the tables that later runs find grown already.
    loopallocations(1000);
    const long small = loopallocations(1000), large = loopallocations(11000);
    std::printf("allocations per pass once the loop runs: %.3f\n", double(large - small) / 10000.0);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(workdir());
    return 0;
}
