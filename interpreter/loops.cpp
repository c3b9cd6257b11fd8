/*
 * Runs do, end do and break in macro levels using looptable and interp.looplevel. dostmt fills and
 * opens the next entry, each end do counts a pass and sets the level's line counter back to the do
 * line, and break closes the innermost entry. A loop without passes, and the rest of a broken
 * loop, are passed over through interp.breakskip: passoverbody raises it at each nested do and
 * enddostmt lowers it at each end do.
 */
#include "interpreter/loops.h"

#include <charconv>
#include <string>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/state.h"
#include "interpreter/statement.h"
#include "language/evaluator.h"
#include "language/values.h"
#include "language/variables.h"
#include "language/varstore.h"

namespace {

constexpr int maxprocs = 1000000;  // processes a parallel loop may ask for

// The loops of the running macro level; loops of the levels that called it are out of reach.
bool looplevelopen() { return interp.looplevel > interp.entrylooplevel[execrecord.depth]; }

// The loop variable gets the decimal text of the value, which may lie one step beyond the
// integer range after the last pass.
void setloopvar(EvalContext& ev, const LoopLevel& loop) {
    // 24 characters hold any 64-bit value in decimal, which needs at most 19 digits and a sign.
    std::array<char, 24> buf;
    auto end = std::to_chars(buf.data(), buf.data() + buf.size(), loop.value).ptr;
    setvar(ev, loop.var, std::string_view(buf.data(), static_cast<std::size_t>(end - buf.data())),
           setanylevel);
}

void badloopexpression(std::string_view text) {
    std::string msg = "Illegal expression ";
    msg += pushqstr(text);
    msg += '.';
    errormsg(msg);
}

// The number of processes of a parallel loop: the variable nproc, else 1; 0 after the error.
int processes(EvalContext& ev) {
    const int k = findvar("nproc");
    if (k == 0) return 1;
    int status = 0;
    // findvar gives the slot plus one, so k - 1 indexes the value. The text of nproc is evaluated
    // as an integer expression: "4" gives 4, while "0" or anything above maxprocs gives the error.
    const auto n = evalint(ev, varstore.values[static_cast<std::size_t>(k - 1)], status);
    if (status == 0 && n >= 1 && n <= maxprocs) return n;
    errormsg("Illegal number of processors.");
    return 0;
}

// Takes the keywords "parallel" and "continue" off the end of the parameters (only the count
// shrinks). False after an error.
bool takekeywords(EvalContext& ev, const Statement& st, int& n, int& nproc) {
    if (nparams(st) <= 3) return true;
    bool parallel = false;
    // Every parameter from the fourth on is looked at, from the last down, and a word that is no
    // keyword stays in place. So "do i 1 10 2 parallel" keeps n = 4 with 2 as the step, and a
    // "parallel" inside an enclosing parallel loop stays counted as a parameter.
    for (int k = nparams(st); k >= 4; --k) {
        auto word = trimright(param(st, k - 1));
        if (word == "parallel" && execrecord.parlevel == 0 && !parallel) {
            nproc = processes(ev);
            if (nproc == 0) return false;
            parallel = true;
            --n;
            execrecord.parlevel = interp.looplevel + 1;
        } else if (word == "continue") {
            --n;
        }
    }
    return true;
}

// Evaluates parameter k (from 0) of the do statement to an integer; false after the error.
bool loopbound(EvalContext& ev, const Statement& st, int k, std::int32_t& value) {
    int status = 0;
    value = evalint(ev, param(st, k), status);
    if (status == 0) return true;
    badloopexpression(param(st, k));
    return false;
}

// Opens the counted loop L; false after an error.
bool countedloop(EvalContext& ev, const Statement& st, int L, int n) {
    auto& loop = looptable[static_cast<std::size_t>(L)];
    std::int32_t first = 0, last = 0, step = 1;
    if (!loopbound(ev, st, 1, first) || !loopbound(ev, st, 2, last)) return false;
    if (n == 4) {
        if (!loopbound(ev, st, 3, step)) return false;
        if (step == 0) {
            badloopexpression(param(st, 3));
            return false;
        }
    }
    loop.var.assign(trimright(param(st, 0).substr(0, static_cast<std::size_t>(namelen))));
    loop.step = step;
    loop.value = first;
    setloopvar(ev, loop);
    if (msgstate.error) return false;
    // The count is computed in 64 bits, truncating toward zero. For example, 1 to 10 step 3 gives
    // (10-1+3)/3 = 4 passes (1, 4, 7, 10), 10 to 1 step -3 also gives 4, and 10 to 1 step 1 gives
    // -8, so no pass runs.
    loop.count = (std::int64_t{last} - first + step) / step;
    return true;
}

}  // namespace

