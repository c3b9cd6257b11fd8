#include "interpreter/helpcmd.h"
#include "interpreter/definitions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/macrofiles.h"
#include "interpreter/state.h"
#include "interpreter/statement.h"
#include "language/varstore.h"

namespace {

constexpr std::string_view dirchars = "/]";   // a name holding one of them is a path
constexpr std::string_view namedash = " - ";  // ends the topic names of a topics line
constexpr std::size_t namecolumn = 11;        // the listing starts descriptions after it
constexpr std::string_view helpmark = "## ";  // begins a help line of a macro file

enum class Lookup {
    shown,   // the help was written
    failed,  // no help found
    ended,   // an error ended the command
};

int fileunit() { return execrecord.depth + 1; }

void emptyline() { writemsg(infominimal, " "); }

void showline(std::string_view text) { writemsg(infominimal, pushstr(trimright(text))); }

std::string_view trimmed(std::string_view text) { return trimleft(trimright(text)); }

// The position of the ":" that ends a section name: the first ":" when it stands before the
// first " - "; npos otherwise.
std::size_t sectionend(std::string_view text) {
    const auto colon = text.find(':');
    const auto dash = text.find(namedash);
    return colon < dash && dash != std::string_view::npos ? colon : std::string_view::npos;
}

// The text without its section name, when it has one.
std::string_view aftersection(std::string_view text) {
    const auto colon = sectionend(text);
    return colon == std::string_view::npos ? text : trimleft(text.substr(colon + 1));
}

// A topic name as lookups compare it: blanks and control characters turned into "_".
void asname(std::string_view text, std::string& out) {
    out.assign(trimmed(text));
    for (char& c : out)
        if (isseparator(c)) c = '_';
}

// True when the name part of a topics line (before its last "|") names the topic; several
// names are separated by ",".
bool namestopic(std::string_view names, std::string_view wanted) {
    const auto dash = names.find(namedash);
    if (dash == std::string_view::npos) return false;
    const auto colon = sectionend(names);
    names = names.substr(0, dash);
    if (colon != std::string_view::npos) names.remove_prefix(colon + 1);
    std::string name;
    for (;;) {
        const auto comma = names.find(',');
        asname(names.substr(0, comma), name);
        if (!name.empty() && name == wanted) return true;
        if (comma == std::string_view::npos) return false;
        names.remove_prefix(comma + 1);
    }
}

// True when the file part of a topics line names a macro file rather than a help file.
bool namesmacro(std::string_view file) {
    std::string padded(trimright(file));
    padded += ' ';
    std::string tail(trimright(execrecord.macroext));
    tail += ' ';
    return padded.find(tail) != std::string::npos;
}

// Reads the next line of the file into line, cut to linelen.
bool nexttextline(int unit, std::string& line) {
    bool dropped = false;
    return readunitline(unit, line, linelen, dropped);
}

// Shows a help file whole, between empty lines; the first line (every line for the topic
// "topics") without its section name.
bool showhelpfile(const std::string& file, bool everyline) {
    const int unit = fileunit();
    if (!openfile(unit, file, UnitMode::read)) return false;
    emptyline();
    std::string line;
    for (bool first = true; nexttextline(unit, line); first = false)
        showline(first || everyline ? aftersection(line) : std::string_view(line));
    closeunit(unit);
    emptyline();
    return true;
}

bool helpline(std::string_view text) {
    return text.starts_with(helpmark) || trimright(text) == trimright(helpmark);
}

// Shows the help lines of a macro file, between empty lines; false when it has none.
bool showhelplines(const std::string& file) {
    const int unit = fileunit();
    if (!openfile(unit, file, UnitMode::read)) return false;
    bool first = true;
    std::string line;
    while (nexttextline(unit, line)) {
        if (!helpline(line)) continue;
        const auto text = std::string_view(line).substr(std::min(line.size(), helpmark.size()));
        if (first) emptyline();
        showline(first ? aftersection(text) : text);
        first = false;
    }
    closeunit(unit);
    if (first) return false;
    emptyline();
    return true;
}

// The file of the topics list.
std::string topicslist(std::string_view helpdir) {
    std::string file(helpdir);
    file += "/topics";
    return file;
}

// The help of a topic: a path names a macro file; otherwise the topics list names the help file,
// or the topic's macro file is found along the variable path.
Lookup lookup(std::string_view wanted, std::string_view helpdir) {
    std::string filename;
    if (wanted.find_first_of(dirchars) != std::string_view::npos)
        return findmacrofile(wanted, filename, true) && showhelplines(filename) ? Lookup::shown
                                                                                : Lookup::failed;
    const int unit = fileunit();
    if (!openfile(unit, topicslist(helpdir), UnitMode::read)) {
        errormsg("Help topics list cannot be opened.");
        return Lookup::ended;
    }
    std::string line;
    while (nexttextline(unit, line)) {
        const auto bar = line.rfind('|');
        if (bar == std::string::npos) continue;
        const auto file = trimright(std::string_view(line).substr(bar + 1));
        if (namesmacro(file) || !namestopic(std::string_view(line).substr(0, bar), wanted))
            continue;
        filename.assign(helpdir);
        filename += '/';
        filename.append(file);
        closeunit(unit);
        return showhelpfile(filename, wanted == "topics") ? Lookup::shown : Lookup::failed;
    }
    closeunit(unit);
    return findmacrofile(wanted, filename, true) && showhelplines(filename) ? Lookup::shown
                                                                            : Lookup::failed;
}

bool holdsall(std::string_view text, std::span<const Word> params, int n) {
    for (int k = 0; k < n; ++k)
        if (text.find(trimright(wordof(params, k))) == std::string_view::npos) return false;
    return true;
}

// A line of the listing and the sections it is grouped under.
struct ListedLine {
    std::string entry;            // the line without its file part
    std::string section;          // its section; blank for none
    std::string previoussection;  // the section of the line listed before it
};

// Takes the section name off the listing line: the letters from the first to the last before
// the ":".
void takesection(ListedLine& listed) {
    auto& entry = listed.entry;
    listed.previoussection.swap(listed.section);
    listed.section.clear();
    const auto colon = sectionend(entry);
    if (colon == std::string::npos) return;
    const std::string_view head = std::string_view(entry).substr(0, colon);
    auto isletter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto first = std::find_if(head.begin(), head.end(), isletter);
    if (first != head.end()) {
        const auto last = std::find_if(head.rbegin(), head.rend(), isletter).base();
        listed.section.assign(first, last);
    }
    entry.assign(trimleft(std::string_view(entry).substr(colon + 1)));
}

// Descriptions of short names start in the same column.
void aligndescription(std::string& entry) {
    const auto dash = entry.find(namedash);
    if (dash < namecolumn) entry.insert(dash, namecolumn - dash, ' ');
}

// The first name of the listing line as a topic; none when the line has no " - ".
std::string listedtopic(std::string_view entry) {
    const auto dash = entry.find(namedash);
    auto name = entry.substr(0, dash == std::string::npos ? 0 : dash);
    std::string topic;
    asname(name.substr(0, name.find(',')), topic);
    return topic;
}

void writesection(std::string_view name) {
    emptyline();
    if (!name.empty()) showline(name);
}

// Lists the topics whose lines hold all the words, grouped by their sections; a single line
// found shows that topic's help instead. The topic names the words in the error for no line.
void listing(std::span<const Word> params, int n, std::string_view topic,
             std::string_view helpdir) {
    const int unit = fileunit();
    if (!openfile(unit, topicslist(helpdir), UnitMode::read)) {
        errormsg("Help topics list cannot be opened.");
        return;
    }
    ListedLine listed;
    ListedLine first;  // shown when a second line is found
    std::string line;
    int k = 0;
    while (nexttextline(unit, line)) {
        const auto bar = line.rfind('|');
        listed.entry.assign(
            trimright(std::string_view(line).substr(0, bar == std::string::npos ? 0 : bar)));
        if (!holdsall(listed.entry, params, n)) continue;
        takesection(listed);
        aligndescription(listed.entry);
        if (++k == 1) {
            first = listed;
            continue;
        }
        if (k == 2) {
            showline("Help topics:");
            if (!first.section.empty()) writesection(first.section);
            showline(first.entry);
        }
        if (listed.section != listed.previoussection) writesection(listed.section);
        showline(listed.entry);
    }
    closeunit(unit);
    if (k == 0) {
        std::string text = "No help about the topic ";
        text += pushqstr(topic);
        text += '.';
        errormsg(text);
    } else if (k == 1 && lookup(listedtopic(first.entry), helpdir) == Lookup::failed) {
        errormsg("Help topics list is not up to date.");
    }
}

// Shows definition k: its kind and name, its stored lines (the line "parameter ..." that names
// its arguments first, when it has one) and "end".
void showdefinition(int k, std::string_view name) {
    const auto i = static_cast<std::size_t>(k - 1);
    std::string head = interp.deftable.kinds[i] <= topdepth ? "command " : "subroutine ";
    head += pushstr(name);
    writemsg(infominimal, head);
    const auto& lines = interp.deftable.lines;
    const int last = std::min(interp.deftable.starts[i + 1] - 1, static_cast<int>(lines.size()));
    for (int j = interp.deftable.starts[i]; j <= last; ++j)
        showline(lines[static_cast<std::size_t>(j - 1)]);
    writemsg(infominimal, "end");
}

}  // namespace

