// Parsing the words of a statement against parameter specifications: the common-option parse
// that every statement goes through, the five parses of a plot set statement and the layout of
// a plot, each beside a plain C++ loop that does the same work for these fixed texts only. The
// counter allocs is the number of allocations per parse, counted by the operator new of
// bench/allocations.h.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/allocations.h"
#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/reset.h"
#include "language/params.h"
#include "language/parspec.h"
#include "language/records.h"
#include "language/reset.h"
#include "language/varstore.h"

namespace {

const char* const infospec = "** info*==*=";
const char* const commandspec =
    "*command=ps|mif|close|file|set|line|polygon|curve|shape|rectangle|arc|dot|square|caro|plus|"
    "cross|triangle|errorbar|spline|longspline|fit|clip|text|label|layout|frame|scale|write|"
    "comment|function|newpage=set **";
const char* const setspecs[] = {
    "** textsize=@r=0 rotate=on|off=off font=Times|Helvetica|Courier|Symbol=Times align=*=left "
    "weight=regular|bold=regular angle=regular|italic|oblique=regular",
    "** linewidth=@r=0 marksize=@r=0 dash=*= fill=@i=-1 border=on|off=on x0=@r=0 y0=@r=0 "
    "x1=@r=0 y1=@r=0 X0=@r=0 Y0=@r=0 X1=@r=0 Y1=@r=0",
    "** mode=normal|list=normal autoscale=on|off|x|y|x,y=on color=*=black",
    " ",
};
const char* const layoutspec =
    "rows=0<@i=1 columns=0<@i=1 x0=@r=-250.0 x1=@r=250.0 y0=@r=-325.0 y1=@r=325.0 "
    "xgap=0.0<@r<1.0=0.2 ygap=0.0<@r<1.0=0.2 aspect=@r=0.0";

// A statement's words, refilled before every parse as the executor splits a new statement.
struct Statement {
    std::vector<std::string> source;
    std::vector<Word> words;
    explicit Statement(std::vector<std::string> w) : source(std::move(w)), words(source.size()) {
        for (auto& word : words) word.text.reserve(linelen);
        refill();
    }
    int refill() {
        for (std::size_t k = 0; k < source.size(); ++k) words[k].text.assign(source[k]);
        return static_cast<int>(source.size());
    }
};

// The evaluations of the parses, as the executor keeps them for its statements.
std::unique_ptr<EvalContext> ev;

void setup() {
    resetfoundation();
    resetexecrecord();
    resetlanguage();
    ev = std::make_unique<EvalContext>();
}

// Runs parse once per iteration after a warm-up; fails the benchmark on a parser error.
template <class Parse>
void timeparses(benchmark::State& state, Statement& st, int parses, Parse parse) {
    parse(st);
    long before = allocations;
    for (auto _ : state) {
        parse(st);
        benchmark::ClobberMemory();
    }
    if (msgstate.error) state.SkipWithError("parse error");
    state.counters["allocs"] = double(allocations - before) / double(state.iterations() * parses);
    state.SetItemsProcessed(state.iterations() * parses);
}

void commonoption(benchmark::State& state) {
    setup();
    Statement st({"line", "x", "y1", "info=full"});
    timeparses(state, st, 1, [](Statement& s) {
        int count = s.refill();
        setparprefix("plot");
        parsepars(*ev, s.words, count, infospec);
        benchmark::DoNotOptimize(partext("info").data());
    });
}

// The plain loop: take info=value out of the words, keep the others in order.
void commonoption_plainloop(benchmark::State& state) {
    Statement st({"line", "x", "y1", "info=full"});
    std::string info;
    info.reserve(linelen);
    timeparses(state, st, 1, [&info](Statement& s) {
        int count = s.refill(), kept = 0;
        for (int k = 0; k < count; ++k) {
            auto& w = s.words[static_cast<std::size_t>(k)].text;
            if (w.starts_with("info=")) {
                info.assign(w, 5);
                continue;
            }
            if (kept != k) s.words[static_cast<std::size_t>(kept)].text.swap(w);
            ++kept;
        }
        benchmark::DoNotOptimize(info.data());
    });
}

// The parses of "plot set ...": the subcommand, then the four set specifications.
void parseplotset(Statement& s) {
    int count = s.refill();
    setparprefix("plot");
    parsepars(*ev, s.words, count, commandspec);
    setparprefix("plot set");
    for (const char* spec : setspecs) parsepars(*ev, s.words, count, spec);
}

void plotset(benchmark::State& state) {
    setup();
    Statement st({"set", "textsize=12", "linewidth=0.5", "color=red", "mode=list"});
    timeparses(state, st, 5, parseplotset);
}

// The same with a store of 50 variables, none of them a default: every parameter that the
// statement does not give is looked for among them.
void plotset_50variables(benchmark::State& state) {
    setup();
    growvars(50, vargrowth);
    for (int k = 0; k < 50; ++k) {
        varrecord.names[static_cast<std::size_t>(k)] = "variable" + std::to_string(k);
        varrecord.values[static_cast<std::size_t>(k)] = std::to_string(k);
    }
    varrecord.count = 50;
    Statement st({"set", "textsize=12", "linewidth=0.5", "color=red", "mode=list"});
    timeparses(state, st, 5, parseplotset);
}

void layout(benchmark::State& state) {
    setup();
    Statement st({"rows=2", "columns=3", "xgap=0.1", "aspect=1.5"});
    timeparses(state, st, 1, [](Statement& s) {
        int count = s.refill();
        setparprefix("plot layout");
        parsepars(*ev, s.words, count, layoutspec);
        benchmark::DoNotOptimize(parreal("xgap"));
    });
}

// The plain loop: name=value words of the layout read into fixed slots, defaults first.
void layout_plainloop(benchmark::State& state) {
    Statement st({"rows=2", "columns=3", "xgap=0.1", "aspect=1.5"});
    struct Slot {
        std::string_view name;
        double value;
    };
    timeparses(state, st, 1, [](Statement& s) {
        Slot slots[] = {{"rows", 1}, {"columns", 1}, {"x0", -250},  {"x1", 250},    {"y0", -325},
                        {"y1", 325}, {"xgap", 0.2},  {"ygap", 0.2}, {"aspect", 0.0}};
        int count = s.refill();
        for (int k = 0; k < count; ++k) {
            std::string_view w = s.words[static_cast<std::size_t>(k)].text;
            auto eq = w.find('=');
            for (auto& slot : slots)
                if (w.substr(0, eq) == slot.name)
                    std::from_chars(w.data() + eq + 1, w.data() + w.size(), slot.value);
        }
        benchmark::DoNotOptimize(slots[6].value);
    });
}

// The layout parse with the specification read anew every time.
void layout_uncached(benchmark::State& state) {
    setup();
    Statement st({"rows=2", "columns=3", "xgap=0.1", "aspect=1.5"});
    timeparses(state, st, 1, [](Statement& s) {
        clearspeccache();
        int count = s.refill();
        parsepars(*ev, s.words, count, layoutspec);
    });
}

BENCHMARK(commonoption);
BENCHMARK(commonoption_plainloop);
BENCHMARK(plotset);
BENCHMARK(plotset_50variables);
BENCHMARK(layout);
BENCHMARK(layout_plainloop);
BENCHMARK(layout_uncached);

}  // namespace

BENCHMARK_MAIN();
