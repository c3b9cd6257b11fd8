/*
 * Routes a statement's output into files on the redirection units. redirectout parses one
 * redirection word, keeps its name per depth and picks or opens a unit. beginstatement resets the
 * per-statement state, closes a one-statement file and puts the depth's unit back in force.
 * enterredirection and leaveredirection store and restore that unit per depth, its sign marking a
 * one-statement redirection. closeredirection, the closer handed to openfile, drops every
 * reference to its unit. redirect.unitdepth and msgrecord.outunit are the state these functions
 * share.
 */
#include "foundation/redirect.h"

#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/records.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"

#include <cstdlib>

namespace {

// The unit that already holds the named file open, 0 when none does.
int unitwithfile(std::string_view name) {
    for (int u = firstredirunit; u <= lastredirunit; ++u)
        if (unitholdsfile(u) && sametext(unitname(u), name)) return u;
    return 0;
}

// The first redirection unit that is not in force at any depth from the top level up to the
// current one, closed for reuse; 0 when every unit is in force somewhere.
int reclaimunit() {
    for (int u = firstredirunit; u <= lastredirunit; ++u) {
        bool inforce = false;
        for (int d = topdepth; d <= execstate.depth && !inforce; ++d)
            inforce = std::abs(redirect.unitdepth[d]) == u;
        if (inforce) continue;
        closeunit(u);
        return u;
    }
    return 0;
}

}  // namespace

void redirectout(std::string_view word) {
    // For ">>out.txt." append and once are set, first is 2, last is 9 and the name is "out.txt"; a
    // bare ">" or ">>" leaves last equal to first, so the name last given at this depth is used
    // again.
    const bool append = word.size() >= 2 && word[1] == '>';
    redirect.once = !word.empty() && word.back() == '.';
    const std::size_t first = append ? 2 : 1;
    const std::size_t last = word.size() - (redirect.once ? 1 : 0);
    std::string& remembered = redirect.depthname[execstate.depth];
    if (last > first) {
        remembered = word.substr(first, last - first);
    } else if (remembered.empty()) {
        errormsg("Missing name of output redirection file.");
        return;
    }
    const std::string name = remembered;

    if (int u = unitwithfile(name); u != 0) {
        // A file opened before safe mode was switched on must not stay writable after it.
        safename(name);
        if (!append) rewindunit(u);
        msgrecord.outunit = u;
        return;
    }
    int u = freeunit(firstredirunit, lastredirunit);
    if (u == 0) u = reclaimunit();
    if (u == 0) {
        msgrecord.outunit = 0;
        errormsg("Too many open files for output redirection.");
        return;
    }
    safename(name);
    if (!openfile(u, name, append ? UnitMode::append : UnitMode::rewrite, closeredirection)) {
        msgrecord.outunit = 0;
        std::string text = "Cannot redirect output to ";
        text += pushqstr(name);
        text += '.';
        errormsg(text);
        return;
    }
    msgrecord.outunit = u;
}

void beginstatement() {
    printargs.count = 0;
    msgrecord.screenlevel = msgstate.savedscreen;
    msgrecord.protolevel = msgstate.savedproto;
    const int inforce = std::abs(redirect.unitdepth[execstate.depth]);
    // Only a one-statement file that is not also the depth's own unit is closed; the depth keeps
    // its own unit open.
    if (msgstate.outunit > 0 && redirect.once && msgstate.outunit != inforce) {
        closeunit(msgstate.outunit);
        redirect.once = false;
    }
    msgrecord.outunit = inforce;
}

void enterredirection(int depth) {
    redirect.unitdepth[depth] = redirect.once ? -msgstate.outunit : msgstate.outunit;
}

void leaveredirection(int depth) { redirect.once = redirect.unitdepth[depth] < 0; }

void closeredirection(int unit) {
    if (unit < firstredirunit || unit > lastredirunit) return;
    closeunit(unit);
    for (auto& inforce : redirect.unitdepth)
        if (std::abs(inforce) == unit) inforce = 0;
    if (msgstate.outunit == unit) {
        msgrecord.outunit = 0;
        redirect.once = false;
    }
}
