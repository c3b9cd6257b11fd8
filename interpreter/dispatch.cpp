// The keyword dispatch and the statements the executor runs in line: parameter, var, goto,
// quit, abort, safe, return, exit, ask and synchronize; the answer of an ask; the calls of
// user-defined commands and subroutines. The built-in commands run in handlers of their own;
// system and chdir are refused here in safe mode.

#include "interpreter/dispatch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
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

enum class Keyword {
    none,  // not a keyword or built-in command: a definition or a word for the host
    parameter,
    var,
    go,
    quit,
    abort,
    safe,
    gotostmt,
    returnstmt,
    exitstmt,
    ask,
    variable,  // the variable commands of the language layer
    alias,
    print,  // print and error
    plot,
    synchronize,
    ifstmt,
    elsestmt,
    end,  // end if, end do
    dostmt,
    breakstmt,
    command,  // command and subroutine
    syntax,
    help,
    type,
    readline,
    remove,
    system,
    sleep,
    chdir,  // chdir and cd
};

struct KeywordName {
    std::string_view name;
    Keyword keyword;
};

// In ascending order of the names.
constexpr std::array<KeywordName, 37> keywords = {{
    {"abort", Keyword::abort},
    {"alias", Keyword::alias},
    {"ask", Keyword::ask},
    {"break", Keyword::breakstmt},
    {"cd", Keyword::chdir},
    {"chdir", Keyword::chdir},
    {"command", Keyword::command},
    {"do", Keyword::dostmt},
    {"else", Keyword::elsestmt},
    {"end", Keyword::end},
    {"error", Keyword::print},
    {"eval", Keyword::variable},
    {"exit", Keyword::exitstmt},
    {"external", Keyword::variable},
    {"global", Keyword::variable},
    {"go", Keyword::go},
    {"goto", Keyword::gotostmt},
    {"help", Keyword::help},
    {"if", Keyword::ifstmt},
    {"parameter", Keyword::parameter},
    {"plot", Keyword::plot},
    {"print", Keyword::print},
    {"quit", Keyword::quit},
    {"readline", Keyword::readline},
    {"remove", Keyword::remove},
    {"return", Keyword::returnstmt},
    {"safe", Keyword::safe},
    {"set", Keyword::variable},
    {"show", Keyword::variable},
    {"sleep", Keyword::sleep},
    {"subroutine", Keyword::command},
    {"synchronize", Keyword::synchronize},
    {"syntax", Keyword::syntax},
    {"system", Keyword::system},
    {"type", Keyword::type},
    {"unset", Keyword::variable},
    {"var", Keyword::var},
}};
static_assert(std::is_sorted(keywords.begin(), keywords.end(),
                             [](const KeywordName& a, const KeywordName& b) {
                                 return a.name < b.name;
                             }),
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

Keyword findkeyword(std::string_view word) {
    word = trimright(word);
    if (word.empty()) return Keyword::none;
    const auto c = static_cast<unsigned char>(word[0]);
    for (std::size_t k = firstindex[c]; k < firstindex[c + 1u]; ++k)
        if (keywords[k].name == word) return keywords[k].keyword;
    return Keyword::none;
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

// Drops the first parameter ("to" of "go to").
void dropfirstparam(Statement& st) {
    std::rotate(st.words.begin() + 1, st.words.begin() + 2, st.words.begin() + st.nwords);
    --st.nwords;
}

}  // namespace

void askanswer(const Statement& st) {
    const int nwords = st.nwords;
    if (nwords > interp.askcount) {
        errormsg("Too many parameters. Try again.");
        return;
    }
    if (nwords >= 1 && !trimright(commandword(st)).empty())
        setvar(interp.eval, interp.askvars[0], commandword(st), setanylevel);
    for (int k = 1; k < nwords; ++k)
        setvar(interp.eval, interp.askvars[static_cast<std::size_t>(k)], param(st, k - 1),
               setanylevel);
    interp.askmode = false;
    interp.askvars.clear();
    interp.askcount = 0;
}

PassEnd dispatch(Statement& st) {
    Keyword keyword = findkeyword(commandword(st));
    if (keyword == Keyword::parameter) {
        parameterstmt(st);
        return PassEnd::next;
    }
    if (keyword == Keyword::var) {
        varstmt(st);
        return PassEnd::next;
    }
    interp.atstart = false;
    if (keyword == Keyword::end && nparams(st) == 1) {
        const auto what = trimright(param(st, 0));
        if (what == "if") {
            endifstmt();
            return PassEnd::next;
        }
        if (what == "do") {
            enddostmt();
            return PassEnd::next;
        }
    }
    bool elseif = false;
    if (keyword == Keyword::elsestmt) {
        if (!elsestmt(st)) return PassEnd::next;
        keyword = Keyword::ifstmt;
        elseif = true;
    } else if (interp.ifskip > 0 || interp.breakskip > 0) {
        return PassEnd::next;
    }
    if (keyword == Keyword::go && nparams(st) >= 1 && param(st, 0) == "to") {
        st.words[0].text.assign("goto");
        dropfirstparam(st);
        keyword = Keyword::gotostmt;
    }
    switch (keyword) {
        case Keyword::quit:
            if (nparams(st) == 0) return PassEnd::quit;
            errormsg("Illegal number of parameters.");
            break;
        case Keyword::abort:
            fatalmsg("Program aborted.");
        case Keyword::safe:
            execrecord.safemode = true;
            writemsg(infominimal, "Running in safe mode. File access restriced.");
            break;
        case Keyword::ifstmt:
            if (ifstmt(st, elseif)) return PassEnd::dispatchagain;
            break;
        case Keyword::dostmt:
            dostmt(st);
            break;
        case Keyword::gotostmt:
            gotostmt(st);
            break;
        case Keyword::breakstmt:
            breakstmt(st);
            break;
        case Keyword::returnstmt:
        case Keyword::exitstmt:
            leavestmt(st, keyword == Keyword::exitstmt);
            break;
        case Keyword::ask:
            askstmt(st);
            break;
        case Keyword::variable:
            variablecmd(interp.eval, commandword(st), params(st), nparams(st));
            break;
        case Keyword::command:
            commandcmd(st);
            break;
        case Keyword::alias:
            aliascmd(params(st), nparams(st));
            break;
        case Keyword::print: {
            int n = nparams(st);
            printcmd(commandword(st), params(st), n);
            break;
        }
        case Keyword::plot: {
            int n = nparams(st);
            plotcmd(interp.eval, params(st), n);
            if (!errflag()) grfreader(interp.eval);
            break;
        }
        case Keyword::synchronize:
            break;
        case Keyword::syntax:
            syntaxcmd(params(st), nparams(st));
            break;
        case Keyword::help:
            helpcmd(params(st), nparams(st), interp.helpdir);
            break;
        case Keyword::type:
            typecmd(params(st), nparams(st));
            break;
        case Keyword::readline:
            readlinecmd(params(st), nparams(st));
            break;
        case Keyword::remove:
            removecmd(params(st), nparams(st));
            break;
        case Keyword::system:
            if (execrecord.safemode) fatalmsg("Illegal system call in restriced mode.");
            systemcmd(params(st), nparams(st));
            break;
        case Keyword::sleep:
            sleepcmd(params(st), nparams(st));
            break;
        case Keyword::chdir:
            if (execrecord.safemode) fatalmsg("Illegal directory change in restriced mode.");
            chdircmd(params(st), nparams(st));
            break;
        case Keyword::none:
        case Keyword::go:
        case Keyword::end:
        case Keyword::elsestmt:
        case Keyword::parameter:
        case Keyword::var:
            if (const int k = finddef(commandword(st)); k > 0) {
                calldef(st, k);
                break;
            }
            return PassEnd::handback;
    }
    return PassEnd::next;
}
