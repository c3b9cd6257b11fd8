/*
 * Opens and closes macro levels. entermacro raises the depth, records the if and loop levels at
 * entry, starts the level's redirection and variables, and stores nparam and p1, p2, ... from the
 * parameters. leavemacro returns to the level below and undoes what entermacro recorded, then
 * applies the shadowed special variables again. At or beneath the top depth it ends the run
 * instead. endrun completes the PostScript output and stops the program.
 */
#include "interpreter/levels.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/redirect.h"
#include "interpreter/state.h"
#include "interpreter/statement.h"
#include "language/specialvars.h"
#include "language/varstore.h"
#include "plotting/psfile.h"

namespace {

constexpr int macrolinegrowth = 500;

// The special variables a level may have shadowed, applied again in this order when it ends.
constexpr std::string_view specialvars[] = {"echo",   "timing",   "digits",
                                            "prompt", "protocol", "info"};

}  // namespace

bool entermacro(std::span<const Word> params, int n) {
    if (execrecord.depth >= maxdepth) {
        errormsg("Too many open macro files.");
        return false;
    }
    const int d = execrecord.depth + 1;
    interp.atstart = true;
    execrecord.depth = d;
    interp.entryiflevel[d] = interp.iflevel;
    interp.entrylooplevel[d] = interp.looplevel;
    interp.linecounter[d] = 0;
    interp.pending[d].clear();
    interp.pendinggen[d] = 0;
    enterredirection(d);
    beginlevelvars(d);
    // The new level's lines follow the caller's: addlevelline counts on from this value.
    interp.lastline[d] = interp.lastline[d - 1];
    execrecord.macroname[d].clear();
    growvars(varstore.count + 1 + n, vargrowth);
    NumText num;
    appendvar("nparam", fmtint(n, num));
    std::string name = "p";
    for (int i = 0; i < n; ++i) {
        // Keeps only the "p" before the number: for i = 0 the name becomes "p1", for i = 1 "p2".
        name.resize(1);
        name.append(fmtint(i + 1, num));
        appendvar(name, wordof(params, i));
    }
    return true;
}

void addlevelline(std::string_view line) {
    const int d = execrecord.depth;
    const int k = ++interp.lastline[d];
    resizelines(interp.macrolines, k, macrolinegrowth);
    interp.macrolines[static_cast<std::size_t>(k - 1)].assign(line.substr(0, linelen));
}

void leavemacro() {
    // Computed before depth is made nonnegative, and never below topdepth.
    const int target = std::max(execrecord.depth - 1, topdepth);
    execrecord.depth = std::abs(execrecord.depth);
    if (execrecord.depth <= topdepth) endrun();

    auto& defs = interp.deftable;
    // The count is first bounded by the size of kinds, then entries whose kind exceeds target are
    // cut from the end.
    defs.count = std::min(defs.count, static_cast<int>(defs.kinds.size()));
    while (defs.count > 0 && defs.kinds[static_cast<std::size_t>(defs.count - 1)] > target)
        --defs.count;

    const int outer = target + 1;  // the outermost level being left
    interp.iflevel = interp.entryiflevel[outer];
    interp.looplevel = interp.entrylooplevel[outer];
    droplevelvars(outer);
    interp.ifskip = 0;
    interp.breakskip = 0;
    interp.gotoactive = false;
    interp.gotolabel.clear();
    if (interp.looplevel < execrecord.parlevel) execrecord.parlevel = 0;
    leaveredirection(execrecord.depth);
    execrecord.depth = target;
    for (auto name : specialvars) applysetting(name);
}

void endrun() {
    pscompleteatend();
    stopprog();
}
