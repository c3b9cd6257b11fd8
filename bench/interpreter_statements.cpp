// Statements per second through the whole statement road of the executor (reading, preparation,
// substitution, words, aliases, the info option, redirection, assignments and the command), fed
// from standard input as the test host reads them; beside the same statements in tclsh, a script
// of one line per statement. The allocations per statement once warmed up are counted.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/rates.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/reset.h"
#include "foundation/units.h"
#include "interpreter/executor.h"
#include "interpreter/reset.h"
#include "interpreter/sources.h"
#include "language/reset.h"
#include "plotting/plotstate.h"

namespace {

constexpr int batch = 1000;  // statements of one executor call, ended by quit

// Serves one line again and again, then "quit".
class RepeatLine : public std::streambuf {
public:
    void start(std::string line, int times) {
        text = std::move(line) + "\n";
        left = times;
        quitsent = false;
        setg(nullptr, nullptr, nullptr);
    }

protected:
    int_type underflow() override {
        if (left > 0) {
            --left;
            setg(text.data(), text.data(), text.data() + text.size());
        } else if (!quitsent) {
            quitsent = true;
            setg(quit.data(), quit.data(), quit.data() + quit.size());
        } else {
            return traits_type::eof();
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text;
    std::string quit = "quit\n";
    int left = 0;
    bool quitsent = false;
};

RepeatLine feed;
std::istream feedin(&feed);
std::ostream nowhere(nullptr);  // the prompts and messages go nowhere
HostCall call;                  // the host's record, kept from call to call

std::filesystem::path workdir() {
    auto dir = std::filesystem::temp_directory_path() / "interpreter_statements";
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the lines once, each through one executor call.
void runlines(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        feed.start(line, 1);
        executor(plotixsetup, call);
    }
}

void startexecutor(const std::vector<std::string>& setuplines) {
    resetfoundation();
    resetlanguage();
    resetplotting();
    resetinterpreter();
    screenrecord = &nowhere;
    stmtin = &feedin;
    call = HostCall{};
    executor(plotixsetup, call);
    runlines(setuplines);
}

void statements(benchmark::State& state, const char* line, std::vector<std::string> setup) {
    std::filesystem::current_path(workdir());
    startexecutor(setup);
    runlines({line, line});  // warm up: every text has its room
    long before = allocations;
    long count = 0;
    for (auto _ : state) {
        feed.start(line, batch);
        executor(plotixsetup, call);
        count += batch;
    }
    state.SetItemsProcessed(count);
    state.counters["allocs_per_stmt"] = double(allocations - before) / double(count);
    screenrecord = &std::cout;
    stmtin = &std::cin;
}

BENCHMARK_CAPTURE(statements, eval, "x = x + 1", {"x = 0"})
    ->Name("statements/x = x + 1")
    ->UseRealTime();
BENCHMARK_CAPTURE(statements, set, "set y = 'abc'", {})->Name("statements/set y")->UseRealTime();
BENCHMARK_CAPTURE(statements, print, "print $x >f.", {"x = 12345"})
    ->Name("statements/print $x >f.")
    ->UseRealTime();
BENCHMARK_CAPTURE(statements, alias, "inc", {"x = 0", "alias inc \"x = x + 1\""})
    ->Name("statements/alias inc")
    ->UseRealTime();

// The same statements as lines of a Tcl script, timed without the start of tclsh.
double tclseconds(const std::string& setup, const std::string& line, int lines) {
    auto script = workdir() / "bench.tcl";
    {
        std::ofstream out(script);
        out << setup << "\n";
        for (int k = 0; k < lines; ++k) out << line << "\n";
    }
    const std::string command =
        "cd '" + workdir().string() + "' && tclsh '" + script.string() + "'";
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void tcl(benchmark::State& state, const char* setup, const char* line, int lines) {
    if (std::system("tclsh </dev/null >/dev/null 2>&1") != 0) {
        state.SkipWithError("tclsh is not installed");
        return;
    }
    long count = 0;
    for (auto _ : state) {
        const double empty = tclseconds(setup, line, 0);
        const double full = tclseconds(setup, line, lines);
        if (empty < 0 || full < 0) {
            state.SkipWithError("tclsh failed");
            return;
        }
        state.SetIterationTime(std::max(full - empty, 1e-9));
        count += lines;
    }
    state.SetItemsProcessed(count);
}

BENCHMARK_CAPTURE(tcl, eval, "set x 0", "set x [expr {$x + 1}]", 100000)
    ->Name("tclsh/x = x + 1")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(tcl, set, "", "set y abc", 100000)
    ->Name("tclsh/set y")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(tcl, print, "set x 12345", "set f [open f w]; puts $f $x; close $f", 5000)
    ->Name("tclsh/print $x >f.")
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(tcl, alias, "set x 0; proc inc {} {global x; set x [expr {$x + 1}]}", "inc",
                  100000)
    ->Name("tclsh/alias inc")
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* name : {"x = x + 1", "set y", "print $x >f.", "alias inc"}) {
        const double ours = rateof(reporter, std::string("statements/") + name);
        const double tcl = rateof(reporter, std::string("tclsh/") + name);
        if (ours > 0 && tcl > 0)
            std::printf("%-14s statements per second: executor %.3g, tclsh %.3g, ratio %.2f\n",
                        name, ours, tcl, ours / tcl);
    }
    std::filesystem::remove_all(workdir());
    return 0;
}
