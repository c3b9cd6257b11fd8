// Statements per second through the substitution of references, as the executor runs it for every
// statement of a loop; beside the same substitutions in tclsh. Every allocation made while
// substituting is counted: a statement whose references fit the work texts should make none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/rates.h"
#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/reset.h"
#include "language/records.h"
#include "language/reset.h"
#include "language/substitution.h"
#include "language/varstore.h"

namespace {

struct Statement {
    const char* name;
    const char* text;  // in the command language
    const char* tcl;   // the same substitution in Tcl
};

const Statement statements[] = {
    {"plain", "print no references in this statement",
     "subst {print no references in this statement}"},
    {"variables", "print $x and $y", "subst {print $x and $y}"},
    {"item", "print $v(2)", "subst {print [lindex [split $v ,] 1]}"},
    {"braced", "print ${a+b*2}", "subst {print [expr {$a+$b*2}]}"},
    {"format", "print $p(F8.3)", "subst {print [format %8.3f $p]}"},
};

void setvariables() {
    resetfoundation();
    resetexecrecord();
    resetlanguage();
    const std::pair<const char*, const char*> vars[] = {
        {"x", "17"}, {"y", "'hello'"}, {"v", "a,bb,ccc"},
        {"a", "3"},  {"b", "4.5"},     {"p", "3.14159"},
    };
    growvars(static_cast<int>(std::size(vars)), vargrowth);
    for (const auto& [name, value] : vars) {
        varrecord.names[static_cast<std::size_t>(varrecord.count)] = name;
        varrecord.values[static_cast<std::size_t>(varrecord.count)] = value;
        ++varrecord.count;
    }
}

std::map<std::string, double> allocsper;

void substitute(benchmark::State& state, const Statement& s) {
    setvariables();
    const auto ev = std::make_unique<EvalContext>();
    std::string statement, mask;
    statement.reserve(linelen);
    mask.reserve(linelen);
    const std::string_view text = s.text;
    // One run first, so that the work texts have their storage.
    statement = text;
    mask.assign(text.size(), ' ');
    substrefs(*ev, statement, mask);
    long before = allocations;
    for (auto _ : state) {
        statement = text;
        mask.assign(text.size(), ' ');
        benchmark::DoNotOptimize(substrefs(*ev, statement, mask));
    }
    allocsper[s.name] = double(allocations - before) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

// Substitutions per second of the Tcl form in tclsh, or 0 when tclsh cannot be run.
double tclrate(const Statement& s) {
    std::string script =
        "proc run {x y v a b p} { set n 1000000; set t0 [clock microseconds]\n"
        "  for {set k 0} {$k < $n} {incr k} { " +
        std::string(s.tcl) +
        " }\n"
        "  return [expr {double($n) / ([clock microseconds] - $t0) * 1e6}] }\n"
        "puts [run 17 hello a,bb,ccc 3 4.5 3.14159]\n";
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
    for (const auto& s : statements)
        benchmark::RegisterBenchmark((std::string("substrefs/") + s.name).c_str(), substitute, s);
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-10s %-40s %14s %14s %8s %10s\n", "statement", "text", "substrefs/s", "tclsh/s",
                "ratio", "allocs");
    for (const auto& s : statements) {
        double ours = reporter.rates[std::string("substrefs/") + s.name];
        if (ours == 0) continue;
        double tcl = tclrate(s);
        std::printf("%-10s %-40s %14.3g %14.3g %8.2f %10.2f\n", s.name, s.text, ours, tcl,
                    tcl > 0 ? ours / tcl : 0.0, allocsper[s.name]);
    }
    return 0;
}
