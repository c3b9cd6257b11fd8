// Line preparation: continuation, comments and block comments, labels, the goto search, the
// history of the top level, quoting with the escape character and the split at ";".

#include "interpreter/prepare.h"

#include <algorithm>
#include <string>

#include "foundation/messages.h"
#include "foundation/textutil.h"
#include "interpreter/definitions.h"
#include "interpreter/history.h"
#include "interpreter/ifblocks.h"
#include "interpreter/loops.h"
#include "interpreter/sources.h"
#include "interpreter/state.h"
#include "interpreter/words.h"
#include "language/params.h"
#include "language/specialvars.h"

namespace {

constexpr std::size_t labellen = 32;

void droptrailing(std::string& text) { text.resize(trimright(text).size()); }

// A statement "exec ..." (the word exec alone too) is a comment.
bool execcomment(std::string_view text) {
    text = trimleft(text);
    return text == "exec" || text.starts_with("exec ");
}

// Blanks the statement from its first unescaped "#" on and turns control characters before it
// into blanks; then takes leading and trailing blanks off.
void stripcomment(std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '#' && (i == 0 || text[i - 1] != interp.escape)) {
            text.resize(i);
            break;
        }
        if (c < ' ') text[i] = ' ';
    }
    droptrailing(text);
    eraseleading(text);
}

// The statements a goto passes over on its way to the label still open and close blocks, so
// that the if and loop levels are right when the label is found. Blocks opened before the
// level was entered are out of reach. False when a loop is nested too deep.
bool countnesting(std::string_view text) {
    const int d = execrecord.depth;
    if (opensblock(text)) {
        openpassedblock();
    } else if (beginsword(text, "do")) {
        return openpassedloop(text == "do");
    } else if (beginsword(text, "end")) {
        if (text == "end")
            --interp.gotonest;
        else if (text.ends_with("if") && interp.iflevel > interp.entryiflevel[d])
            --interp.iflevel;
        else if (text.ends_with("do") && interp.looplevel > interp.entrylooplevel[d])
            --interp.looplevel;
    } else if (text.starts_with("subroutine") || text.starts_with("command")) {
        ++interp.gotonest;
    }
    return true;
}

// Takes a leading label off the statement. False when the pass is over: a label without a
// name, or a label alone on its line. matched tells whether it is the label a goto searches.
bool takelabel(Statement& statement, bool& matched) {
    auto& st = statement.text;
    std::size_t i = 0;
    while (i < st.size() && identchar(st[i])) ++i;
    if (i == st.size() || st[i] != ':' || (i + 1 < st.size() && st[i + 1] == '=')) return true;
    if (i == 0) {
        errormsg("Missing label.");
        return false;
    }
    if (interp.gotoactive && interp.gotonest <= 0)
        matched = sametext(std::string_view(st).substr(0, std::min(i, labellen)), interp.gotolabel);
    st.erase(0, i + 1);
    eraseleading(st);
    if (!st.empty()) return true;
    if (matched) interp.gotoactive = false;
    return false;
}

// Statements passed over: those of an if branch not taken, of a loop body left or not run, and
// those a goto passes over on its way to its label. True when the statement is passed over.
bool passover(const Statement& statement, bool matched) {
    const auto& st = statement.text;
    if (interp.ifskip > 0 && passoverbranch(st)) return true;
    if (interp.breakskip > 0 && passoverbody(st)) return true;
    if (!interp.gotoactive) return false;
    if (matched) {
        interp.gotoactive = false;
        return false;
    }
    if (!countnesting(st)) interp.gotoactive = false;
    return true;
}

