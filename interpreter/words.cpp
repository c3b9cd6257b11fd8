// From a prepared statement to a command word with parameters: substitution, the split into
// words, the echo decision, aliases, the common option info=, output redirection and
// assignments.

#include <algorithm>
#include <string>

#include "foundation/infolevels.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/redirect.h"
#include "foundation/textutil.h"
#include "interpreter/aliases.h"
#include "interpreter/echo.h"
#include "interpreter/road.h"
#include "interpreter/state.h"
#include "language/params.h"
#include "language/values.h"
#include "language/variables.h"
#include "language/varstore.h"

namespace {

constexpr std::string_view infospec = "** info*==*=";
constexpr int maxaliasgen = 100;  // alias expansions that may lead to one statement

std::string aliased;   // the statement an alias makes
std::string infotext;  // the value of info=
std::string infovar;   // the variable that would give a command's info=

bool separator(std::size_t i) {
    return static_cast<unsigned char>(interp.statement[i]) <= ' ' && quotemask[i] == ' ';
}

}  // namespace

int splitwords() {
    const auto& st = interp.statement;
    quotemask.resize(st.size(), ' ');
    hostline.clear();
    int nwords = 0;
    for (std::size_t i = 0;;) {
        while (i < st.size() && separator(i)) ++i;
        if (i == st.size()) break;
        const std::size_t start = i;
        bool quoted = false;
        for (; i < st.size() && !separator(i); ++i) quoted = quoted || quotemask[i] != ' ';
        if (nwords > interp.maxpar) {
            errormsg("Too many parameters.");
            return -1;
        }
        const auto len = i - start;
        interp.wordspans[static_cast<std::size_t>(nwords)] = {static_cast<int>(start),
                                                              static_cast<int>(len), quoted};
        if (nwords == 0) {
            hostline.assign(st, start, len);
        } else {
            const auto k = static_cast<std::size_t>(nwords - 1);
            hostpars[k].assign(st, start, len);
            interp.parlen[k] = static_cast<int>(len);
        }
        ++nwords;
    }
    hostnpar = std::max(nwords - 1, 0);
    interp.wordlen = static_cast<int>(hostline.size());
    interp.wordquoted = nwords > 0 && interp.wordspans[0].quoted;
    return nwords;
}

namespace {

std::string_view spantext(const WordSpan& span) {
    return std::string_view(interp.statement)
        .substr(static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.len));
}

// After the info option was taken out of the parameters, finds again where each remaining
// parameter stands in the statement (they kept their order).
void remapspans(int oldcount, int newcount) {
    auto& spans = interp.wordspans;
    int j = 1;
    for (int k = 0; k < newcount; ++k) {
        const auto& word = hostpars[static_cast<std::size_t>(k)];
        while (j <= oldcount && spantext(spans[static_cast<std::size_t>(j)]) != word) ++j;
        if (j > oldcount) return;
        spans[static_cast<std::size_t>(k + 1)] = spans[static_cast<std::size_t>(j++)];
    }
}

// The statement becomes the alias text in place of the command word; "*" in the text stands for
// the statement's own parameters.
PassEnd expandalias(int k) {
    if (++interp.aliasgen > maxaliasgen) {
        std::string text = "Alias ";
        text += pushqstr(hostline);
        text += " expanded more than ";
        text += pushint(maxaliasgen);
        text += " times.";
        errormsg(text);
        return PassEnd::next;
    }
    const auto& st = interp.statement;
    const auto& span = interp.wordspans[0];
    std::string_view text = trimright(interp.aliastable.texts[static_cast<std::size_t>(k - 1)]);
    std::size_t star = 0;
    while (star < text.size() &&
           !(text[star] == '*' && (star == 0 || text[star - 1] != interp.escape)))
        ++star;
    const auto wordend = static_cast<std::size_t>(span.start + span.len);
    aliased.assign(st, 0, static_cast<std::size_t>(span.start));
    if (star == text.size()) {
        aliased.append(text);
        aliased.append(st, wordend);
    } else {
        aliased.append(text.substr(0, star));
        auto rest = std::string_view(st).substr(wordend);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        aliased.append(trimright(rest));
        aliased.append(text.substr(star + 1));
    }
    if (aliased.size() > static_cast<std::size_t>(linelen)) aliased.resize(linelen);
    interp.statement.swap(aliased);
    return PassEnd::prepareagain;
}

// The option can only be given as a parameter written "info=..." (the name cannot be shortened)
// or by a variable named after the command (print_info for print); for every other statement
// the parse would hand all parameters back as they stand, so it is left out.
bool infopossible() {
    for (int k = 0; k < hostnpar; ++k)
        if (hostpars[static_cast<std::size_t>(k)].starts_with("info=")) return true;
    auto prefix = trimright(partable.prefix);
    if (prefix.empty() || prefix.size() + 4 > static_cast<std::size_t>(namelen)) return false;
    infovar.assign(prefix);
    infovar += "info";
    return findvar(infovar) > 0;
}

