// Evaluations per second of typical statement expressions, each evaluated again and again from
// its text, as the executor does for every statement of a loop (the text is read on the first
// evaluation and its reading kept); beside the same expressions in tclsh (compiled once by Tcl).
// Every allocation made while evaluating is counted: the evaluator should make none.
#include <benchmark/benchmark.h>

#include <complex>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/rates.h"
#include "language/evaluator.h"
#include "language/records.h"
#include "language/reset.h"
#include "language/varstore.h"

namespace {

struct Expression {
    const char* name;
    const char* text;  // in the command language
    const char* tcl;   // the same in Tcl
};

const Expression expressions[] = {
    {"arith", "a+b*2", "expr {$a+$b*2}"},
    {"trig", "sin(x)**2+cos(x)**2", "expr {sin($x)**2+cos($x)**2}"},
    {"sum", "s + sin(real(i))*0.5", "expr {$s + sin(double($i))*0.5}"},
    {"textcompare", "t == 'hello'", "expr {$t eq \"hello\"}"},
    {"substring", "h(2:4)", "string range $h 1 3"},
};

void setvariables() {
    resetlanguage();
    const std::pair<const char*, const char*> vars[] = {
        {"a", "3"},  {"b", "4.5"},     {"x", "0.7"},        {"s", "12.25"},
        {"i", "17"}, {"t", "'hello'"}, {"h", "'abcdefgh'"},
    };
    growvars(static_cast<int>(std::size(vars)), vargrowth);
    for (const auto& [name, value] : vars) {
        varrecord.names[static_cast<std::size_t>(varrecord.count)] = name;
        varrecord.values[static_cast<std::size_t>(varrecord.count)] = value;
        ++varrecord.count;
    }
}

std::map<std::string, double> allocsper;

void evaluate(benchmark::State& state, const Expression& e) {
    setvariables();
    const auto ev = std::make_unique<EvalContext>();
    const std::string_view text = e.text;
    long before = allocations;
    for (auto _ : state) {
        const Value& v = evalexpr(*ev, text, 0);
        benchmark::DoNotOptimize(v.type);
        benchmark::DoNotOptimize(v.realvalue);
    }
    allocsper[e.name] = double(allocations - before) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

// Evaluations per second of the Tcl form in tclsh, or 0 when tclsh cannot be run.
double tclrate(const Expression& e) {
    std::string script =
        "set a 3; set b 4.5; set x 0.7; set s 12.25; set i 17; set t hello; set h abcdefgh\n"
        "proc run {a b x s i t h} { set n 1000000; set t0 [clock microseconds]\n"
        "  for {set k 0} {$k < $n} {incr k} { " +
        std::string(e.tcl) +
        " }\n"
        "  return [expr {double($n) / ([clock microseconds] - $t0) * 1e6}] }\n"
        "puts [run $a $b $x $s $i $t $h]\n";
    std::string command = "tclsh <<'EOF' 2>/dev/null\n" + script + "EOF\n";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return 0.0;
    double rate = 0.0;
    if (std::fscanf(p, "%lf", &rate) != 1) rate = 0.0;
    ::pclose(p);
    return rate;
}

}  // namespace

int main(int argc, char** argv) {
    for (const auto& e : expressions)
        benchmark::RegisterBenchmark((std::string("evalexpr/") + e.name).c_str(), evaluate, e);
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-12s %-22s %14s %14s %8s %10s\n", "expression", "text", "evalexpr/s", "tclsh/s",
                "ratio", "allocs");
    for (const auto& e : expressions) {
        double ours = reporter.rates[std::string("evalexpr/") + e.name];
        if (ours == 0) continue;
        double tcl = tclrate(e);
        std::printf("%-12s %-22s %14.3g %14.3g %8.2f %10.2f\n", e.name, e.text, ours, tcl,
                    tcl > 0 ? ours / tcl : 0.0, allocsper[e.name]);
    }
    return 0;
}
