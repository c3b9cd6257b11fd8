#pragma once
// Loops inside macros: "do name first last [step]" counts an integer loop variable, a bare "do"
// repeats until "break" (or return, exit, goto) leaves it; "end do" ends each pass. A pass ends
// by setting the level's line counter back to the line of its do statement.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "interpreter/statement.h"
#include "language/evalcontext.h"

constexpr int maxloops = 10;  // loops open at once

// One open loop.
struct LoopLevel {
    std::string var;         // the loop variable; blank for a bare do
    std::int64_t value = 0;  // its current value
    std::int64_t count = 0;  // passes still to run, the current one included
    std::int32_t step = 0;   // 0 for a bare do, which repeats until it is left
    int line = 0;            // line counter of the do statement in its macro level
    int iflevel = 0;         // if level and if skip count when the do statement ran, put back
    int ifskip = 0;          // by break
};

// The open loops, level 1 (the outermost) to interp.looplevel; entry 0 is unused.
inline std::array<LoopLevel, maxloops + 1> looptable;

// The do statement. Trailing words "parallel" and "continue"
// (after the numbers) are taken as keywords. A loop without passes opens no level: its body is
// passed over up to its end do. Errors open no loop.
void dostmt(EvalContext& ev, const Statement& st);

// "end do": the next pass goes back to the line after the do statement; after the last pass the
// loop is closed. The loop variable ends one step beyond the last value.
void enddostmt(EvalContext& ev);

// "break": closes the innermost loop and the if blocks opened inside it; its body is passed
// over up to its end do.
void breakstmt(const Statement& st);

// While a loop body is passed over: true when the raw statement is passed over, false when it
// is an "end ... do" that goes on to the dispatch.
bool passoverbody(std::string_view text);

// A do statement that a goto passes over on its way to its label opens a loop all the same, so
// that its end do finds one: a counted loop that ends at its end do, a bare one that repeats.
// Beyond maxloops the error "Too many nested loops." (false) and nothing is opened.
bool openpassedloop(bool bare);
