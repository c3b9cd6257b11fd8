#include "language/varstore.h"

#include <algorithm>

#include "foundation/arrays.h"
#include "foundation/execstate.h"
#include "foundation/textutil.h"
#include "language/values.h"

void growvars(int n, int headroom) { growpair(varstore.names, varstore.values, n, headroom); }

std::string_view varname(std::string_view name) { return trimright(name.substr(0, namelen)); }

int findvar(std::string_view name, int last) {
    return findname(varname(name), varstore.names, std::min(last, varstore.count));
}

int findvar(std::string_view name) { return findvar(name, varstore.count); }

int globalcount() {
    if (execstate.depth <= topdepth) return varstore.count;
    return execstate.varbase[topdepth + 1] - 1;
}

bool nullvalue(std::string_view value) { return trimright(value) == "NULL"; }

std::size_t itemend(std::string_view list, std::size_t from) {
    bool quoted = false;
    for (std::size_t i = from; i < list.size(); ++i) {
        if (list[i] == '\'') quoted = !quoted;
        if (list[i] == ',' && !quoted) return i;
    }
    return list.size();
}

void getvar(std::string_view name, std::string& value) {
    int k = findvar(name);
    if (k == 0)
        value.clear();
    else
        value = varstore.values[static_cast<std::size_t>(k - 1)];
}
