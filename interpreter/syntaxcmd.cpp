/*
 * Turns the current macro level's positional arguments into variables by means of a parameter
 * specification built from the command's words. The words are joined into one specification text,
 * the level's nparam variable is found and its count read, and the arguments after it go to
 * parsepars in the scratch words. The words handed back overwrite nparam's argument variables, and
 * each entry of the specification is written after them.
 */
#include "interpreter/syntaxcmd.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/statement.h"
#include "language/params.h"
#include "language/values.h"
#include "language/varstore.h"

namespace {

// Only this many leading characters of nparam's value are parsed as the count, after blanks on
// both sides are taken off.
constexpr std::size_t countfield = 20;  // characters of nparam read as the count

// Appends a word of the statement to the specification, with its blanks written "@_".
void appendspecword(std::string& spec, std::string_view word) {
    // Words are separated by one blank, so a blank inside a word becomes "@_": the word "a b" is
    // written "a@_b".
    if (!spec.empty()) spec += ' ';
    for (char c : word) {
        if (c == ' ')
            spec += "@_";
        else
            spec += c;
    }
}

// The index (from 1) of the level's variable nparam and the count of arguments after it; 0
// after an error.
int findarguments(int& n) {
    const int first = varstore.varbase[execrecord.depth];
    int b = varstore.count;
    // Searches backwards from the last variable down to the level's first one, varbase[depth]; b
    // counts from 1, so its name is names[b-1].
    while (b >= first && trimright(varstore.names[static_cast<std::size_t>(b - 1)]) != "nparam")
        --b;
    if (b < first) {
        errormsg("Missing variable \"nparam\" of the macro.");
        return 0;
    }
    const auto& value = varstore.values[static_cast<std::size_t>(b - 1)];
    const auto field = trimleft(trimright(std::string_view(value).substr(0, countfield)));
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), n);
    // The count must be a whole number from 0 up to the variables after nparam: with nparam at b =
    // 5 and 8 variables, at most 3.
    if (ec != std::errc() || end != field.data() + field.size() || n < 0 ||
        n > varstore.count - b) {
        std::string text = "Illegal value ";
        text += pushqstr(value);
        text += " for the variable \"nparam\".";
        errormsg(text);
        return 0;
    }
    return b;
}

}  // namespace

void syntaxcmd(EvalContext& ev, std::span<const Word> params, int n, Scratch& scratch) {
    if (execrecord.depth <= topdepth) {
        errormsg("The \"syntax\" command is allowed only in macros.");
        return;
    }
    std::string& spec = scratch.text;  // the specification the words make
    spec.clear();
    for (int k = 0; k < n; ++k) appendspecword(spec, wordof(params, k));
    if (spec.size() > static_cast<std::size_t>(linelen)) {
        errormsg("Parameter specification too long.");
        return;
    }
    int nargs = 0;
    const int b = findarguments(nargs);
    if (b == 0) return;
    auto& words = scratch.words;  // the arguments, then what the parser hands back
    // The list holds at least one word, even when there are no arguments.
    words.resize(static_cast<std::size_t>(std::max(nargs, 1)));
    for (int k = 0; k < nargs; ++k)
        words[static_cast<std::size_t>(k)].text = varstore.values[static_cast<std::size_t>(b + k)];
    int m = nargs;
    parsepars(ev, words, m, spec);
    // Returning here, before anything is written, leaves every variable unchanged after a parser
    // error.
    if (msgstate.error) return;

    for (int k = 1; k <= m; ++k) setvarvalue(b + k, words[static_cast<std::size_t>(k - 1)].text);
    NumText num;
    setvarvalue(b, fmtint(m, num));
    for (int e = 1; e <= partable.nentries; ++e) {
        int k = b + m + e;
        // An entry beyond the argument variables is appended: with 2 arguments and m = 1, entry 1
        // reuses variable b+2 and entry 2 is appended.
        if (m + e > nargs) {
            appendvar("", "");
            k = varstore.count;
        }
        const auto i = static_cast<std::size_t>(e - 1);
        // The first nvalued entries carry their values; the rest are options, written "1" when
        // given and "0" otherwise.
        const std::string_view value = e <= partable.nvalued
                                           ? std::string_view(partable.values[i])
                                           : std::string_view(partable.given[i] ? "1" : "0");
        setvarentry(k, partable.names[i], value);
    }
}