void dostmt(EvalContext& ev, const Statement& st) {
    int n = nparams(st);
    int nproc = 1;
    const int outer = execrecord.parlevel;
    if (!takekeywords(ev, st, n, nproc)) return;
    // This is true only when this statement set the parallel mark, so each refusal below clears
    // that mark and no other.
    const bool marked = execrecord.parlevel != outer;
    const auto refuse = [marked](std::string_view text) {
        if (marked) execrecord.parlevel = 0;
        errormsg(text);
    };
    const int d = execrecord.depth;
    if (d <= topdepth) return refuse("Loops are only allowed in macros.");
    if (interp.looplevel >= maxloops) return refuse("Too many nested loops.");
    if (n != 0 && n != 3 && n != 4) return refuse("Illegal number of parameters.");
    const int L = interp.looplevel + 1;
    auto& loop = looptable[static_cast<std::size_t>(L)];
    loop.line = interp.linecounter[d];
    loop.iflevel = interp.iflevel;
    loop.ifskip = interp.ifskip;
    // In a bare do, count 1 is never counted down because the step is 0, so the loop repeats until
    // it is left.
    if (n == 0) {
        loop.var.clear();
        loop.value = 0;
        loop.count = 1;
        loop.step = 0;
        interp.looplevel = L;
        return;
    }
    if (!countedloop(ev, st, L, n)) {
        if (marked) execrecord.parlevel = 0;
        return;
    }
    if (execrecord.parlevel == L && (loop.count < 2 || nproc < 2)) execrecord.parlevel = 0;
    if (loop.count < 1) {
        // No level opens; breakskip 1 passes the body over until its end do lowers the count to 0.
        interp.breakskip = 1;
        return;
    }
    interp.looplevel = L;
    // A loop still marked here has at least two passes and two processes. The error is written
    // after the level has been opened, with the screen output flushed first.
    if (execrecord.parlevel == L) {
        screenout->flush();
        errormsg("Cannot start subprocess.");
    }
}

void enddostmt(EvalContext& ev) {
    if (!looplevelopen()) {
        if (interp.breakskip >= 1)
            --interp.breakskip;
        else
            errormsg("\"end do\" out of place.");
        return;
    }
    // A pending skip means this end do belongs to a passed-over body: either a broken or zero-pass
    // loop whose level is already closed, or a do nested inside one.
    if (interp.breakskip >= 1) {
        --interp.breakskip;
        return;
    }
    const int L = interp.looplevel;
    auto& loop = looptable[static_cast<std::size_t>(L)];
    if (loop.step != 0) {
        --loop.count;
        loop.value += loop.step;
        setloopvar(ev, loop);
    }
    if (loop.count > 0) {
        interp.linecounter[execrecord.depth] = loop.line;
        return;
    }
    if (L == execrecord.parlevel) execrecord.parlevel = 0;
    interp.looplevel = L - 1;
}

void breakstmt(const Statement& st) {
    if (nparams(st) > 0) {
        errormsg("\"break\" must not have parameters.");
        return;
    }
    if (!looplevelopen()) {
        errormsg("\"break\" can only stand within a loop.");
        return;
    }
    const int L = interp.looplevel;
    if (L == execrecord.parlevel) {
        errormsg("\"break\" is not allowed in a parallel loop.");
        return;
    }
    const auto& loop = looptable[static_cast<std::size_t>(L)];
    // The level closes at once, and breakskip 1 passes the rest of its body over up to its end do.
    interp.breakskip = 1;
    interp.iflevel = loop.iflevel;
    interp.ifskip = loop.ifskip;
    interp.looplevel = L - 1;
}

bool passoverbody(std::string_view text) {
    if (beginsword(text, "do")) {
        ++interp.breakskip;
        return true;
    }
    // An "end ... do" returns false so that enddostmt lowers the skip count; every other statement
    // is passed over.
    return !(beginsword(text, "end") && text.ends_with("do"));
}

bool openpassedloop(bool bare) {
    if (interp.looplevel >= maxloops) {
        errormsg("Too many nested loops.");
        return false;
    }
    const int L = ++interp.looplevel;
    auto& loop = looptable[static_cast<std::size_t>(L)];
    loop.var.clear();
    loop.value = 0;
    // A counted loop gets no pass left, so its end do closes it; a bare one keeps count 1 and
    // repeats.
    loop.count = bare ? 1 : 0;
    loop.step = 0;
    loop.line = interp.linecounter[execrecord.depth];
    loop.iflevel = interp.iflevel;
    loop.ifskip = 0;
    return true;
}
