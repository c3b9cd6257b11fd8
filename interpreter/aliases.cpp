/*
 * Keeps aliases in a table sorted by name, so finding one is a binary search. Names are cut to
 * aliasnamelen characters and stripped of trailing blanks both when stored and when looked up, so
 * a definition and a lookup compare the same key. definealias either overwrites the entry with an
 * equal name or inserts a new one in order; findalias numbers aliases from 1, leaving 0 for none.
 */
#include "interpreter/aliases.h"

#include <algorithm>

#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/state.h"

namespace {

// The name as the table keeps it: cut to aliasnamelen characters, without trailing blanks.
std::string_view aliaskey(std::string_view name) { return trimright(name.substr(0, aliasnamelen)); }

// The first position (from 0) whose name is not below the name; count when there is none.
int lowerbound(std::string_view name) {
    int lo = 0;
    int hi = interp.aliastable.count;
    // Keeps names before lo below the name and names from hi on not below it; for "a","c","e" and
    // "d": mid 1 gives lo 2, mid 2 gives hi 2, so the result is 2.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (comparetext(interp.aliastable.names[static_cast<std::size_t>(mid)], name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void definealias(std::string_view name, std::string_view text) {
    name = aliaskey(name);
    const int k = lowerbound(name);
    auto& names = interp.aliastable.names;
    auto& texts = interp.aliastable.texts;
    // An equal name at k is overwritten in place; only a new name adds an entry.
    if (k == interp.aliastable.count ||
        comparetext(names[static_cast<std::size_t>(k)], name) != 0) {
        growaliases(interp.aliastable.count + 1, aliasgrowth);
        const auto at = names.begin() + k;
        // The grown table has a spare slot at count; rotating moves it to k and shifts the later
        // entries up by one, so with count 3 and k 1 slots 1,2,3 become 3,1,2.
        std::rotate(at, names.begin() + interp.aliastable.count,
                    names.begin() + interp.aliastable.count + 1);
        std::rotate(texts.begin() + k, texts.begin() + interp.aliastable.count,
                    texts.begin() + interp.aliastable.count + 1);
        ++interp.aliastable.count;
    }
    names[static_cast<std::size_t>(k)].assign(name);
    texts[static_cast<std::size_t>(k)].assign(text.substr(0, linelen));
}

void listaliases() {
    if (interp.aliastable.count == 0) {
        writemsg(infominimal, "No aliases.");
        return;
    }
    writemsg(infominimal, "Aliases:");
    std::size_t width = 0;
    for (int k = 0; k < interp.aliastable.count; ++k)
        width =
            std::max(width, trimright(interp.aliastable.names[static_cast<std::size_t>(k)]).size());
    std::string line;
    for (int k = 0; k < interp.aliastable.count; ++k) {
        const auto& name = interp.aliastable.names[static_cast<std::size_t>(k)];
        line.assign("  ");
        line.append(std::string_view(name).substr(0, width));
        // Pads every name to the widest, so the texts start in one column.
        line.resize(2 + width, ' ');
        line.append(interp.aliastable.texts[static_cast<std::size_t>(k)]);
        if (line.size() > static_cast<std::size_t>(linelen)) line.resize(linelen);
        writemsg(infominimal, pushstr(line));
    }
}

}  // namespace

void growaliases(int n, int headroom) {
    growpair(interp.aliastable.names, interp.aliastable.texts, n, headroom);
}

void aliascmd(std::span<const Word> params, int n) {
    if (n == 0) {
        listaliases();
    } else if (n == 2) {
        definealias(params[0].text, params[1].text);
    } else {
        errormsg("Illegal number of parameters.");
    }
}

int findalias(std::string_view word) {
    if (interp.aliastable.count == 0) return 0;
    word = aliaskey(word);
    const int k = lowerbound(word);
    if (k < interp.aliastable.count &&
        comparetext(interp.aliastable.names[static_cast<std::size_t>(k)], word) == 0)
        return k + 1;
    return 0;
}
