// Whole runs of the vapron program beside a plain loop of the same physics.
//
// An argon gas with fixed walls, no heat bath and no mixing: the program reads its parameter
// file, runs, prints its report (to /dev/null) and writes its plot file, with stand-ins for the
// two commands it runs at the end; the plain loop does the free flight and the wall reflection of
// the same particle-steps. Both rates and their ratio are printed, with the program's peak
// memory per particle. A last set of runs prints every step of one particle with a growing
// averaging window, to show that the cost of a printed row does not grow with the window, and
// once more into a pipe that the benchmark drains, as `vapron run.par | tee log` would: each row
// reaches the pipe as it is written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double boxedge = 1e-6;   // m
constexpr double dt = 2e-10;       // s
constexpr double argon = 6.6e-26;  // kg
constexpr double kelvin = 300;

fs::path program;  // the vapron beside this benchmark
fs::path workdir;  // the runs' directory, with the stand-ins of the end commands

// The parameter file of an argon run of n particles over the given steps, reporting four times.
std::string argonrun(long n, long steps) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "N = %ld\nNTOTAL = 1e20\nMASS = 6.6e-26\nBOX = 1e-6, 1e-6, 1e-6\n"
                  "TEMPINIT = 300, SEED = 5\nTITLE = 'Argon'\n"
                  "REPORT = 'Time,Temperature,Pressure'\n"
                  "DT = 2e-10, DTPRINT = %.17g, DTAVE = %.17g\n"
                  "STAGE = 'Free flight'\nDURATION = %.17g\n",
                  n, dt * static_cast<double>(steps) / 4, dt * static_cast<double>(steps) / 4,
                  dt * static_cast<double>(steps));
    return text;
}

// One particle printed at every step, averaged over a window of the given steps, for twice
// as many steps.
std::string windowrun(long window) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "N = 1\nNTOTAL = 1e20\nMASS = 6.6e-26\nBOX = 1e-6, 1e-6, 1e-6\n"
                  "TEMPINIT = 300\nTITLE = 'Window'\nREPORT = 'Time,Temperature,Pressure'\n"
                  "DT = 1e-9, DTPRINT = 1e-9, DTAVE = %.17g\nSTAGE = 'Long'\n"
                  "DURATION = %.17g\n",
                  1e-9 * static_cast<double>(window), 2e-9 * static_cast<double>(window));
    return text;
}

struct ProgramRun {
    double seconds = 0;
    long maxrsskb = 0;
};

// Where a run's console goes.
enum class Console { null, pipe };

