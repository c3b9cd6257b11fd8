#include "interpreter/aliases.h"

#include <algorithm>

#include "foundation/arrays.h"
#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"

namespace {

std::string_view cutname(std::string_view name) { return trimright(name.substr(0, aliasnamelen)); }

// The first position (from 0) whose name is not below the name; count when there is none.
int lowerbound(std::string_view name) {
    int lo = 0;
    int hi = aliastable.count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (comparetext(aliastable.names[static_cast<std::size_t>(mid)], name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void definealias(std::string_view name, std::string_view text) {
    name = cutname(name);
    const int k = lowerbound(name);
    auto& names = aliastable.names;
    auto& texts = aliastable.texts;
    if (k == aliastable.count || comparetext(names[static_cast<std::size_t>(k)], name) != 0) {
        growaliases(aliastable.count + 1, aliasgrowth);
        const auto at = names.begin() + k;
        std::rotate(at, names.begin() + aliastable.count, names.begin() + aliastable.count + 1);
        std::rotate(texts.begin() + k, texts.begin() + aliastable.count,
                    texts.begin() + aliastable.count + 1);
        ++aliastable.count;
    }
    names[static_cast<std::size_t>(k)].assign(name);
    texts[static_cast<std::size_t>(k)].assign(text.substr(0, linelen));
}

void listaliases() {
    if (aliastable.count == 0) {
        writemsg(2, "No aliases.");
        return;
    }
    writemsg(2, "Aliases:");
    std::size_t width = 0;
    for (int k = 0; k < aliastable.count; ++k)
        width = std::max(width, trimright(aliastable.names[static_cast<std::size_t>(k)]).size());
    std::string line;
    for (int k = 0; k < aliastable.count; ++k) {
        const auto& name = aliastable.names[static_cast<std::size_t>(k)];
        line.assign("  ");
        line.append(std::string_view(name).substr(0, width));
        line.resize(2 + width, ' ');
        line.append(aliastable.texts[static_cast<std::size_t>(k)]);
        if (line.size() > static_cast<std::size_t>(linelen)) line.resize(linelen);
        writemsg(2, pushstr(line));
    }
}

}  // namespace

void aliascmd(std::span<const std::string> params, int n) {
    if (n == 0) {
        listaliases();
    } else if (n == 2) {
        definealias(params[0], params[1]);
    } else {
        errormsg("Illegal number of parameters.");
    }
}

int findalias(std::string_view word) {
    if (aliastable.count == 0) return 0;
    word = cutname(word);
    const int k = lowerbound(word);
    if (k < aliastable.count &&
        comparetext(aliastable.names[static_cast<std::size_t>(k)], word) == 0)
        return k + 1;
    return 0;
}
