#include "interpreter/sources.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/arrays.h"
#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/levels.h"
#include "interpreter/road.h"
#include "language/variables.h"

namespace {

// The prompt is written unless this process is a worker of a parallel loop that is not active.
void writeprompt() {
    if (execstate.worker != 0 && (trimright(settings.prompt).empty() || execstate.parlevel == 0))
        return;
    *screenout << trimright(settings.prompt) << ' ';
    screenout->flush();
}

// Puts execstate.workline, without trailing blanks, into the statement from position at.
bool placeline(std::size_t at) {
    auto line = trimright(execstate.workline);
    if (at + line.size() >= static_cast<std::size_t>(linelen)) {
        errormsg("Command line too long.");
        return false;
    }
    execstate.statement.resize(at, ' ');
    execstate.statement.append(line);
    return true;
}

// The lines of a macro level have run out: what the level left open is an error; then the level
// is left.
bool endlevel() {
    const int d = execstate.depth;
    if (execstate.recording) {
        execstate.recording = false;
        errormsg("Missing \"end\".");
    } else if (execstate.iflevel != execstate.entryiflevel[d] || execstate.ifskip >= 1) {
        errormsg("Missing \"end if\".");
    } else if (execstate.looplevel != execstate.entrylooplevel[d] || execstate.breakskip >= 1) {
        errormsg("Missing \"end do\".");
    } else if (execstate.gotoactive) {
        std::string text = "Missing label ";
        text += pushqstr(execstate.gotolabel);
        text += '.';
        errormsg(text);
    }
    execstate.blockcomment = false;
    leavemacro();
    if (msgstate.error) return false;
    execstate.statement.clear();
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
        execstate.workline.swap(hostqueue.front());
        std::rotate(hostqueue.begin(), hostqueue.begin() + 1, hostqueue.end());
        resizelines(hostqueue, static_cast<int>(hostqueue.size()) - 1, 0);
        return;
    }
    writeprompt();
    if (!std::getline(*stmtin, execstate.workline))
        fatalmsg("Cannot read line from standard input.");
    if (execstate.workline.size() > static_cast<std::size_t>(linelen))
        execstate.workline.resize(linelen + 1);
}

bool readpart(std::size_t at) {
    const int d = execstate.depth;
    auto& pending = execstate.pending[d];
    if (!trimright(pending).empty()) {
        execstate.statement.swap(pending);
        pending.clear();
        execstate.aliasgen = execstate.pendinggen[d];
        return true;
    }
    if (d <= topdepth || execstate.askmode) {
        execstate.atstart = false;
        execstate.recoverydepth = 0;
        execstate.aliasgen = 0;
        if (execstate.initpending) {
            execstate.initpending = false;
            execstate.statement.assign(execstate.initmacro);
            return true;
        }
        nextline();
        if (!placeline(at)) return false;
        if (execstate.askmode) applysetting("prompt");
        return true;
    }
    const int taken = ++execstate.linecounter[d];
    const int first = execstate.lastline[d - 1];
    if (taken > execstate.lastline[d] - first) return endlevel();
    execstate.recoverydepth = 0;
    execstate.aliasgen = 0;
    execstate.workline.assign(execstate.macrolines[static_cast<std::size_t>(first + taken - 1)]);
    return placeline(at);
}
