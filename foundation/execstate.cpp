#include "foundation/execstate.h"

#include <algorithm>

#include "foundation/textutil.h"

int finddef(std::string_view name) {
    auto wanted = trimright(name);
    int count = std::min<int>(deftable.count, static_cast<int>(deftable.names.size()));
    for (int k = count; k >= 1; --k)
        if (trimright(deftable.names[k - 1]) == wanted) return k;
    return 0;
}

int hostid() { return 0; }

void resetexecrecords() {
    execstate = ExecState{};
    settings = Settings{};
    quotemask.clear();
    aliastable = AliasTable{};
    deftable = DefTable{};
    hostmode = 0;
    hostline.clear();
    hostpars.clear();
    hostnpar = 0;
    hostqueue.clear();
}
