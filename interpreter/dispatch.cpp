// The keyword dispatch: one table of the keywords and built-in commands, each with the handler of
// its statement and when it runs. The statements the executor runs in line are here (parameter,
// var, goto, quit, abort, safe, return, exit, ask and synchronize), with the answer of an ask and
// the calls of user-defined commands and subroutines. The built-in commands run in handlers of
// their own; system and chdir are refused here in safe mode.

#include "interpreter/dispatch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/aliases.h"
#include "interpreter/definitions.h"
#include "interpreter/filecmds.h"
#include "interpreter/helpcmd.h"
#include "interpreter/ifblocks.h"
#include "interpreter/levels.h"
#include "interpreter/loops.h"
#include "interpreter/printcmd.h"
#include "interpreter/readline.h"
#include "interpreter/state.h"
#include "interpreter/syntaxcmd.h"
#include "language/values.h"
#include "language/varcommands.h"
#include "language/variables.h"
#include "language/varstore.h"
#include "plotting/grfreader.h"
#include "plotting/plotcmd.h"

namespace {

// When the statement of a keyword runs.
enum class Runs : char {
    running,   // while statements run; dropped while an if branch or a loop body is passed over
    skipping,  // also while one is passed over, which it may end (else, end if, end do)
    atstart,   // always, and the start of the level goes on (parameter, var)
};

// A keyword or built-in command and the handler of its statement. Every handler receives the
// context of the statements' evaluations; those whose statement evaluates nothing leave it.
struct Keyword {
    std::string_view name;
    Runs runs;
    PassEnd (*run)(EvalContext& ev, Statement& st);
};

// While an if branch or a loop body is passed over.
bool passingover() { return interp.ifskip > 0 || interp.breakskip > 0; }

// A word that is no keyword: a user-defined command or subroutine runs, any other word goes to
// the host.
PassEnd rundefinition(Statement& st) {
    if (const int k = finddef(commandword(st)); k > 0) {
        calldef(st, k);
        return PassEnd::next;
    }
    return PassEnd::handback;
}

// The argument variables p1, p2, ... of the level get the names of the parameters; names beyond
// the level's arguments are ignored.
void parameterstmt(const Statement& st) {
    if (!interp.atstart) {
        errormsg("Misplaced parameter statement.");
        return;
    }
    if (nparams(st) == 0) {
        errormsg("Missing variable name.");
        return;
    }
    const int base = varstore.varbase[execrecord.depth];  // nparam, the arguments after it
    auto count = trimright(varstore.values[static_cast<std::size_t>(base - 1)]);
    int nargs = 0;
    std::from_chars(count.data(), count.data() + count.size(), nargs);
    const int n = std::min({nparams(st), nargs, varstore.count - base});
    for (int k = 0; k < n; ++k) renamevar(base + k + 1, param(st, k));
}

// Local variables of the level, without a value.
void varstmt(const Statement& st) {
    if (!interp.atstart) {
        errormsg("Misplaced local variable declaration.");
        return;
    }
    if (nparams(st) == 0) return;
    growvars(varstore.count + nparams(st), vargrowth);
    for (int k = 0; k < nparams(st); ++k) appendvar(param(st, k), "NULL");
}

// Starts the search for the label from the first line of the level.
void gotostmt(const Statement& st) {
    if (nparams(st) != 1) {
        errormsg("Illegal number of labels.");
        return;
    }
    const int d = execrecord.depth;
    if (d <= topdepth) {
        errormsg("Jumps are only allowed in macros.");
        return;
    }
    interp.gotoactive = true;
    interp.gotolabel.assign(varname(param(st, 0)));  // a label is cut as a name is
    interp.gotonest = 0;
    interp.linecounter[d] = 0;
    interp.pending[d].clear();
    interp.ifskip = 0;
    interp.breakskip = 0;
    interp.iflevel = interp.entryiflevel[d];
    interp.looplevel = interp.entrylooplevel[d];
    if (interp.looplevel < execrecord.parlevel) execrecord.parlevel = 0;
}

// return leaves the level, exit every macro level; at the top level both end the program.
void leavestmt(const Statement& st, bool all) {
    if (nparams(st) > 0) {
        std::string text = pushqstr(commandword(st));
        text += " must not have parameters.";
        errormsg(text);
        return;
    }
    if (all) execrecord.depth = -execrecord.depth;
    leavemacro();
}

void returnstmt(const Statement& st) { leavestmt(st, false); }

void exitstmt(const Statement& st) { leavestmt(st, true); }

// The next statement read is the answer: its words go to the variables.
void askstmt(const Statement& st) {
    if (nparams(st) < 2) {
        errormsg("Illegal number of parameters.");
        return;
    }
    setprompt(param(st, 0));
    interp.askvars.resize(static_cast<std::size_t>(nparams(st) - 1));
    for (int k = 1; k < nparams(st); ++k)
        interp.askvars[static_cast<std::size_t>(k - 1)].assign(varname(param(st, k)));
    interp.askcount = nparams(st) - 1;
    interp.askmode = true;
}

[[noreturn]] void abortstmt(const Statement&) { fatalmsg("Program aborted."); }

// Safe mode stays on for the rest of the run.
void safestmt(const Statement&) {
    execrecord.safemode = true;
    writemsg(infominimal, "Running in safe mode. File access restriced.");
}

void synchronizestmt(const Statement&) {}  // accepted; there are no other processes

// "quit" returns to the host at once, with nothing else done.
PassEnd quitstmt(EvalContext&, Statement& st) {
    if (nparams(st) == 0) return PassEnd::quit;
    errormsg("Illegal number of parameters.");
    return PassEnd::next;
}

// "go to label" is goto; any other "go" is no keyword.
PassEnd gostmt(EvalContext&, Statement& st) {
    if (nparams(st) == 0 || param(st, 0) != "to") return rundefinition(st);
    dropleadingwords(st, 1);
    st.words[0].text.assign("goto");
    gotostmt(st);
    return PassEnd::next;
}

// A one-line if whose condition holds runs the words after the condition as a statement.
PassEnd runif(EvalContext& ev, Statement& st) {
    return ifstmt(ev, st, false) ? PassEnd::dispatchagain : PassEnd::next;
}

// An "else if" whose block has taken no branch yet runs as an if statement.
PassEnd runelse(EvalContext& ev, Statement& st) {
    if (!elsestmt(st)) return PassEnd::next;
    return ifstmt(ev, st, true) ? PassEnd::dispatchagain : PassEnd::next;
}

// "end if" and "end do"; any other "end" is no keyword, and is dropped while statements are
// passed over.
PassEnd runend(EvalContext& ev, Statement& st) {
    if (nparams(st) == 1) {
        const auto what = trimright(param(st, 0));
        if (what == "if") {
            endifstmt();
            return PassEnd::next;
        }
        if (what == "do") {
            enddostmt(ev);
            return PassEnd::next;
        }
    }
    return passingover() ? PassEnd::next : rundefinition(st);
}

PassEnd runvariable(EvalContext& ev, Statement& st) {
    variablecmd(ev, commandword(st), params(st), nparams(st));
    return PassEnd::next;
}

PassEnd runprint(EvalContext& ev, Statement& st) {
    int n = nparams(st);
    printcmd(ev, commandword(st), params(st), n, st.scratch);
    return PassEnd::next;
}

// A plot file that "plot file" has opened is read at once.
PassEnd runplot(EvalContext& ev, Statement& st) {
    int n = nparams(st);
    plotcmd(ev, params(st), n);
    if (!errflag()) grfreader(ev);
    return PassEnd::next;
}

PassEnd runhelp(EvalContext&, Statement& st) {
    helpcmd(params(st), nparams(st), interp.helpdir);
    return PassEnd::next;
}

PassEnd runsystem(EvalContext&, Statement& st) {
    if (execrecord.safemode) fatalmsg("Illegal system call in restriced mode.");
    systemcmd(params(st), nparams(st));
    return PassEnd::next;
}

PassEnd runchdir(EvalContext&, Statement& st) {
    if (execrecord.safemode) fatalmsg("Illegal directory change in restriced mode.");
    chdircmd(params(st), nparams(st));
    return PassEnd::next;
}

// A statement whose handler takes the statement, and the context when it evaluates, and ends
// the pass.
template <void (*handler)(const Statement&)>
PassEnd thennext(EvalContext&, Statement& st) {
    handler(st);
    return PassEnd::next;
}
template <void (*handler)(EvalContext&, const Statement&)>
PassEnd thennext(EvalContext& ev, Statement& st) {
    handler(ev, st);
    return PassEnd::next;
}

// A built-in command that takes the parameters and their number, and the context when it
// evaluates.
template <void (*command)(std::span<const Word>, int)>
PassEnd withparams(EvalContext&, Statement& st) {
    command(params(st), nparams(st));
    return PassEnd::next;
}
template <void (*command)(EvalContext&, std::span<const Word>, int)>
PassEnd withparams(EvalContext& ev, Statement& st) {
    command(ev, params(st), nparams(st));
    return PassEnd::next;
}

// A built-in command that evaluates and takes the parameters, their number and the scratch room.
template <void (*command)(EvalContext&, std::span<const Word>, int, Scratch&)>
PassEnd withscratch(EvalContext& ev, Statement& st) {
    command(ev, params(st), nparams(st), st.scratch);
    return PassEnd::next;
}

constexpr Runs running = Runs::running;
constexpr Runs skipping = Runs::skipping;
constexpr Runs atstart = Runs::atstart;

// In ascending order of the names.
constexpr std::array<Keyword, 37> keywords = {{
    {"abort", running, thennext<abortstmt>},
    {"alias", running, withparams<aliascmd>},
    {"ask", running, thennext<askstmt>},
    {"break", running, thennext<breakstmt>},
    {"cd", running, runchdir},
    {"chdir", running, runchdir},
    {"command", running, thennext<commandcmd>},
    {"do", running, thennext<dostmt>},
    {"else", skipping, runelse},
    {"end", skipping, runend},
    {"error", running, runprint},
    {"eval", running, runvariable},
    {"exit", running, thennext<exitstmt>},
    {"external", running, runvariable},
    {"global", running, runvariable},
    {"go", running, gostmt},
    {"goto", running, thennext<gotostmt>},
    {"help", running, runhelp},
    {"if", running, runif},
    {"parameter", atstart, thennext<parameterstmt>},
    {"plot", running, runplot},
    {"print", running, runprint},
    {"quit", running, quitstmt},
    {"readline", running, withscratch<readlinecmd>},
    {"remove", running, withparams<removecmd>},
    {"return", running, thennext<returnstmt>},
    {"safe", running, thennext<safestmt>},
    {"set", running, runvariable},
    {"show", running, runvariable},
    {"sleep", running, withparams<sleepcmd>},
    {"subroutine", running, thennext<commandcmd>},
    {"synchronize", running, thennext<synchronizestmt>},
    {"syntax", running, withscratch<syntaxcmd>},
    {"system", running, runsystem},
    {"type", running, withparams<typecmd>},
    {"unset", running, runvariable},
    {"var", atstart, thennext<varstmt>},
}};
static_assert(std::is_sorted(keywords.begin(), keywords.end(),
                             [](const Keyword& a, const Keyword& b) { return a.name < b.name; }),
              "the keywords of one first character stand together");

// For each first character, the keywords that begin with it: keywords[first[c]] up to
// keywords[first[c + 1]].
constexpr auto firstindex = [] {
    std::array<std::uint8_t, 257> first{};
    std::size_t k = 0;
    for (std::size_t c = 0; c <= 256; ++c) {
        while (k < keywords.size() && static_cast<unsigned char>(keywords[k].name[0]) < c) ++k;
        first[c] = static_cast<std::uint8_t>(k);
    }
    return first;
}();

// The keyword of that name; none for any other word.
const Keyword* findkeyword(std::string_view word) {
    word = trimright(word);
    if (word.empty()) return nullptr;
    const auto c = static_cast<unsigned char>(word[0]);
    for (std::size_t k = firstindex[c]; k < firstindex[c + 1u]; ++k)
        if (keywords[k].name == word) return &keywords[k];
    return nullptr;
}

}  // namespace

void askanswer(EvalContext& ev, const Statement& st) {
    const int nwords = st.nwords;
    if (nwords > interp.askcount) {
        errormsg("Too many parameters. Try again.");
        return;
    }
    if (nwords >= 1 && !trimright(commandword(st)).empty())
        setvar(ev, interp.askvars[0], commandword(st), setanylevel);
    for (int k = 1; k < nwords; ++k)
        setvar(ev, interp.askvars[static_cast<std::size_t>(k)], param(st, k - 1), setanylevel);
    interp.askmode = false;
    interp.askvars.clear();
    interp.askcount = 0;
}

PassEnd dispatch(EvalContext& ev, Statement& st) {
    const Keyword* keyword = findkeyword(commandword(st));
    const Runs runs = keyword ? keyword->runs : Runs::running;
    if (runs != Runs::atstart) interp.atstart = false;
    if (runs == Runs::running && passingover()) return PassEnd::next;
    return keyword ? keyword->run(ev, st) : rundefinition(st);
}