// Removes the quotes and escape characters of the statement and builds its quote mask: "E" for
// an escaped character, "e" for one inside quotes. A single quote stays in the text, a double
// quote and the escape character go. False (with the error) for an unterminated quote. A
// statement without any of them stays as it is.
bool unquotestatement(Statement& statement) {
    auto& st = statement.text;
    auto& mask = statement.mask;
    const char escape = interp.escape;
    if (std::none_of(st.begin(), st.end(),
                     [escape](char c) { return c == escape || c == '\'' || c == '"'; })) {
        mask.assign(st.size(), ' ');
        return true;
    }
    statement.line.swap(st);
    st.clear();
    mask.clear();
    bool quoted = false;
    char next = ' ';  // the mask of the next position written
    for (char c : statement.line) {
        if (c == interp.escape && next != 'E') {
            next = 'E';
        } else if (c == '\'' && next == ' ') {
            quoted = !quoted;
            st += c;
            mask += quoted ? 'e' : ' ';
        } else if (c == '"' && next == ' ') {
            quoted = !quoted;
            if (quoted) next = 'e';
        } else {
            st += c;
            mask += next == 'E' ? 'E' : (quoted ? 'e' : next);
            next = ' ';
        }
    }
    if (!quoted) return true;
    errormsg("Missing ' or \".");
    return false;
}

// Splits the statement at its first unquoted ";": the rest waits in the pending text of the
// depth, before what was already waiting. False when nothing stands before the ";".
bool splitatsemicolon(Statement& statement) {
    auto& st = statement.text;
    auto& quotemask = statement.mask;
    std::size_t i = 0;
    while (i < st.size() && !(st[i] == ';' && quotemask[i] == ' ')) ++i;
    if (i == st.size()) return true;
    const int d = execrecord.depth;
    auto& pending = interp.pending[d];
    auto rest = std::string_view(st).substr(i + 1);
    if (trimright(pending).empty()) {
        pending.assign(rest);
        interp.pendinggen[d] = interp.aliasgen;
    } else {
        droptrailing(pending);
        pending.insert(0, "; ");
        pending.insert(0, rest);
        interp.pendinggen[d] = std::max(interp.pendinggen[d], interp.aliasgen);
    }
    if (pending.size() > static_cast<std::size_t>(linelen)) pending.resize(linelen);
    st.resize(i);
    quotemask.resize(i);
    return i > 0;
}

PassEnd quoteandrun(Statement& st) {
    if (!unquotestatement(st) || !splitatsemicolon(st)) return PassEnd::next;
    return runwords(st);
}

// Writes "Ready." when an empty statement is met at the top level with a blank prompt.
void readymessage() {
    if (execrecord.depth <= topdepth && trimright(settings.prompt).empty())
        writemsg(infominimal, "Ready.");
}

// An empty statement: the answer of a waiting ask, else "Ready." at the top level.
PassEnd emptystatement(Statement& statement) {
    statement.text.clear();
    if (interp.askmode) return quoteandrun(statement);
    readymessage();
    return PassEnd::next;
}

// Nothing is being recorded, commented out or passed over, and no ask waits: a macro line then
// goes the same way along the road every time it is read.
bool plainroad() {
    return !interp.recording && !interp.blockcomment && !interp.askmode && interp.ifskip == 0 &&
           interp.breakskip == 0 && !interp.gotoactive;
}

// The prepared form of macro line k when it was prepared from that same text.
const PreparedLine* keptform(int k, const std::string& source) {
    const auto& kept = interp.prepared;
    if (static_cast<std::size_t>(k) >= kept.size()) return nullptr;
    const PreparedLine& p = kept[static_cast<std::size_t>(k)];
    if (!p.valid || p.escape != interp.escape || p.source != source) return nullptr;
    return &p;
}

PreparedLine& keptslot(int k) {
    auto& kept = interp.prepared;
    if (kept.size() < interp.macrolines.size()) kept.resize(interp.macrolines.size());
    PreparedLine& p = kept[static_cast<std::size_t>(k)];
    p.source.assign(interp.macrolines[static_cast<std::size_t>(k)]);
    p.escape = interp.escape;
    p.valid = true;
    return p;
}

// Keeps macro line k (none when below 0) as one that runs nothing.
void keepempty(int k) {
    if (k < 0) return;
    PreparedLine& p = keptslot(k);
    p.empty = true;
    p.nwords = 0;
}