void helpcmd(std::span<const Word> params, int n, std::string_view helpdir) {
    if (execrecord.depth >= maxdepth) {
        errormsg("Too many open files.");
        return;
    }
    helpdir = trimright(helpdir);
    if (n == 0) {
        listing(params, 0, "", helpdir);
        return;
    }
    std::string topic;  // the words joined with "_"
    for (int k = 0; k < n; ++k) {
        if (k > 0) topic.append("_");
        topic.append(trimright(wordof(params, k)));
    }
    if (topic.size() > static_cast<std::size_t>(linelen)) topic.resize(linelen);
    if (lookup(topic, helpdir) == Lookup::failed) listing(params, n, topic, helpdir);
}

void typecmd(std::span<const Word> params, int n) {
    if (n != 1) {
        errormsg("Illegal number of parameters.");
        return;
    }
    const auto name = trimright(wordof(params, 0));
    if (const int k = finddef(name); k > 0) {
        showdefinition(k, name);
        return;
    }
    std::string filename;
    if (!findmacrofile(name, filename, true)) {
        if (name.find_first_of(dirchars) == std::string_view::npos)
            errormsg("No such macro or subroutine.");
        else
            macrofilefailed(filename);
        return;
    }
    if (execrecord.depth >= maxdepth) {
        errormsg("Too many open macro files.");
        return;
    }
    const int unit = fileunit();
    if (!openfile(unit, filename, UnitMode::read)) {
        macrofilefailed(filename);
        return;
    }
    std::string line;
    while (nexttextline(unit, line)) showline(line);
    closeunit(unit);
}
