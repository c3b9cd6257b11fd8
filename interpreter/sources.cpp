#include "interpreter/sources.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/levels.h"
#include "interpreter/state.h"
#include "language/specialvars.h"

std::istream* stmtin = &std::cin;

namespace {

// The prompt is written unless this process is a worker of a parallel loop that is not active.
void writeprompt() {
    if (execrecord.worker != 0 && (trimright(settings.prompt).empty() || execrecord.parlevel == 0))
        return;
    *screenout << trimright(settings.prompt) << ' ';
    screenout->flush();
}

}  // namespace

bool placeline(Statement& st, std::size_t at) {
    auto line = trimright(st.line);
    if (at + line.size() >= static_cast<std::size_t>(linelen)) {
        errormsg("Command line too long.");
        return false;
    }
    st.text.resize(at, ' ');
    st.text.append(line);
    return true;
}

namespace {

// The lines of a macro level have run out: what the level left open is an error; then the level
// is left.
bool endlevel(Statement& st) {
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
    st.text.clear();
    return true;
}

}  // namespace

void queueline(std::string_view statement) {
    auto& queue = interp.hostqueue;
    const int n = static_cast<int>(queue.size());
    resizelines(queue, n + 1, 0);
    queue[static_cast<std::size_t>(n)].assign(statement.substr(0, linelen + 1));
}

void readtopline(std::string& line) {
    auto& queue = interp.hostqueue;
    if (!queue.empty()) {
        line.swap(queue.front());
        std::rotate(queue.begin(), queue.begin() + 1, queue.end());
        resizelines(queue, static_cast<int>(queue.size()) - 1, 0);
        return;
    }
    writeprompt();
    // One character beyond the line length is kept, so that placeline finds a longer line too
    // long; the rest is read in pieces and dropped.
    bool dropped = false;
    if (!readboundedline(*stmtin, line, linelen + 1, dropped))
        fatalmsg("Cannot read line from standard input.");
}

bool readpart(Statement& st, std::size_t at) {
    st.macroline = -1;
    const int d = execrecord.depth;
    auto& pending = interp.pending[d];
    if (!trimright(pending).empty()) {
        st.text.swap(pending);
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
            st.text.assign(interp.initmacro);
            return true;
        }
        readtopline(st.line);
        if (!placeline(st, at)) return false;
        if (interp.askmode) applysetting("prompt");
        return true;
    }
    const int taken = ++interp.linecounter[d];
    const int first = interp.lastline[d - 1];
    if (taken > interp.lastline[d] - first) return endlevel(st);
    interp.recoverydepth = 0;
    interp.aliasgen = 0;
    const int k = first + taken - 1;
    if (at == 0) {  // preparestatement places the line when it has no prepared form of it
        st.macroline = k;
        return true;
    }
    st.line.assign(interp.macrolines[static_cast<std::size_t>(k)]);
    return placeline(st, at);
}
