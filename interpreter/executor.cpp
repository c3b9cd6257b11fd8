// The executor's entry: the first call, the later calls, the statement loop with its error
// recovery and the hand-back of a command word to the host.

#include "interpreter/executor.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/redirect.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/aliases.h"
#include "interpreter/definitions.h"
#include "interpreter/echo.h"
#include "interpreter/macrofiles.h"
#include "interpreter/prepare.h"
#include "interpreter/sources.h"
#include "interpreter/state.h"
#include "language/builtins.h"
#include "language/params.h"
#include "language/randoms.h"
#include "language/results.h"
#include "language/specialvars.h"
#include "language/varstore.h"

namespace {

constexpr std::size_t macroextlen = 32;
constexpr std::size_t libdirlen = 200;

void initialise(const HostSetup& setup) {
    interp.firstcall = false;
    interp.cpustart = cpusecs();
    wallsecs();
    execrecord.safemode = false;
    execrecord.safedir.assign(trimleft(setup.libdir.substr(0, libdirlen)));

    interp.maxpar = setup.maxpar;
    execrecord.depth = topdepth;
    execrecord.parlevel = 0;

    startvariables();
    growaliases(1, aliasgrowth);
    startsettings();
    startmessages();
    setparprefix("");
    setdeffinder(finddef);

    interp.escape = '\\';
    execrecord.macroext.assign(trimright(setup.macroext.substr(0, macroextlen)));

    interp.initpending = false;
    interp.initmacro.assign(trimright(setup.initmacro));
    if (!interp.initmacro.empty()) {
        std::error_code ec;
        std::string file = interp.initmacro + execrecord.macroext;
        if (std::filesystem::exists(file, ec))
            interp.initpending = true;
        else
            warnmsg("Initialization macro not found.");
    }
    interp.linecounter[topdepth] = 0;
    interp.lastline[topdepth] = 0;
    interp.pending[topdepth].clear();
    interp.blockcomment = false;
    execrecord.irank = execrecord.worker = execrecord.workerpid = 0;
}

// The CPU and wall-clock times of the host's last command, when the CPU time exceeds the
// threshold of the variable timing.
void timingline() {
    const double now = cpusecs();
    if (now - interp.cpumark <= settings.timing) return;
    std::string text = "(Times: CPU ";
    text += pushfix(now - interp.cpumark, 0, 1);
    text += " s, total CPU ";
    text += pushfix(now - interp.cpustart, 0, 1);
    text += " s, wallclock ";
    text += pushint(wallsecs());
    text += " s)";
    writemsg(infominimal, text);
}

// The host did not know the word it was given: a macro file of that name runs as a new level.
// Without one, hostunknown reports the word as an illegal command and the statement loop goes
// on; hostask leaves the word to the host (false).
bool hostword(HostCall& call) {
    const bool ask = call.mode == hostask;
    if (!ask) call.mode = hostran;
    const auto word = commandword(call.statement);
    std::string macrofile;
    if (findmacrofile(word, macrofile)) {
        call.mode = hostran;
        runmacrofile(macrofile, params(call.statement));
        return true;
    }
    if (ask) return false;
    std::string text = "Illegal command ";
    text += pushqstr(word);
    text += '.';
    errormsg(text);
    return true;
}

// What the host needs after a command word: a clean error flag, an empty results table and
// flushing on.
void endcall() {
    clearerrflag();
    writemsg(flushlevel, " ");
    interp.cpumark = cpusecs();
}

void handtohost(const Statement& st) {
    if (interp.echoback) echostmt(st);
    interp.echoback = false;
    clearresults();
    endcall();
}

// The statement the variable erract holds runs after an error inside a macro; "exit" when there
// is none, or when that statement itself failed. False when the pass reads its statement.
bool recover(Statement& statement) {
    const int d = execrecord.depth;
    if (!errflag() || d <= topdepth) return false;
    interp.askmode = false;
    clearerrflag();
    interp.recording = false;
    interp.pending[d].clear();
    interp.aliasgen = 0;
    auto& st = statement.text;
    if (interp.recoverydepth == d) {
        st.assign("exit");
    } else {
        interp.recoverydepth = d;
        const int k = findvar("erract");
        st.assign(k > 0 ? std::string_view(varstore.values[static_cast<std::size_t>(k - 1)])
                        : std::string_view("exit"));
    }
    return trimright(st) != "NULL";
}

PassEnd pass(EvalContext& ev, Statement& st) {
    st.text.clear();
    beginstatement();
    if (recover(st)) return preparestatement(ev, st);
    clearerrflag();
    if (interp.askmode) {
        auto prompt = trimright(settings.prompt);
        if (prompt.size() > 1 && prompt.back() == interp.escape) {
            writemsg(infominimal, pushstr(prompt.substr(0, prompt.size() - 1)));
            setprompt("");
        }
    }
    if (!readpart(st, 0)) return PassEnd::next;
    return preparestatement(ev, st);
}

}  // namespace

void executor(const HostSetup& setup, HostCall& call) {
    if (call.mode < hostunknown) {
        interp.askmode = false;
        interp.recording = false;
    }
    interp.helpdir.assign(setup.helpdir);
    Statement& st = call.statement;
    // Room for the words of the longest statement, made once for the host's record.
    const auto limit = static_cast<std::size_t>(interp.firstcall ? setup.maxpar : interp.maxpar);
    if (st.words.size() <= limit) st.words.resize(limit + 1);
    if (interp.firstcall) {
        initialise(setup);
        return;
    }
    if (call.mode < hostunknown) {
        if (setup.maxpar != interp.maxpar) fatalmsg("Maximal number of parameters changed.");
        timingline();
    } else if (!hostword(call)) {
        endcall();
        return;
    }
    for (;;) {
        switch (pass(interp.eval, st)) {
            case PassEnd::handback:
                handtohost(st);
                return;
            case PassEnd::quit:
                st.words[0].text.assign("quit");
                st.nwords = 1;
                return;
            default:
                break;
        }
    }
}