// Keeps macro line k as the statement split into words.
void keepsplit(int k, const Statement& st) {
    PreparedLine& p = keptslot(k);
    p.empty = false;
    p.text.assign(st.text);
    p.mask.assign(st.mask);
    p.nwords = st.nwords;
    if (p.words.size() < static_cast<std::size_t>(st.nwords))
        p.words.resize(static_cast<std::size_t>(st.nwords));
    for (std::size_t i = 0; i < static_cast<std::size_t>(st.nwords); ++i) {
        p.words[i].text.assign(st.words[i].text);
        p.words[i].span = st.words[i].span;
        p.words[i].quoted = st.words[i].quoted;
    }
}

// Runs a statement from the prepared form of its line, as the road would have left it.
PassEnd runkept(Statement& statement, const PreparedLine& p) {
    if (p.empty) {
        setparprefix("");
        statement.text.clear();
        readymessage();
        return PassEnd::next;
    }
    statement.text.assign(p.text);
    statement.mask.assign(p.mask);
    for (std::size_t i = 0; i < static_cast<std::size_t>(p.nwords); ++i) {
        Word& word = statement.words[i];
        word.text.assign(p.words[i].text);
        word.span = p.words[i].span;
        word.quoted = p.words[i].quoted;
    }
    statement.nwords = p.nwords;
    // The prefix of the parameter names is set from the command word before anything reads it.
    return runsplit(statement);
}

// A statement with a ";" or a reference is prepared again each time it is read.
bool needsprepare(std::string_view text) {
    return text.find_first_of(";$%") != std::string_view::npos;
}

}  // namespace

PassEnd preparestatement(Statement& statement) {
    auto& st = statement.text;
    int keep = -1;  // the macro line whose prepared form this pass keeps
    if (const int k = statement.macroline; k >= 0) {
        statement.macroline = -1;
        const auto& source = interp.macrolines[static_cast<std::size_t>(k)];
        const bool plain = plainroad();
        if (const PreparedLine* p = plain ? keptform(k, source) : nullptr) {
            const PassEnd end = runkept(statement, *p);
            if (end != PassEnd::prepareagain) return end;
        } else {
            statement.line.assign(source);
            if (!placeline(statement, 0)) return PassEnd::next;
            if (plain) keep = k;
        }
    }
    for (;; keep = -1) {
        droptrailing(st);
        setparprefix("");
        if (!st.empty() && st.back() == interp.escape) {
            st.back() = ' ';
            if (!readpart(statement, st.size())) return PassEnd::next;
            keep = -1;
            continue;
        }
        if (interp.recording) {
            recorddef(st);
            return PassEnd::next;
        }
        if (st.empty() || st.front() == '#' || execcomment(st)) {
            keepempty(keep);
            return emptystatement(statement);
        }
        stripcomment(st);
        if (st.size() <= 1) {
            if (interp.askmode) return quoteandrun(statement);
            if (st.empty()) keepempty(keep);
            if (st.empty() || interp.blockcomment) return emptystatement(statement);
        } else if (st.starts_with("/*")) {
            interp.blockcomment = true;
            return emptystatement(statement);
        } else if (interp.blockcomment) {
            if (st.ends_with("*/")) {
                interp.blockcomment = false;
                return emptystatement(statement);
            }
            if (interp.askmode) return quoteandrun(statement);
            return emptystatement(statement);
        }
        if (!interp.askmode) {
            bool matched = false;
            const std::size_t size = st.size();
            if (!takelabel(statement, matched)) return PassEnd::next;
            if (st.size() != size) keep = -1;
            if (passover(statement, matched)) return PassEnd::next;
            if (execrecord.depth <= topdepth && !recallstmt(st)) return PassEnd::next;
        }
        if (!unquotestatement(statement)) return PassEnd::next;
        if (keep >= 0 && needsprepare(st)) keep = -1;
        if (!splitatsemicolon(statement)) return PassEnd::next;
        PassEnd end = PassEnd::next;
        if (keep >= 0) {  // nothing to substitute
            if (splitintowords(statement) <= 0) return PassEnd::next;
            keepsplit(keep, statement);
            end = runsplit(statement);
        } else {
            end = runwords(statement);
        }
        if (end != PassEnd::prepareagain) return end;
    }
}
