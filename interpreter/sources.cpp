#include "interpreter/sources.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/levels.h"
#include "interpreter/road.h"
#include "interpreter/state.h"
#include "language/variables.h"

namespace {

// The prompt is written unless this process is a worker of a parallel loop that is not active.
void writeprompt() {
    if (execrecord.worker != 0 && (trimright(settings.prompt).empty() || execrecord.parlevel == 0))
        return;
    *screenout << trimright(settings.prompt) << ' ';
    screenout->flush();
}

// Puts interp.workline, without trailing blanks, into the statement from position at.
bool placeline(std::size_t at) {
    auto line = trimright(interp.workline);
    if (at + line.size() >= static_cast<std::size_t>(linelen)) {
        errormsg("Command line too long.");
        return false;
    }
    interp.statement.resize(at, ' ');
    interp.statement.append(line);
    return true;
}

// The lines of a macro level have run out: what the level left open is an error; then the level
// is left.
bool endlevel() {
    const int d = execrecord.depth;
    if (interp.recording) {
        interp.recording = false;
        errormsg("Missing \"end\".");
    } else if (interp.iflevel != interp.entryiflevel[d] || interp.ifskip >= 1) {
        errormsg("Missing \"end if\".");
    } else if (interp.looplevel != interp.entrylooplevel[d] || interp.breakskip >= 1) {
        errormsg("Missing \"end do\".");
    } else if (interp.gotoactive) {
        std::string text = "Missing label ";
        text += pushqstr(interp.gotolabel);
        text += '.';
        errormsg(text);
    }
    interp.blockcomment = false;
    leavemacro();
    if (msgstate.error) return false;
    interp.statement.clear();
    return true;
}

}  // namespace

void queueline(std::string_view statement) {
    const int n = static_cast<int>(hostqueue.size());
    resizelines(hostqueue, n + 1, 0);
    hostqueue[static_cast<std::size_t>(n)].assign(statement.substr(0, linelen + 1));
}

void nextline() {
    if (!hostqueue.empty()) {
        interp.workline.swap(hostqueue.front());
        std::rotate(hostqueue.begin(), hostqueue.begin() + 1, hostqueue.end());
        resizelines(hostqueue, static_cast<int>(hostqueue.size()) - 1, 0);
        return;
    }
    writeprompt();
    if (!std::getline(*stmtin, interp.workline)) fatalmsg("Cannot read line from standard input.");
    if (interp.workline.size() > static_cast<std::size_t>(linelen))
        interp.workline.resize(linelen + 1);
}

bool readpart(std::size_t at) {
    const int d = execrecord.depth;
    auto& pending = interp.pending[d];
    if (!trimright(pending).empty()) {
        interp.statement.swap(pending);
        pending.clear();
        interp.aliasgen = interp.pendinggen[d];
        return true;
    }
    if (d <= topdepth || interp.askmode) {
        interp.atstart = false;
        interp.recoverydepth = 0;
        interp.aliasgen = 0;
        if (interp.initpending) {
            interp.initpending = false;
            interp.statement.assign(interp.initmacro);
            return true;
        }
        nextline();
        if (!placeline(at)) return false;
        if (interp.askmode) applysetting("prompt");
        return true;
    }
    const int taken = ++interp.linecounter[d];
    const int first = interp.lastline[d - 1];
    if (taken > interp.lastline[d] - first) return endlevel();
    interp.recoverydepth = 0;
    interp.aliasgen = 0;
    interp.workline.assign(interp.macrolines[static_cast<std::size_t>(first + taken - 1)]);
    return placeline(at);
}
