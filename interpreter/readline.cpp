#include "interpreter/readline.h"

#include <algorithm>
#include <istream>
#include <string_view>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/statement.h"
#include "language/variables.h"

namespace {

constexpr std::string_view endoffile = "EOF";

// The readline unit that holds the file of that name; 0 when none does.
int readunitof(std::string_view name) {
    for (int u = firstreadunit; u <= lastreadunit; ++u)
        if (unitholdsfile(u) && sametext(unitname(u), name)) return u;
    return 0;
}

void reportfile(std::string_view head, std::string_view name, std::string_view tail) {
    std::string text(head);
    text += pushqstr(name);
    text += tail;
    errormsg(text);
}

// Opens the file on the lowest free readline unit; 0 after an error.
int openreadfile(std::string_view name) {
    const int u = freeunit(firstreadunit, lastreadunit);
    if (u == 0) {
        errormsg("Too many open files.");
        return 0;
    }
    safename(name);
    if (!openfile(u, name, UnitMode::read)) {
        reportfile("File ", name, " cannot be opened.");
        return 0;
    }
    return u;
}

// Reads the next line into line, at most linelen characters of it; "EOF" at the end of the file
// (at). False after a read error.
bool nextfileline(int u, std::string& line, bool& at) {
    at = false;
    bool dropped = false;
    if (readunitline(u, line, linelen, dropped)) return true;
    if (unitinput(u)->bad()) return false;
    line.assign(endoffile);
    at = true;
    return true;
}

// The variable gets the line as a text constant, built in value; a line too long for the value
// loses its end, so that the closing quote stays.
void setlinevar(EvalContext& ev, std::string_view name, std::string_view line, std::string& value) {
    auto text = trimright(line);
    if (text.empty()) text = " ";
    value.clear();
    value += '\'';
    value.append(text.substr(0, static_cast<std::size_t>(linelen - 2)));
    value += '\'';
    setvar(ev, name, value, setanylevel);
}

}  // namespace

void closereadfile(int unit) {
    if (unit >= firstreadunit && unit <= lastreadunit) closeunit(unit);
}

void readlinecmd(EvalContext& ev, std::span<const Word> params, int n, Scratch& scratch) {
    if (n < 1 || n > 3) {
        errormsg("Illegal number of parameters.");
        return;
    }
    if (n == 3 && wordof(params, 2) != "close") {
        reportfile("Illegal parameter ", wordof(params, 2), ".");
        return;
    }
    auto name = wordof(params, 0);
    if (name.empty()) name = " ";
    int u = readunitof(name);
    if (u == 0) u = openreadfile(name);
    if (u == 0) return;
    bool atend = false;
    if (!nextfileline(u, scratch.line, atend)) {
        reportfile("File ", name, " cannot be read.");
        return;
    }
    if (n >= 2) setlinevar(ev, wordof(params, 1), scratch.line, scratch.text);
    if (atend || n == 3) closereadfile(u);
}
