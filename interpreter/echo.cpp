/*
 * Builds the echo line of a statement and writes it to the echo unit. buildtext puts the macro
 * name in front inside a macro level: in full mode the name with the level's line counter in
 * parentheses, otherwise only the part after the last "/" or "]". It then adds the command word
 * and each non-blank parameter, and cuts the result to linelen. echostmt switches output to
 * interp.echounit and writes the text in pieces, the first after "  - " and the rest after four
 * blanks. It then restores the output unit.
 */
#include "interpreter/echo.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/state.h"
#include "language/specialvars.h"

namespace {

constexpr std::size_t firstpiece = 79;  // text of the first echo line
constexpr std::size_t nextpiece = 75;   // text of each continuation line

// Appends a word one blank after the last non-blank character so far.
void appendword(std::string& echotext, std::string_view word, bool quote) {
    // Trailing blanks are dropped so exactly one blank separates words, e.g. "set " and "a b"
    // quoted give `set "a b"`.
    echotext.resize(trimright(echotext).size());
    echotext += ' ';
    if (quote) echotext += '"';
    echotext.append(word);
    if (quote) echotext += '"';
}

// The text of the echo line, before it is broken into lines.
std::string buildtext(const Statement& st) {
    const int d = execrecord.depth;
    std::string echotext;
    if (d > topdepth) {
        std::string_view name = trimright(execrecord.macroname[d]);
        if (echomode() == echofull) {
            echotext.append(name);
            echotext += '(';
            NumText num;
            echotext.append(fmtint(interp.linecounter[d], num));
            echotext += ')';
        } else {
            // For example "lib/sub/mac" shows as "mac"; a name with neither character shows whole.
            auto cut = name.find_last_of("/]");
            echotext.append(cut == std::string_view::npos ? name : name.substr(cut + 1));
        }
        echotext += ": ";
    }
    echotext.append(commandword(st));
    for (const auto& param : params(st)) {
        auto word = trimright(param.text);
        if (word.empty()) continue;
        appendword(echotext, word, word.find(' ') != std::string_view::npos);
    }
    // The cut keeps the whole text within linelen, so the longest echo is fixed regardless of
    // parameter count.
    if (echotext.size() > static_cast<std::size_t>(linelen)) echotext.resize(linelen);
    return echotext;
}

}  // namespace

// A negative setting is a locked mode, so the absolute value gives the mode itself.
int echomode() { return std::abs(settings.echo); }

void echostmt(const Statement& st) {
    const std::string whole = buildtext(st);
    const int saved = msgstate.outunit;
    setoutunit(interp.echounit);
    const bool large = echomode() == echolarge;
    // In large mode a blank line goes before and after the echo.
    if (large) writemsg(barelevel + infonone, " ");
    std::string_view text = trimright(whole);
    auto piece = text.substr(0, firstpiece);
    std::string line = "  - ";
    line += pushstr(piece);
    writemsg(barelevel + infonone, line);
    // A 200-character text gives pieces of 79, 75 and 46 characters, so three lines.
    for (text.remove_prefix(piece.size()); !text.empty(); text.remove_prefix(piece.size())) {
        piece = text.substr(0, nextpiece);
        line = "    ";
        line += pushstr(piece);
        writemsg(infominimal, line);
    }
    if (large) writemsg(barelevel + infonone, " ");
    setoutunit(saved);
    // Afterwards interp.echounit holds the unit that was current before this call.
    interp.echounit = saved;
}
