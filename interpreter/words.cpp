// From a prepared statement to a command word with parameters: substitution, the split into
// words, the echo decision, aliases, the common option info=, output redirection and
// assignments. Each step works on the statement it is given.

#include "interpreter/words.h"

#include <string>

#include "foundation/infolevels.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/redirect.h"
#include "foundation/textutil.h"
#include "interpreter/aliases.h"
#include "interpreter/dispatch.h"
#include "interpreter/echo.h"
#include "interpreter/state.h"
#include "language/params.h"
#include "language/substitution.h"
#include "language/values.h"
#include "language/varstore.h"

namespace {

constexpr std::string_view infospec = "** info*==*=";

// An unquoted separator ends a word.
bool endsword(const Statement& st, std::size_t i) {
    return isseparator(st.text[i]) && st.mask[i] == ' ';
}

}  // namespace

int splitintowords(Statement& st) {
    const auto& text = st.text;
    st.mask.resize(text.size(), ' ');
    st.nwords = 0;
    for (std::size_t i = 0;;) {
        while (i < text.size() && endsword(st, i)) ++i;
        if (i == text.size()) break;
        const std::size_t start = i;
        bool quoted = false;
        for (; i < text.size() && !endsword(st, i); ++i) quoted = quoted || st.mask[i] != ' ';
        if (st.nwords > interp.maxpar) return -1;
        auto& word = st.words[static_cast<std::size_t>(st.nwords++)];
        word.text.assign(text, start, i - start);
        word.span = {static_cast<int>(start), static_cast<int>(i - start)};
        word.quoted = quoted;
    }
    return st.nwords;
}

namespace {

// The statement becomes the alias text in place of the command word; "*" in the text stands for
// the statement's own parameters.
PassEnd expandalias(Statement& st, int k) {
    if (++interp.aliasgen > maxaliasgen) {
        std::string text = "Alias ";
        text += pushqstr(commandword(st));
        text += " expanded more than ";
        text += pushint(maxaliasgen);
        text += " times.";
        errormsg(text);
        return PassEnd::next;
    }
    const auto& statement = st.text;
    const Span& span = st.words[0].span;
    std::string_view text = trimright(interp.aliastable.texts[static_cast<std::size_t>(k - 1)]);
    std::size_t star = 0;
    while (star < text.size() &&
           !(text[star] == '*' && (star == 0 || text[star - 1] != interp.escape)))
        ++star;
    const auto wordend = static_cast<std::size_t>(span.start + span.len);
    std::string& aliased = st.scratch.text;
    aliased.assign(statement, 0, static_cast<std::size_t>(span.start));
    if (star == text.size()) {
        aliased.append(text);
        aliased.append(statement, wordend);
    } else {
        aliased.append(text.substr(0, star));
        aliased.append(trimleft(trimright(std::string_view(statement).substr(wordend))));
        aliased.append(text.substr(star + 1));
    }
    if (aliased.size() > static_cast<std::size_t>(linelen)) aliased.resize(linelen);
    st.text.swap(aliased);
    return PassEnd::prepareagain;
}

// The option can only be given as a parameter written "info=..." (the name cannot be shortened)
// or by a variable named after the command (print_info for print); for every other statement
// the parse would hand all parameters back as they stand, so it is left out.
bool infopossible(Statement& st) {
    for (const auto& word : params(st))
        if (word.text.starts_with("info=")) return true;
    auto prefix = trimright(partable.prefix);
    if (!infonameseen() || prefix.empty() || prefix.size() + 4 > static_cast<std::size_t>(namelen))
        return false;
    std::string& infovar = st.scratch.text;
    infovar.assign(prefix);
    infovar += "info";
    return findvar(infovar) > 0;
}

// Takes the option info= out of the parameters and sets the information levels for this
// statement; the parameters lose their trailing blanks then. False after an error.
bool takeinfo(EvalContext& ev, Statement& st) {
    if (!infopossible(st)) return true;
    int n = nparams(st);
    parsepars(ev, params(st), n, infospec);
    if (msgstate.error) return false;
    st.nwords = n + 1;
    if (!pargiven("info")) return true;
    std::string& infotext = st.scratch.text;
    infotext.assign(partext("info"));
    setinfolevel(infotext, 0);
    if (msgstate.error) return false;
    for (auto& word : params(st)) word.text.resize(trimright(word.text).size());
    return true;
}

// A last parameter ">name" or ">>name" (also written apart: "> name") sends the statement's
// output to that file. False after an error.
bool takeredirection(Statement& st) {
    const int n = nparams(st);
    if (n >= 2) {
        auto& arrow = st.words[static_cast<std::size_t>(n - 1)].text;
        if (arrow == ">" || arrow == ">>") {
            arrow += st.words[static_cast<std::size_t>(n)].text;
            --st.nwords;
        }
    }
    interp.echounit = msgstate.outunit;
    if (nparams(st) >= 1 &&
        st.words[static_cast<std::size_t>(st.nwords - 1)].text.starts_with('>')) {
        if (execrecord.parlevel != 0 || execrecord.irank == 0)
            redirectout(st.words[static_cast<std::size_t>(st.nwords - 1)].text);
        --st.nwords;
    }
    return !msgstate.error;
}

// "name = expression" becomes eval, "name := text" set, the name and the "=" as first parameter.
void takeassignment(Statement& st) {
    auto& command = st.words[0].text;
    auto& first = st.words[1].text;
    if (nparams(st) >= 1 && (first.starts_with('=') || first.starts_with(":="))) {
        const bool text = first[0] == ':';
        first.insert(0, command);
        command.assign(text ? "set" : "eval");
    } else if (auto eq = command.find('='); eq != std::string::npos && eq > 0) {
        const bool text = command[eq - 1] == ':';
        if (nparams(st) == 0) {
            first.assign(command);
            st.nwords = 2;
        } else {
            first.insert(0, 1, ' ');
            first.insert(0, command);
        }
        command.assign(text ? "set" : "eval");
    }
}

}  // namespace

PassEnd runcommand(EvalContext& ev, Statement& st) {
    Word& command = st.words[0];
    if (command.text.starts_with('@')) {
        command.text.erase(0, 1);
        ++command.span.start;
        --command.span.len;
        interp.echoback = false;
    }
    if (echomode() == echofull) {
        interp.echounit = msgstate.outunit;
        echostmt(st);
    }
    if (!command.quoted)
        if (int k = findalias(command.text); k > 0) return expandalias(st, k);
    setparprefix(command.text);
    if (!takeinfo(ev, st) || !takeredirection(st)) return PassEnd::next;
    takeassignment(st);
    return dispatch(ev, st);
}

PassEnd runwords(EvalContext& ev, Statement& st) {
    if (!substrefs(ev, st.text, st.mask)) return PassEnd::next;
    const int nwords = splitintowords(st);
    if (nwords < 0) errormsg("Too many parameters.");
    if (nwords < 0 || (nwords == 0 && !interp.askmode)) return PassEnd::next;
    return runsplit(ev, st);
}

PassEnd runsplit(EvalContext& ev, Statement& st) {
    if (interp.askmode) {
        askanswer(ev, st);
        return PassEnd::next;
    }
    const int mode = echomode();
    interp.echoback =
        mode == echoon || mode == echolarge || (mode == echounset && execrecord.depth > topdepth);
    for (;;) {
        const PassEnd end = runcommand(ev, st);
        if (end != PassEnd::dispatchagain) return end;
    }
}
