#include "language/variables.h"

#include <algorithm>

#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "language/evaluator.h"
#include "language/records.h"
#include "language/substitution.h"
#include "language/varstore.h"

namespace {

// What a name's selection addresses: one list item, or positions first..last of the value.
struct Selection {
    int item = 0;  // 0 for positions
    int first = 1;
    int last = linelen;
};

void reporttext(std::string_view head, std::string_view text) {
    std::string message(head);
    message += pushqstr(text);
    message += '.';
    errormsg(message);
}

// A bound of a positions selection: blank gives the default.
bool readbound(EvalContext& ev, std::string_view bound, int blankvalue, int& value) {
    std::int64_t read = 0;
    if (!readselbound(ev, bound, blankvalue, read, reporttext)) return false;
    value = static_cast<int>(read);
    return true;
}

// Splits "name(selection)" at its first "(" into the name and the selection. Single quotes
// switch quoting; inside parentheses nest; a ":" ends the first bound at any level; a ")" that
// closes the first "(" before any ":" makes a list selection. What follows the selection is
// ignored. Returns false after reporting an error.
bool splitname(EvalContext& ev, std::string_view text, std::string_view& name, Selection& sel) {
    auto open = text.find('(');
    if (open == 0 || trimright(text.substr(0, open)).empty()) {
        errormsg("Missing variable name.");
        return false;
    }
    name = trimright(text.substr(0, open));
    if (open == std::string_view::npos) return true;

    std::size_t colon = std::string_view::npos, close = std::string_view::npos;
    bool quoted = false;
    int nesting = 0;
    for (std::size_t i = open + 1; i < text.size() && close == std::string_view::npos; ++i) {
        const char c = text[i];
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++nesting;
        if (c == ')' && nesting-- == 0) close = i;
        if (c == ':' && colon == std::string_view::npos) colon = i;
    }
    auto between = [&](std::size_t from, std::size_t to) {
        return text.substr(from, std::min(to, text.size()) - from);
    };
    if (colon == std::string_view::npos && close != std::string_view::npos) {
        int status = 0;
        sel.item = evalint(ev, between(open + 1, close), status);
        if (status == 0 && sel.item >= 1) return true;
        reporttext("Illegal selection ", text);
        return false;
    }
    if (!readbound(ev, between(open + 1, colon), 1, sel.first)) return false;
    if (colon != std::string_view::npos &&
        !readbound(ev, between(colon + 1, close), linelen, sel.last))
        return false;
    if (1 <= sel.first && sel.first <= sel.last && sel.last <= linelen) return true;
    reporttext("Illegal substring selection ", text);
    return false;
}

bool specialname(std::string_view name) {
    return std::find(std::begin(specialnames), std::end(specialnames), name) !=
           std::end(specialnames);
}

// The last entry the search rule looks at.
int searchlimit(int mode) {
    const bool inmacro = execstate.depth > topdepth;
    switch (mode) {
        case setanylevel:
            return varrecord.count;
        case setexternal:
            return inmacro ? varrecord.varbase[static_cast<std::size_t>(execstate.depth)] - 1
                           : varrecord.count;
        case setglobal:
            return globalcount();
        default:
            fatalmsg("Illegal variable setting mode.");
    }
}

// Adds an entry with an empty value at the end of the global section and returns its index: the
// last entry at the top level; inside a macro the local variables of all running levels move up
// by one place.
int addglobal(std::string_view name) {
    const int at = globalcount() + 1;
    ++varrecord.count;
    growvars(varrecord.count, vargrowth);
    auto rotate = [&](auto& v) {
        std::rotate(v.begin() + at - 1, v.begin() + varrecord.count - 1,
                    v.begin() + varrecord.count);
    };
    rotate(varrecord.names);
    rotate(varrecord.values);
    for (int d = topdepth + 1; d <= execstate.depth; ++d)
        ++varrecord.varbase[static_cast<std::size_t>(d)];
    varrecord.names[static_cast<std::size_t>(at - 1)].assign(name);
    varrecord.values[static_cast<std::size_t>(at - 1)].clear();
    return at;
}

void trimvalue(std::string& value) { value.resize(trimright(value).size()); }

// Positions first..last of the value become the new text, cut or blank-padded to fit.
void setpositions(std::string& value, std::string_view text, int first, int last) {
    const auto from = static_cast<std::size_t>(first - 1);
    const auto width = static_cast<std::size_t>(last - first + 1);
    if (value.size() < from + width) value.resize(from + width, ' ');
    text = text.substr(0, width);
    value.replace(from, text.size(), text);
    std::fill(value.begin() + static_cast<std::ptrdiff_t>(from + text.size()),
              value.begin() + static_cast<std::ptrdiff_t>(from + width), ' ');
}

// The comma positions a list edit needs: the count m, the first, the k-1st, the kth and the last.
struct Commas {
    int count = 0;
    std::size_t first = 0, before = 0, at = 0, last = 0;
};

Commas findcommas(std::string_view list, int k) {
    Commas c;
    for (std::size_t pos = itemend(list, 0); pos < list.size(); pos = itemend(list, pos + 1)) {
        ++c.count;
        if (c.count == 1) c.first = pos;
        if (c.count == k - 1) c.before = pos;
        if (c.count == k) c.at = pos;
        c.last = pos;
    }
    return c;
}

// A value being made in a line of the caller's: what goes beyond the line is cut.
struct LineOut {
    SlotText& chars;
    std::size_t len = 0;