// Takes the option info= out of the parameters and sets the information levels for this
// statement. False after an error.
bool takeinfo() {
    if (!infopossible()) return true;
    int n = hostnpar;
    parsepars(asparamwords(), n, infospec);
    if (msgstate.error) return false;
    fromparamwords(n);
    if (n != hostnpar) remapspans(hostnpar, n);
    hostnpar = n;
    if (!pargiven("info")) return true;
    infotext.assign(partext("info"));
    setinfolevel(infotext, 0);
    if (msgstate.error) return false;
    for (int k = 0; k < hostnpar; ++k)
        interp.parlen[static_cast<std::size_t>(k)] =
            static_cast<int>(trimright(hostpars[static_cast<std::size_t>(k)]).size());
    return true;
}

// A last parameter ">name" or ">>name" (also written apart: "> name") sends the statement's
// output to that file. False after an error.
bool takeredirection() {
    int& n = hostnpar;
    if (n >= 2) {
        auto& arrow = hostpars[static_cast<std::size_t>(n - 2)];
        if (arrow == ">" || arrow == ">>") {
            arrow += hostpars[static_cast<std::size_t>(n - 1)];
            interp.parlen[static_cast<std::size_t>(n - 2)] = static_cast<int>(arrow.size());
            --n;
        }
    }
    interp.echounit = msgstate.outunit;
    if (n >= 1 && hostpars[static_cast<std::size_t>(n - 1)].starts_with('>')) {
        if (execrecord.parlevel != 0 || execrecord.irank == 0)
            redirectout(hostpars[static_cast<std::size_t>(n - 1)]);
        --n;
    }
    return !msgstate.error;
}

// "name = expression" becomes eval, "name := text" set, the name and the "=" as first parameter.
void takeassignment() {
    auto& first = hostpars[0];
    auto& len = interp.parlen[0];
    if (hostnpar >= 1 && (first.starts_with('=') || first.starts_with(":="))) {
        const bool text = first[0] == ':';
        first.insert(0, hostline);
        len += interp.wordlen;
        hostline.assign(text ? "set" : "eval");
    } else if (auto eq = hostline.find('='); eq != std::string::npos && eq > 0) {
        const bool text = hostline[eq - 1] == ':';
        if (hostnpar == 0) {
            first.assign(hostline);
            len = interp.wordlen;
            hostnpar = 1;
        } else {
            first.insert(0, 1, ' ');
            first.insert(0, hostline);
            len += interp.wordlen + 1;
        }
        hostline.assign(text ? "set" : "eval");
    } else {
        return;
    }
    interp.wordlen = static_cast<int>(hostline.size());
}

}  // namespace

PassEnd runcommand() {
    if (hostline.starts_with('@')) {
        hostline.erase(0, 1);
        --interp.wordlen;
        ++interp.wordspans[0].start;
        --interp.wordspans[0].len;
        interp.echoback = false;
    }
    if (echomode() == echofull) {
        interp.echounit = msgstate.outunit;
        echostmt();
    }
    if (!interp.wordspans[0].quoted)
        if (int k = findalias(hostline); k > 0) return expandalias(k);
    setparprefix(hostline);
    if (!takeinfo() || !takeredirection()) return PassEnd::next;
    takeassignment();
    return dispatch();
}

std::string_view recordedword(std::span<const std::string> params, std::span<const int> lens,
                              int k) {
    const auto i = static_cast<std::size_t>(k);
    const auto len = std::clamp(lens[i], 0, static_cast<int>(params[i].size()));
    return std::string_view(params[i]).substr(0, static_cast<std::size_t>(len));
}

void dropleadingwords(int n) {
    const auto k = static_cast<std::size_t>(n - 1);
    hostline.assign(hostpars[k], 0, static_cast<std::size_t>(interp.parlen[k]));
    interp.wordlen = static_cast<int>(hostline.size());
    std::rotate(hostpars.begin(), hostpars.begin() + n, hostpars.begin() + hostnpar);
    std::rotate(interp.parlen.begin(), interp.parlen.begin() + n, interp.parlen.begin() + hostnpar);
    auto& spans = interp.wordspans;
    std::rotate(spans.begin(), spans.begin() + n, spans.begin() + hostnpar + 1);
    hostnpar -= n;
    interp.wordquoted = spans[0].quoted;
}

PassEnd runwords() {
    if (!substrefs(interp.statement, quotemask)) return PassEnd::next;
    const int nwords = splitwords();
    if (nwords < 0 || (nwords == 0 && !interp.askmode)) return PassEnd::next;
    if (interp.askmode) {
        askanswer(nwords);
        return PassEnd::next;
    }
    const int mode = echomode();
    interp.echoback =
        mode == echoon || mode == echolarge || (mode == echounset && execrecord.depth > topdepth);
    for (;;) {
        const PassEnd end = runcommand();
        if (end != PassEnd::dispatchagain) return end;
    }
}