// Runs vapron on the parameter text in the work directory, its console going to /dev/null or
// into a pipe that is read to its end.
ProgramRun runprogram(const std::string& parameters, Console console = Console::null) {
    std::ofstream(workdir / "run.par") << parameters;
    std::string path = (workdir / "stubs").string() + ":" + std::getenv("PATH");
    int ends[2] = {-1, -1};
    if (console == Console::pipe && pipe(ends) != 0) return {-1, 0};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0) _exit(127);
        if (console == Console::pipe) close(ends[0]);
        int out = console == Console::pipe ? ends[1] : open("/dev/null", O_WRONLY);
        dup2(out, 1);
        setenv("PATH", path.c_str(), 1);
        execl(program.c_str(), "vapron", "run.par", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (console == Console::pipe) {
        close(ends[1]);
        char buf[65536];
        while (read(ends[0], buf, sizeof buf) > 0) {}
        close(ends[0]);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ProgramRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxrsskb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.seconds = -1;
    return run;
}

// Times one run of vapron on the parameters an iteration. Returns the peak memory of the last
// run in KB, or -1 when a run failed.
long timeruns(benchmark::State& state, const std::string& parameters,
              Console console = Console::null) {
    long rss = 0;
    for (auto _ : state) {
        auto run = runprogram(parameters, console);
        if (run.seconds < 0) {
            state.SkipWithError("vapron failed");
            return -1;
        }
        state.SetIterationTime(run.seconds);
        rss = run.maxrsskb;
    }
    return rss;
}

void wholerun(benchmark::State& state) {
    long n = state.range(0), steps = state.range(1);
    long rss = timeruns(state, argonrun(n, steps));
    if (rss < 0) return;
    state.SetItemsProcessed(state.iterations() * n * steps);
    state.counters["bytes_per_particle"] = static_cast<double>(rss) * 1024 / static_cast<double>(n);
}

// The free flight and the reflection at six fixed walls, as one would write them without the
// program around them, with the momentum handed to the walls summed.
void plainloop(benchmark::State& state) {
    long n = state.range(0), steps = state.range(1);
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> where(0, boxedge);
    std::normal_distribution<double> speed(0, std::sqrt(1.38064852e-23 * kelvin / argon));
    std::vector<double> x0(3 * static_cast<size_t>(n)), v0(x0.size());
    for (auto& c : x0) c = where(gen);
    for (auto& c : v0) c = speed(gen);
    std::vector<double> x, v;
    for (auto _ : state) {
        state.PauseTiming();
        x = x0;
        v = v0;
        state.ResumeTiming();
        double s = 0;
        for (long step = 0; step < steps; ++step) {
            for (size_t j = 0; j < x.size(); ++j) {
                x[j] += v[j] * dt;
                if (x[j] < 0) {
                    x[j] = -x[j];
                    v[j] = -v[j];
                    s += 2 * std::abs(v[j]) * argon;
                } else if (x[j] > boxedge) {
                    x[j] = 2 * boxedge - x[j];
                    v[j] = -v[j];
                    s += 2 * std::abs(v[j]) * argon;
                }
            }
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * n * steps);
}

void windowsteps(benchmark::State& state) {
    long window = state.range(0);
    if (timeruns(state, windowrun(window)) < 0) return;
    state.SetItemsProcessed(state.iterations() * 2 * window);
}

void pipedsteps(benchmark::State& state) {
    long window = state.range(0);
    if (timeruns(state, windowrun(window), Console::pipe) < 0) return;
    state.SetItemsProcessed(state.iterations() * 2 * window);
}

// 10 000 particles over 10 000 steps and 1 000 000 over 1 000; the best of a few runs counts, as
// the machine may be busy with other work.
void argonsizes(benchmark::internal::Benchmark* b) {
    b->Args({10000, 10000})->Args({1000000, 1000});
    b->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(wholerun)->Name("simulator_run/program")->Apply(argonsizes)->UseManualTime();
BENCHMARK(plainloop)->Name("simulator_run/plain_loop")->Apply(argonsizes);
BENCHMARK(windowsteps)
    ->Name("simulator_run/window")
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(pipedsteps)
    ->Name("simulator_run/window_pipe")
    ->Arg(10000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Keeps the best rate and the counters of each benchmark so that main can compare them.
class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<std::string, double>> best;  // by name and arguments
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            auto& b = best[r.run_name.function_name + "/" + r.run_name.args];
            for (const auto& [name, c] : r.counters) b[name] = std::max(b[name], c.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    program = fs::canonical("/proc/self/exe").parent_path() / "vapron";
    char tmpl[] = "/tmp/vapronbenchXXXXXX";
    workdir = mkdtemp(tmpl);
    fs::create_directories(workdir / "stubs");
    // The stand-in ps2pdf writes a line of PDF on its standard output, the PDF file: a run
    // without one fails.
    for (const auto& [name, body] :
         {std::pair{"plotix", "exit 0"}, std::pair{"ps2pdf", "echo %PDF-1.4"}}) {
        std::ofstream(workdir / "stubs" / name) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(workdir / "stubs" / name, fs::perms::owner_all);
    }
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(workdir);

    auto& b = reporter.best;
    for (const char* size : {"10000/10000", "1000000/1000"}) {
        auto& own = b[std::string("simulator_run/program/") + size];
        auto& plain = b[std::string("simulator_run/plain_loop/") + size];
        double p = own["items_per_second"], q = plain["items_per_second"];
        if (p > 0 && q > 0)
            std::printf(
                "N/steps %s: particle-steps per second: program %.3g, plain loop %.3g, ratio "
                "%.2f (at least 0.6 wanted); %.0f bytes per particle\n",
                size, p, q, p / q, own["bytes_per_particle"]);
    }
    for (const char* window : {"10000", "20000", "40000"}) {
        double rate = b[std::string("simulator_run/window/") + window]["items_per_second"];
        if (rate > 0)
            std::printf("averaging window of %s steps: %.2f microseconds per printed step\n",
                        window, 1e6 / rate);
    }
    double piped = b["simulator_run/window_pipe/10000"]["items_per_second"];
    if (piped > 0)
        std::printf(
            "averaging window of 10000 steps, console into a pipe: %.2f microseconds per "
            "printed step\n",
            1e6 / piped);
    return 0;
}