    void put(std::string_view part) {
        const auto n = std::min(part.size(), chars.size() - len);
        std::copy_n(part.begin(), n, chars.begin() + static_cast<std::ptrdiff_t>(len));
        len += n;
    }
    void put(std::size_t count, char c) {
        const auto n = std::min(count, chars.size() - len);
        std::fill_n(chars.begin() + static_cast<std::ptrdiff_t>(len), n, c);
        len += n;
    }
    std::string_view text() const { return {chars.data(), len}; }
};

// Sets item k of the list value to the item (a blank item empties or removes it); trailing empty
// items are dropped when an item is cleared. The new list is made in a line of the call's own,
// since the old one is its source.
void setitem(std::string& value, std::string_view item, int k) {
    std::string_view old = nullvalue(value) ? std::string_view() : trimright(value);
    item = trimright(item);
    const Commas c = findcommas(old, k);
    const int m = c.count;
    SlotText line;
    LineOut out{line};
    if (k == 1) {
        out.put(item);
        if (m > 0) out.put(old.substr(c.first));
    } else if (k <= m) {
        out.put(old.substr(0, c.before + 1));
        out.put(item);
        out.put(old.substr(c.at));
    } else if (k == m + 1) {
        out.put(old.substr(0, (item.empty() ? c.last : c.last + 1)));
        out.put(item);
    } else if (!item.empty()) {
        out.put(old);
        out.put(static_cast<std::size_t>(k - m - 1), ',');
        out.put(item);
    } else {
        out.put(old);
    }
    std::string_view made = out.text();
    if (item.empty()) made = made.substr(0, made.find_last_not_of(", ") + 1);
    value.assign(made);
}

}  // namespace

void setvar(EvalContext& ev, std::string_view name, std::string_view value, int mode) {
    std::string_view text = trimright(name.substr(0, linelen));
    std::string_view base;
    Selection sel;
    if (!splitname(ev, text, base, sel)) return;
    if (!std::all_of(base.begin(), base.end(), identchar)) {
        reporttext("Illegal variable name ", base);
        return;
    }
    // The value may lie in the store, whose entries move when a variable is added.
    SlotText copy;
    const auto newlen = std::min(value.size(), copy.size());
    std::copy_n(value.begin(), newlen, copy.begin());
    const std::string_view newvalue(copy.data(), newlen);

    int k = findvar(base, searchlimit(mode));
    const bool added = k == 0;
    if (added) k = addglobal(varname(base));
    // The old value can only come back after an error: one pending already, or one that applying
    // a special variable reports.
    const auto& storedname = varrecord.names[static_cast<std::size_t>(k - 1)];
    const bool special = specialname(storedname);
    std::string oldvalue;  // set aside only where it may come back, which is no common path
    if (msgstate.error || special)
        oldvalue = added ? std::string_view("NULL")
                         : std::string_view(varrecord.values[static_cast<std::size_t>(k - 1)]);
    std::string& stored = varrecord.values[static_cast<std::size_t>(k - 1)];
    if (sel.item > 0)
        setitem(stored, newvalue, sel.item);
    else if (sel.first == 1 && sel.last == linelen)
        stored.assign(newvalue);
    else
        setpositions(stored, newvalue, sel.first, sel.last);
    trimvalue(stored);

    if (!msgstate.error && special) applysetting(storedname);
    if (msgstate.error) varrecord.values[static_cast<std::size_t>(k - 1)] = oldvalue;
}
