#include "interpreter/levels.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/arrays.h"
#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/redirect.h"
#include "interpreter/road.h"
#include "language/variables.h"
#include "language/varstore.h"

namespace {

constexpr int macrolinegrowth = 500;

// The special variables a level may have shadowed, applied again in this order when it ends.
constexpr std::string_view specialvars[] = {"echo",   "timing",   "digits",
                                            "prompt", "protocol", "info"};

void appendvar(std::string_view name, std::string_view value) {
    const auto k = static_cast<std::size_t>(varstore.count);
    varstore.names[k].assign(name);
    varstore.values[k].assign(value);
    ++varstore.count;
}

}  // namespace

bool entermacro(std::span<const std::string> params, int n, std::span<const int> lens) {
    if (execstate.depth >= maxdepth) {
        errormsg("Too many open macro files.");
        return false;
    }
    const int d = execstate.depth + 1;
    execstate.atstart = true;
    execstate.depth = d;
    execstate.entryiflevel[d] = execstate.iflevel;
    execstate.entrylooplevel[d] = execstate.looplevel;
    execstate.linecounter[d] = 0;
    execstate.pending[d].clear();
    execstate.pendinggen[d] = 0;
    execstate.unitdepth[d] = redirect.once ? -msgstate.outunit : msgstate.outunit;
    execstate.varbase[d] = varstore.count + 1;
    execstate.lastline[d] = execstate.lastline[d - 1];
    execstate.macroname[d].clear();
    growvars(varstore.count + 1 + n, vargrowth);
    NumText num;
    appendvar("nparam", fmtint(n, num));
    std::string name = "p";
    for (int i = 0; i < n; ++i) {
        name.resize(1);
        name.append(fmtint(i + 1, num));
        appendvar(name, recordedword(params, lens, i));
    }
    return true;
}

void addlevelline(std::string_view line) {
    const int d = execstate.depth;
    const int k = ++execstate.lastline[d];
    resizelines(execstate.macrolines, k, macrolinegrowth);
    execstate.macrolines[static_cast<std::size_t>(k - 1)].assign(line.substr(0, linelen));
}

void leavemacro() {
    const int target = std::max(execstate.depth - 1, topdepth);
    execstate.depth = std::abs(execstate.depth);
    if (execstate.depth <= topdepth) stopprog();

    auto& defs = deftable;
    defs.count = std::min(defs.count, static_cast<int>(defs.kinds.size()));
    while (defs.count > 0 && defs.kinds[static_cast<std::size_t>(defs.count - 1)] > target)
        --defs.count;

    const int outer = target + 1;  // the outermost level being left
    execstate.iflevel = execstate.entryiflevel[outer];
    execstate.looplevel = execstate.entrylooplevel[outer];
    varstore.count = execstate.varbase[outer] - 1;
    execstate.ifskip = 0;
    execstate.breakskip = 0;
    execstate.gotoactive = false;
    execstate.gotolabel.clear();
    if (execstate.looplevel < execstate.parlevel) execstate.parlevel = 0;
    redirect.once = execstate.unitdepth[execstate.depth] < 0;
    execstate.depth = target;
    for (auto name : specialvars) applysetting(name);
}
