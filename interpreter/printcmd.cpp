#include "interpreter/printcmd.h"

#include <algorithm>

#include "foundation/execrecord.h"
#include "foundation/infolevels.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/statement.h"
#include "language/params.h"

namespace {

constexpr std::string_view levelspec = "** level*=minimal|normal|full|debug=minimal";
constexpr std::string_view filespec = "** file*=*=";

// The message level of the level= word: the information level (the choice's position plus one)
// written without indent.
int messagelevel() { return parint("level") + 1 + barelevel; }

// Copies the file to the output, line by line through the scratch line.
void printfile(std::string_view name, int level, std::string& fileline) {
    safename(name);
    const int unit = execrecord.depth + 1;
    if (!openfile(unit, trimright(name), UnitMode::read)) {
        std::string msg = "Cannot read file ";
        msg += pushqstr(name);
        msg += '.';
        errormsg(msg);
        return;
    }
    bool dropped = false;
    while (readunitline(unit, fileline, linelen, dropped)) {
        auto line = trimright(fileline);
        writemsg(level, pushstr(line.empty() ? std::string_view(" ") : line));
    }
    closeunit(unit);
}

}  // namespace

void printcmd(EvalContext& ev, std::string_view word, std::span<Word> params, int& n,
              Scratch& scratch) {
    const bool isprint = word == "print";
    int level = infominimal + barelevel;
    if (isprint && n >= 1) {
        if (scratch.words.empty()) scratch.words.resize(1);
        const auto lastword = std::span(scratch.words).first(1);
        lastword[0].text.assign(params[static_cast<std::size_t>(n - 1)].text);
        int count = 1;
        parsepars(ev, lastword, count, levelspec);
        if (msgstate.error) return;
        n = n - 1 + count;
        level = messagelevel();
    }
    if (isprint && n == 1) {
        parsepars(ev, params, n, filespec);
        if (msgstate.error) return;
        if (pargiven("file")) {
            printfile(partext("file"), level, scratch.line);
            return;
        }
    }
    std::string& text = scratch.text;
    text.clear();
    for (int k = 0; k < n; ++k) {
        if (k > 0) text += ' ';
        text.append(wordof(params, k));
    }
    if (text.empty()) text.push_back(' ');
    if (text.size() > static_cast<std::size_t>(linelen)) text.resize(linelen);
    // The words are the message's own text, so "@/" in them starts a new line; in the lines of a
    // file it is text.
    const auto placeholder = pushowntext(text);
    if (isprint)
        writemsg(level, placeholder);
    else
        errormsg(placeholder);
}
