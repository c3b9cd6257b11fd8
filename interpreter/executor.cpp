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
#include "interpreter/echo.h"
#include "interpreter/road.h"
#include "language/params.h"
#include "language/randoms.h"
#include "language/results.h"
#include "language/variables.h"
#include "language/varstore.h"
#include "plotting/plotstate.h"

namespace {

constexpr std::size_t macroextlen = 32;
constexpr std::size_t libdirlen = 200;

void buildidentchar() {
    auto& ident = execstate.identchar;
    ident.fill(false);
    for (int c = '0'; c <= '9'; ++c) ident[static_cast<std::size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) ident[static_cast<std::size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) ident[static_cast<std::size_t>(c)] = true;
    ident['_'] = true;
}

void initialise(const HostSetup& setup) {
    execstate.firstcall = false;
    execstate.cpustart = cpusecs();
    wallsecs();
    execstate.safemode = false;
    auto libdir = setup.libdir.substr(0, libdirlen);
    execstate.safedir.assign(libdir.substr(std::min(libdir.find_first_not_of(' '), libdir.size())));
    msgstate.error = false;

    execstate.maxpar = setup.maxpar;
    const auto npar = static_cast<std::size_t>(setup.maxpar);
    execstate.parlen.assign(npar, 0);
    hostpars.resize(npar);
    execstate.wordspans.assign(npar + 1, WordSpan{});
    execstate.depth = topdepth;
    execstate.parlevel = 0;

    deftable.count = 0;
    resizeint(deftable.starts, 1, 0);
    deftable.starts[0] = 1;
    varstore.count = 0;
    growvars(1, vargrowth);
    aliastable.count = 0;
    growaliases(1, aliasgrowth);

    settings.echo = 0;
    settings.timing = double(1.0e20f);
    settings.digits = 6;
    settings.prompt.clear();

    msgstate.screenlevel = msgstate.protolevel = 3;
    msgstate.savedscreen = msgstate.savedproto = 3;
    msgstate.outunit = 0;
    execstate.unitdepth[topdepth] = 0;
    for (int u = firstredirunit; u <= lastredirunit; ++u) redirect.unitname[u].clear();
    writemsg(flushlevel, " ");
    setparprefix("");

    execstate.escape = '\\';
    execstate.macroext.assign(trimright(setup.macroext.substr(0, macroextlen)));

    execstate.initpending = false;
    execstate.initmacro.assign(trimright(setup.initmacro));
    if (!execstate.initmacro.empty()) {
        std::error_code ec;
        std::string file = execstate.initmacro + execstate.macroext;
        if (std::filesystem::exists(file, ec))
            execstate.initpending = true;
        else
            warnmsg("Initialization macro not found.");
    }
    execstate.linecounter[topdepth] = 0;
    execstate.lastline[topdepth] = 0;
    buildidentchar();
    execstate.pending[topdepth].clear();
    execstate.blockcomment = false;
    execstate.irank = execstate.worker = execstate.workerpid = 0;
    plotout.noplotfile = true;
}

// The CPU and wall-clock times of the host's last command, when the CPU time exceeds the
// threshold of the variable timing.
void timingline() {
    const double now = cpusecs();
    if (now - execstate.cpumark <= settings.timing) return;
    std::string text = "(Times: CPU ";
    text += pushfix(now - execstate.cpumark, 0, 1);
    text += " s, total CPU ";
    text += pushfix(now - execstate.cpustart, 0, 1);
    text += " s, wallclock ";
    text += pushint(wallsecs());
    text += " s)";
    writemsg(2, text);
}

// The host did not know the word it was given. With hostunknown the word is reported as an
// illegal command and the statement loop goes on; with hostask the host decides itself (false).
// This is where a macro file of that name would be looked for first.
bool hostword() {
    if (hostmode == hostask) return false;
    hostmode = hostran;
    std::string text = "Illegal command ";
    text += pushqstr(std::string_view(hostline).substr(
        0, static_cast<std::size_t>(std::max(execstate.wordlen, 0))));
    text += '.';
    errormsg(text);
    return true;
}

// What the host needs after a command word: a clean error flag, an empty results table and
// flushing on.
void endcall() {
    msgstate.error = false;
    writemsg(flushlevel, " ");
    execstate.cpumark = cpusecs();
}

void handback() {
    if (execstate.echoback) echostmt();
    execstate.echoback = false;
    clearresults();
    endcall();
}

// The statement the variable erract holds runs after an error inside a macro; "exit" when there
// is none, or when that statement itself failed. False when the pass reads its statement.
bool recover() {
    const int d = execstate.depth;
    if (!msgstate.error || d <= topdepth) return false;
    execstate.askmode = false;
    msgstate.error = false;
    execstate.recording = false;
    execstate.pending[d].clear();
    execstate.aliasgen = 0;
    auto& st = execstate.statement;
    if (execstate.recoverydepth == d) {
        st.assign("exit");
    } else {
        execstate.recoverydepth = d;
        const int k = findname("erract", varstore.names, varstore.count);
        st.assign(k > 0 ? std::string_view(varstore.values[static_cast<std::size_t>(k - 1)])
                        : std::string_view("exit"));
    }
    return trimright(st) != "NULL";
}

PassEnd pass() {
    execstate.statement.clear();
    // Arguments pushed for a message that the last statement never wrote must not pile up.
    printargs.count = 0;
    msgstate.screenlevel = msgstate.savedscreen;
    msgstate.protolevel = msgstate.savedproto;
    const int inforce = std::abs(execstate.unitdepth[execstate.depth]);
    if (msgstate.outunit > 0 && redirect.once && msgstate.outunit != inforce) {
        closeunit(msgstate.outunit);
        redirect.unitname[static_cast<std::size_t>(msgstate.outunit)].clear();
        redirect.once = false;
    }
    msgstate.outunit = inforce;
    if (recover()) return preparestatement();
    msgstate.error = false;
    if (execstate.askmode) {
        auto prompt = trimright(settings.prompt);
        if (prompt.size() > 1 && prompt.back() == execstate.escape) {
            writemsg(2, pushstr(prompt.substr(0, prompt.size() - 1)));
            settings.prompt.clear();
        }
    }
    if (!readpart(0)) return PassEnd::next;
    return preparestatement();
}

}  // namespace

void executor(const HostSetup& setup) {
    if (hostmode < hostunknown) {
        execstate.askmode = false;
        execstate.recording = false;
    }
    execstate.helpdir.assign(setup.helpdir);
    if (execstate.firstcall) {
        initialise(setup);
        return;
    }
    if (hostmode < hostunknown) {
        if (setup.maxpar != execstate.maxpar) fatalmsg("Maximal number of parameters changed.");
        timingline();
    } else if (!hostword()) {
        endcall();
        return;
    }
    for (;;) {
        switch (pass()) {
            case PassEnd::handback:
                handback();
                return;
            case PassEnd::quit:
                hostline.assign("quit");
                hostnpar = 0;
                return;
            default:
                break;
        }
    }
}
