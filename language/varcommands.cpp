#include "language/varcommands.h"

#include <algorithm>
#include <complex>
#include <cstdint>

#include "foundation/execstate.h"
#include "foundation/infolevels.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "language/constants.h"
#include "language/evaluator.h"
#include "language/records.h"
#include "language/specialvars.h"
#include "language/values.h"
#include "language/variables.h"
#include "language/varstore.h"
#include "language/wildcards.h"

namespace {

enum class VarCommand { set, unset, show, eval, external, global, none };

VarCommand commandof(std::string_view word) {
    if (word == "set") return VarCommand::set;
    if (word == "unset") return VarCommand::unset;
    if (word == "show") return VarCommand::show;
    if (word == "eval") return VarCommand::eval;
    if (word == "external") return VarCommand::external;
    if (word == "global") return VarCommand::global;
    return VarCommand::none;
}

int setmodeof(VarCommand cmd) {
    if (cmd == VarCommand::external) return setexternal;
    if (cmd == VarCommand::global) return setglobal;
    return setanylevel;
}

// name = expression, or name := text. An evaluated value is stored in the text form of its type.
void assign(EvalContext& ev, VarCommand cmd, std::string_view text, std::size_t equals) {
    if (cmd == VarCommand::unset || cmd == VarCommand::show) {
        errormsg("Illegal parameter \"=\".");
        return;
    }
    if (equals == 0) {
        errormsg("Missing variable name.");
        return;
    }
    const bool astyped = text[equals - 1] == ':';
    auto name = text.substr(0, astyped ? equals - 1 : equals);
    const auto value = trimleft(text.substr(equals + 1));

    const bool evaluate = cmd == VarCommand::eval ||
                          (!astyped && (cmd == VarCommand::external || cmd == VarCommand::global));
    if (!evaluate) {
        setvar(ev, name, value, setmodeof(cmd));
        return;
    }
    const Value& result = evalexpr(ev, value, typefail);
    if (result.type < typeint || result.type > typetext) {
        std::string message = "Illegal expression ";
        message += pushqstr(value);
        message += '.';
        errormsg(message);
        return;
    }
    SlotText buf;
    setvar(ev, name, valuetext(result, settingsrecord.digits, buf), setmodeof(cmd));
}

// The entries a listing or a removal looks at, and which of them qualify.
struct Selected {
    int range = 0;                 // entries 1..range
    std::vector<char> shadowed;    // entry k at k-1: a later entry has the same name
    std::vector<char> qualifying;  // named by a word, or (without words) holding a value
};

Selected selectentries(VarCommand cmd, std::span<const Word> words, int count) {
    Selected s;
    s.range = cmd == VarCommand::set || cmd == VarCommand::unset ? varrecord.count : globalcount();
    s.shadowed.assign(static_cast<std::size_t>(s.range), 0);
    s.qualifying.assign(static_cast<std::size_t>(s.range), 0);
    for (int k = 1; k <= s.range; ++k) {
        const auto& name = varrecord.names[static_cast<std::size_t>(k - 1)];
        s.shadowed[static_cast<std::size_t>(k - 1)] = findvar(name) != k;
        bool qualifies =
            count == 0 && !nullvalue(varrecord.values[static_cast<std::size_t>(k - 1)]);
        // A word is cut like every name that is stored or looked up.
        for (int w = 0; w < count && !qualifies; ++w)
            qualifies = wildmatch(name, varname(words[static_cast<std::size_t>(w)].text));
        s.qualifying[static_cast<std::size_t>(k - 1)] = qualifies;
    }
    return s;
}

// Removes the newest definition of every name that a word matches; an older definition becomes
// visible again. The first-variable indexes of the running macro levels keep pointing at the same
// variables. The special variables are applied afterwards, whether one was removed or not.
void unsetvars(const Selected& s, int count) {
    int kept = 0;
    std::vector<int> removedbelow(static_cast<std::size_t>(maxdepth + 1), 0);
    for (int k = 1; k <= varrecord.count; ++k) {
        const auto at = static_cast<std::size_t>(k - 1);
        const bool remove = count > 0 && k <= s.range && !s.shadowed[at] && s.qualifying[at];
        if (!remove) {
            ++kept;
            std::swap(varrecord.names[static_cast<std::size_t>(kept - 1)], varrecord.names[at]);
            std::swap(varrecord.values[static_cast<std::size_t>(kept - 1)], varrecord.values[at]);
            continue;
        }
        for (int d = topdepth + 1; d <= execstate.depth; ++d)
            if (k < varrecord.varbase[static_cast<std::size_t>(d)])
                ++removedbelow[static_cast<std::size_t>(d)];
    }
    varrecord.count = kept;
    for (int d = topdepth + 1; d <= execstate.depth; ++d)
        varrecord.varbase[static_cast<std::size_t>(d)] -= removedbelow[static_cast<std::size_t>(d)];
    applysettings();
}

// In a macro level called from another one, set leaves out the parameter variables of the
// enclosing levels: each level's nparam entry and as many entries after it as it holds.
bool callerparameter(int k) {
    for (int d = topdepth + 1; d < execstate.depth; ++d) {
        const int first = varrecord.varbase[static_cast<std::size_t>(d)];
        const int next = varrecord.varbase[static_cast<std::size_t>(d + 1)];
        if (k < first || k >= next) continue;
        std::int32_t nparam = 0;
        if (!parseint(std::string_view(varrecord.values[static_cast<std::size_t>(first - 1)]),
                      nparam))
            nparam = 0;
        return k <= first + std::max(nparam, 0);
    }
    return false;
}

// Lists the qualifying entries oldest first, names padded to the longest one. The width counts
// the shadowed entries that show marks as hidden and external and global leave out.
void listvars(VarCommand cmd, const Selected& s) {
    auto leftout = [&](int k) {
        return cmd == VarCommand::set &&
               (s.shadowed[static_cast<std::size_t>(k - 1)] || callerparameter(k));
    };
    std::size_t width = 0;
    for (int k = 1; k <= s.range; ++k) {
        const auto at = static_cast<std::size_t>(k - 1);
        if (s.qualifying[at] && !leftout(k))
            width = std::max(width, trimright(varrecord.names[at]).size());
    }
    if (width == 0) {
        writemsg(infominimal,
                 cmd == VarCommand::set ? "No variables defined." : "No global variables defined.");
        return;
    }
    std::string line;
    for (int k = 1; k <= s.range; ++k) {
        const auto at = static_cast<std::size_t>(k - 1);
        if (!s.qualifying[at]) continue;
        if (leftout(k) || (s.shadowed[at] && cmd != VarCommand::show)) continue;
        line.assign(trimright(varrecord.names[at]));
        line.resize(width, ' ');
        line += " = ";
        line += trimright(varrecord.values[at]);
        if (s.shadowed[at]) line += " (hidden)";
        writemsg(infominimal, pushstr(line));
    }
}

}  // namespace

void variablecmd(EvalContext& ev, std::string_view command, std::span<const Word> words,
                 int count) {
    const VarCommand cmd = commandof(command);
    if (cmd == VarCommand::none) return;
    count = std::clamp(count, 0, static_cast<int>(words.size()));
    SlotText buf;
    const std::string_view text = trimleft(joinwords(words, count, buf));

    const auto equals = text.find('=');
    if (equals != std::string_view::npos) {
        assign(ev, cmd, text, equals);
        return;
    }
    if (cmd == VarCommand::eval) {
        errormsg("Missing \"=\".");
        return;
    }
    const Selected s = selectentries(cmd, words, count);
    if (cmd == VarCommand::unset)
        unsetvars(s, count);
    else
        listvars(cmd, s);
}
