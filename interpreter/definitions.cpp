#include "interpreter/definitions.h"

#include <algorithm>
#include <string>

#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/levels.h"
#include "interpreter/state.h"
#include "interpreter/statement.h"

namespace {

bool subroutineline(std::string_view test) {
    return test.starts_with("subroutine") || test.starts_with("command");
}

// The line as recording tests it: without leading and trailing separators and without its
// comment. Tabs and other control characters count as blanks here, as they do in every statement
// that runs, so that an "end" indented with a tab, or a line end of a carriage return, closes.
std::string_view testcopy(std::string_view line) {
    line = skipseparators(line.substr(0, line.find('#')));
    while (!line.empty() && isseparator(line.back())) line.remove_suffix(1);
    return line;
}

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Stores a line after the lines of the last definition.
void storedefline(std::string_view line) {
    auto& defs = interp.deftable;
    const int next = defs.starts[at(defs.count)] + defs.nlines;
    resizelines(defs.lines, next, defgrowth);
    defs.lines[at(next - 1)].assign(line.substr(0, linelen));
    ++defs.nlines;
}

// The recorded definition becomes definition count + 1; a command goes before the first
// subroutine, so that leaving a level drops subroutines from the end.
void filedef() {
    auto& defs = interp.deftable;
    const int c = defs.count;
    const int n = defs.nlines;
    resizeint(defs.starts, c + 2, defgrowth);
    defs.starts[at(c + 1)] = defs.starts[at(c)] + n;
    defs.count = c + 1;
    interp.recording = false;
    if (defs.kinds[at(c)] > topdepth) return;
    int i = 0;
    while (i < c && defs.kinds[at(i)] <= topdepth) ++i;
    if (i == c) return;
    const auto first = defs.lines.begin() + defs.starts[at(i)] - 1;
    const auto recorded = defs.lines.begin() + defs.starts[at(c)] - 1;
    std::rotate(first, recorded, recorded + n);
    for (auto* table : {&defs.names, &defs.sources})
        std::rotate(table->begin() + i, table->begin() + c, table->begin() + c + 1);
    std::rotate(defs.kinds.begin() + i, defs.kinds.begin() + c, defs.kinds.begin() + c + 1);
    for (int j = c; j > i; --j) defs.starts[at(j)] = defs.starts[at(j - 1)] + n;
}

// "command" alone: every definition that no newer one of its name hides, with the macro that
// made it.
void listdefs() {
    const auto& defs = interp.deftable;
    if (defs.count == 0) {
        writemsg(infominimal, "No user-defined commands.");
        return;
    }
    writemsg(infominimal, "User-defined commands:");
    int width = 0;
    for (int k = 1; k <= defs.count; ++k)
        if (finddef(defs.names[at(k - 1)]) == k)
            width = std::max(width, static_cast<int>(trimright(defs.names[at(k - 1)]).size()));
    for (int k = 1; k <= defs.count; ++k) {
        if (finddef(defs.names[at(k - 1)]) != k) continue;
        std::string text = pushstrw(trimright(defs.names[at(k - 1)]), width);
        text += " from macro ";
        text += pushqstr(trimright(defs.sources[at(k - 1)]));
        writemsg(infominimal, text);
    }
}

}  // namespace

int finddef(std::string_view name) {
    const auto& defs = interp.deftable;
    auto wanted = trimright(name);
    int count = std::min<int>(defs.count, static_cast<int>(defs.names.size()));
    for (int k = count; k >= 1; --k)
        if (trimright(defs.names[at(k - 1)]) == wanted) return k;
    return 0;
}

void commandcmd(const Statement& st) {
    const bool subroutine = trimright(commandword(st)) == "subroutine";
    const int d = execrecord.depth;
    if (!subroutine && nparams(st) == 0) {
        listdefs();
        return;
    }
    if (d <= topdepth) {
        errormsg("Subroutines are only allowed in macros.");
        return;
    }
    if (nparams(st) == 0) {
        errormsg("Illegal number of parameters.");
        return;
    }
    auto& defs = interp.deftable;
    const int c = defs.count;
    resizelines(defs.names, c + 1, defgrowth);
    resizelines(defs.sources, c + 1, defgrowth);
    resizeint(defs.kinds, c + 1, defgrowth);
    defs.names[at(c)].assign(param(st, 0));
    defs.kinds[at(c)] = subroutine ? d : topdepth;
    defs.sources[at(c)].assign(trimright(execrecord.macroname[at(d)]));
    defs.nlines = 0;
    if (nparams(st) >= 2) {
        std::string header = "parameter";
        for (int k = 1; k < nparams(st); ++k) {
            header += ' ';
            header += param(st, k);
        }
        storedefline(header);
    }
    interp.recording = true;
    interp.gotonest = 0;
}

void recorddef(std::string_view line) {
    auto test = testcopy(line);
    if (interp.gotonest < 1 && test == "end") {
        filedef();
        return;
    }
    storedefline(line);
    if (subroutineline(test))
        ++interp.gotonest;
    else if (test == "end" && interp.gotonest > 0)
        --interp.gotonest;
}

void calldef(const Statement& st, int k) {
    if (!entermacro(params(st), nparams(st))) return;
    const auto& defs = interp.deftable;
    auto& name = execrecord.macroname[at(execrecord.depth)];
    name.assign(trimright(defs.sources[at(k - 1)]));
    name += ':';
    name.append(trimright(commandword(st)));
    for (int line = defs.starts[at(k - 1)]; line < defs.starts[at(k)]; ++line)
        addlevelline(defs.lines[at(line - 1)]);
}
