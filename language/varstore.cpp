#include "language/varstore.h"

#include <algorithm>

#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/textutil.h"
#include "language/values.h"

void growvars(int n, int headroom) { growpair(varstore.names, varstore.values, n, headroom); }

void startvariables() {
    varstore.count = 0;
    growvars(1, vargrowth);
}

void beginlevelvars(int depth) { varstore.varbase[depth] = varstore.count + 1; }

void droplevelvars(int depth) { varstore.count = varstore.varbase[depth] - 1; }

void appendvar(std::string_view name, std::string_view value) {
    growvars(varstore.count + 1, vargrowth);
    const auto k = static_cast<std::size_t>(varstore.count++);
    varstore.names[k].assign(varname(name));
    varstore.values[k].assign(value);
}

void renamevar(int k, std::string_view name) {
    varstore.names[static_cast<std::size_t>(k - 1)].assign(varname(name));
}

void setvarvalue(int k, std::string_view value) {
    varstore.values[static_cast<std::size_t>(k - 1)].assign(trimright(value.substr(0, linelen)));
}

void setvarentry(int k, std::string_view name, std::string_view value) {
    renamevar(k, name);
    setvarvalue(k, value);
}

std::string_view varname(std::string_view name) { return trimright(name.substr(0, namelen)); }

int findvar(std::string_view name, int last) {
    return findname(varname(name), varstore.names, std::min(last, varstore.count));
}

int findvar(std::string_view name) { return findvar(name, varstore.count); }

int globalcount() {
    if (execstate.depth <= topdepth) return varstore.count;
    return varstore.varbase[topdepth + 1] - 1;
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
