#include "interpreter/ifblocks.h"

#include <string>

#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/state.h"
#include "language/evaluator.h"

namespace {

// Blocks of the running macro level; blocks of the levels that called it are out of reach.
bool blockopen() { return interp.iflevel > interp.entryiflevel[execrecord.depth]; }

char& branchtaken(int level) {
    resizelog(interp.ifstack, level + 1, 1);
    return interp.ifstack[static_cast<std::size_t>(level)];
}

// Makes the words after the condition, which closed at character j of parameter k (from 0),
// the statement: a rest of that parameter after the ")" counts as a word of its own. False, with
// the error, when nothing follows the condition.
bool statementafter(Statement& st, int k, std::size_t j) {
    Word& word = st.words[static_cast<std::size_t>(k + 1)];
    const auto taken = j + 1;
    if (taken < word.text.size()) {
        word.text.erase(0, taken);
        word.span.start += static_cast<int>(taken);
        word.span.len -= static_cast<int>(taken);
        dropleadingwords(st, k + 1);
        return true;
    }
    if (k + 1 == nparams(st)) {
        errormsg("Illegal number of parameters.");
        return false;
    }
    dropleadingwords(st, k + 2);
    return true;
}

// Collects the condition into the statement's scratch text from the parameters, joined without
// blanks: from the first "(" to the ")" that closes it, outside single quotes. Then the words
// after it become the statement. False after an error.
bool takecondition(Statement& st) {
    std::string& condition = st.scratch.text;
    condition.clear();
    bool quoted = false;
    int open = 0;
    for (int k = 0; k < nparams(st); ++k) {
        auto word = param(st, k);
        for (std::size_t j = 0; j < word.size(); ++j) {
            const char c = word[j];
            condition += c;
            if (c == '\'') quoted = !quoted;
            if (quoted || (c != '(' && c != ')')) continue;
            open += c == '(' ? 1 : -1;
            if (open > 0) continue;
            condition.erase(0, 1);
            condition.pop_back();
            return statementafter(st, k, j);
        }
    }
    errormsg("Missing \")\"");
    return false;
}

}  // namespace

bool ifstmt(EvalContext& ev, Statement& st, bool elseif) {
    const std::string& condition = st.scratch.text;  // as takecondition collects it
    if (nparams(st) == 0) {
        errormsg("Illegal number of parameters.");
        return false;
    }
    if (!param(st, 0).starts_with('(')) {
        errormsg("Missing \"(\" after \"if\".");
        return false;
    }
    if (!takecondition(st)) return false;
    int status = 0;
    const bool holds = evalint(ev, condition, status) != 0;
    if (status != 0) {
        std::string text = "Illegal logical expression ";
        text += pushqstr(condition);
        text += '.';
        errormsg(text);
        return false;
    }
    if (trimright(commandword(st)) != "then") return holds;
    if (nparams(st) > 0) {
        errormsg("Illegal use of \"then\".");
        return false;
    }
    const int level = ++interp.iflevel;
    if (!holds) interp.ifskip = 1;
    char& taken = branchtaken(level);
    taken = (elseif && taken) || holds;
    return false;
}

bool elsestmt(Statement& st) {
    if (!blockopen()) {
        errormsg("\"else\" out of place.");
        return false;
    }
    if (nparams(st) == 0) {
        if (interp.ifskip < 2) interp.ifskip = 1 - interp.ifskip;
        return false;
    }
    if (trimright(param(st, 0)) != "if") {
        std::string text = "Illegal parameter ";
        text += pushqstr(param(st, 0));
        text += '.';
        errormsg(text);
        return false;
    }
    if (interp.ifskip == 0) {
        interp.ifskip = 1;
        return false;
    }
    --interp.iflevel;
    interp.ifskip = 0;
    dropleadingwords(st, 1);
    return true;
}

void endifstmt() {
    if (!blockopen()) {
        errormsg("\"end if\" out of place.");
        return;
    }
    if (interp.ifskip > 0) --interp.ifskip;
    if (interp.ifskip == 0) --interp.iflevel;
}

bool passoverbranch(std::string_view text) {
    if (opensblock(text)) {
        ++interp.ifskip;
        return true;
    }
    const bool isend = beginsword(text, "end");
    if (!isend && !beginsword(text, "else")) return true;
    if (!isend && branchtaken(interp.iflevel)) return true;
    if (isend && text.ends_with("do")) return true;
    if (interp.ifskip >= 2) {
        if (isend && text.ends_with("if")) --interp.ifskip;
        return true;
    }
    return false;
}

void openpassedblock() { branchtaken(++interp.iflevel) = 1; }
