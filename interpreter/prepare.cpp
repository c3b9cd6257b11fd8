// Line preparation: continuation, comments and block comments, labels, the goto search, the
// history of the top level, quoting with the escape character and the split at ";"; and the
// prepared forms of macro lines, which spare a line read again all of that.

#include "interpreter/prepare.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/cachecheck.h"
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

// The length of the label that begins the statement, 0 for a ":" without a name; npos when it
// begins with none. A name followed by ":=" is an assignment.
std::size_t labellength(std::string_view st) {
    std::size_t i = 0;
    while (i < st.size() && identchar(st[i])) ++i;
    if (i == st.size() || st[i] != ':' || (i + 1 < st.size() && st[i + 1] == '='))
        return std::string_view::npos;
    return i;
}

// Takes a leading label off the statement. False when the pass is over: a label without a
// name, or a label alone on its line. matched tells whether it is the label a goto searches.
bool takelabel(Statement& statement, bool& matched) {
    auto& st = statement.text;
    const std::size_t i = labellength(st);
    if (i == std::string_view::npos) return true;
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
// quote and the escape character go. False for an unterminated quote. A statement without any of
// them stays as it is.
bool unquote(Statement& statement) {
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
    return !quoted;
}

bool unquotestatement(Statement& statement) {
    if (unquote(statement)) return true;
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

PassEnd quoteandrun(EvalContext& ev, Statement& st) {
    if (!unquotestatement(st) || !splitatsemicolon(st)) return PassEnd::next;
    return runwords(ev, st);
}

// Writes "Ready." when an empty statement is met at the top level with a blank prompt.
void readymessage() {
    if (execrecord.depth <= topdepth && trimright(settings.prompt).empty())
        writemsg(infominimal, "Ready.");
}

// An empty statement: the answer of a waiting ask, else "Ready." at the top level.
PassEnd emptystatement(EvalContext& ev, Statement& statement) {
    statement.text.clear();
    if (interp.askmode) return quoteandrun(ev, statement);
    readymessage();
    return PassEnd::next;
}

// Nothing is being recorded, commented out or passed over, and no ask waits: a macro line then
// goes the same way along the road every time it is read.
bool plainroad() {
    return !interp.recording && !interp.blockcomment && !interp.askmode && interp.ifskip == 0 &&
           interp.breakskip == 0 && !interp.gotoactive;
}

// A statement with a ";" or a reference is prepared again each time it is read.
bool needsprepare(std::string_view text) {
    return text.find_first_of(";$%") != std::string_view::npos;
}

// Prepares the placed text of a macro line on the plain road as far as the road goes without
// reading, reporting or keeping anything: up to the split into words. Returns the form the line
// takes; LineForm::road when the road has more to do with it.
LineForm prepareplain(Statement& statement) {
    auto& st = statement.text;
    droptrailing(st);
    if (!st.empty() && st.back() == interp.escape) return LineForm::road;
    if (st.empty() || st.front() == '#' || execcomment(st)) return LineForm::empty;
    stripcomment(st);
    if (st.empty()) return LineForm::empty;
    if (st.size() > 1 && st.starts_with("/*")) return LineForm::road;
    if (labellength(st) != std::string_view::npos) return LineForm::road;
    if (!unquote(statement) || needsprepare(st)) return LineForm::road;
    return splitintowords(statement) > 0 ? LineForm::words : LineForm::road;
}

// The prepared form of macro line k when it was prepared from that same text, and the road is
// plain as it was when the form was kept: off it a line is recorded, commented out, passed over or
// taken as an answer, which the kept form knows nothing of.
const PreparedLine* keptform(int k, const std::string& source, bool plain) {
    const bool loose = looselookup == "prepared macro line";
    if (!plain && !loose) return nullptr;
    const auto& kept = interp.prepared;
    if (static_cast<std::size_t>(k) >= kept.size()) return nullptr;
    const PreparedLine& p = kept[static_cast<std::size_t>(k)];
    if (!p.valid || p.escape != interp.escape || (p.source != source && !loose)) return nullptr;
    return &p;
}

// Keeps the form that macro line k took; for words, the statement split into words.
const PreparedLine& keepline(int k, LineForm form, const Statement& st) {
    auto& kept = interp.prepared;
    if (kept.size() < interp.macrolines.size()) kept.resize(interp.macrolines.size());
    PreparedLine& p = kept[static_cast<std::size_t>(k)];
    p.source.assign(interp.macrolines[static_cast<std::size_t>(k)]);
    p.escape = interp.escape;
    p.valid = true;
    p.form = form;
    p.nwords = 0;
    if (form != LineForm::words) return p;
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
    return p;
}

bool sameword(const Word& a, const Word& b) {
    return a.text == b.text && a.span.start == b.span.start && a.span.len == b.span.len &&
           a.quoted == b.quoted;
}

// In the check build every reuse of a prepared form must have been kept for the line asked for,
// on the plain road, where every form is kept, with the escape character in force, and preparing
// that line afresh must give it: the form, and for words the text, mask and words.
[[maybe_unused]] void checkkept(const PreparedLine& kept, const std::string& source) {
    checkkey("prepared macro line", kept.source, source);
    if (!plainroad()) {
        std::string detail = "kept on the plain road, looked up off it for \"";
        detail += source;
        detail += '"';
        cachefault("prepared macro line", detail);
    }
    const auto fault = [&source](std::string_view what) {
        std::string detail(what);
        detail += " of the line ";
        detail += source;
        cachefault("prepared macro line", detail);
    };
    if (kept.escape != interp.escape) fault("escape character");
    Statement fresh;
    fresh.words.resize(static_cast<std::size_t>(interp.maxpar) + 1);
    fresh.line.assign(source);
    const LineForm form = placeline(fresh, 0) ? prepareplain(fresh) : LineForm::road;
    if (form != kept.form) fault("form");
    if (form != LineForm::words) return;
    if (fresh.text != kept.text || fresh.mask != kept.mask) fault("text");
    const auto n = static_cast<std::ptrdiff_t>(kept.nwords);
    if (fresh.nwords != kept.nwords ||
        !std::equal(kept.words.begin(), kept.words.begin() + n, fresh.words.begin(), sameword))
        fault("words");
}

// Places the statement from the prepared form of its line, as the road would have left it; false
// for a comment or a blank line, which ends the pass.
bool placeprepared(Statement& statement, const PreparedLine& p) {
    if (p.form == LineForm::empty) {
        setparprefix("");
        statement.text.clear();
        readymessage();
        return false;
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
    return true;
}

// Runs a statement from the prepared form of its line.
PassEnd runprepared(EvalContext& ev, Statement& statement, const PreparedLine& p) {
    // The prefix of the parameter names is set from the command word before anything reads it.
    return placeprepared(statement, p) ? runsplit(ev, statement) : PassEnd::next;
}

// Macro line k on the plain road runs from its prepared form, which its first reading makes.
// Returns prepareagain, with the line placed in the statement, when the line takes the whole
// road.
PassEnd runmacroline(EvalContext& ev, Statement& st, int k) {
    const std::string& source = interp.macrolines[static_cast<std::size_t>(k)];
    const bool plain = plainroad();
    const PreparedLine* kept = keptform(k, source, plain);
    if (kept) {
        if constexpr (checkcaches) checkkept(*kept, source);
        if (kept->form != LineForm::road) return runprepared(ev, st, *kept);
    }
    st.line.assign(source);
    if (!placeline(st, 0)) return PassEnd::next;
    if (!plain || kept) return PassEnd::prepareagain;
    const PreparedLine& made = keepline(k, prepareplain(st), st);
    if (made.form != LineForm::road) return runprepared(ev, st, made);
    st.line.assign(source);
    placeline(st, 0);  // it fitted a moment ago
    return PassEnd::prepareagain;
}

// One way along the road for the statement's text, from continuation to the dispatch. Returns
// prepareagain when the text is to go the road again: joined with its continuation, or rewritten
// by an alias.
PassEnd prepareroad(EvalContext& ev, Statement& statement) {
    auto& st = statement.text;
    droptrailing(st);
    setparprefix("");
    if (!st.empty() && st.back() == interp.escape) {
        st.back() = ' ';
        return readpart(statement, st.size()) ? PassEnd::prepareagain : PassEnd::next;
    }
    if (interp.recording) {
        recorddef(st);
        return PassEnd::next;
    }
    if (st.empty() || st.front() == '#' || execcomment(st)) return emptystatement(ev, statement);
    stripcomment(st);
    if (st.size() <= 1) {
        if (interp.askmode) return quoteandrun(ev, statement);
        if (st.empty() || interp.blockcomment) return emptystatement(ev, statement);
    } else if (st.starts_with("/*")) {
        interp.blockcomment = true;
        return emptystatement(ev, statement);
    } else if (interp.blockcomment) {
        if (st.ends_with("*/")) {
            interp.blockcomment = false;
            return emptystatement(ev, statement);
        }
        if (interp.askmode) return quoteandrun(ev, statement);
        return emptystatement(ev, statement);
    }
    if (!interp.askmode) {
        bool matched = false;
        if (!takelabel(statement, matched)) return PassEnd::next;
        if (passover(statement, matched)) return PassEnd::next;
        if (execrecord.depth <= topdepth && !recallstmt(st)) return PassEnd::next;
    }
    return quoteandrun(ev, statement);
}

}  // namespace

PassEnd preparestatement(EvalContext& ev, Statement& st) {
    if (st.macroline >= 0) {
        const PassEnd end = runmacroline(ev, st, std::exchange(st.macroline, -1));
        if (end != PassEnd::prepareagain) return end;
    }
    for (;;) {
        const PassEnd end = prepareroad(ev, st);
        if (end != PassEnd::prepareagain) return end;
    }
}
