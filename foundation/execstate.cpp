#include "foundation/execstate.h"

#include <algorithm>

namespace {

std::string_view trimright(std::string_view s) {
    auto end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

}  // namespace

int finddef(std::string_view name) {
    auto wanted = trimright(name);
    int count = std::min<int>(deftable.count, static_cast<int>(deftable.names.size()));
    for (int k = count; k >= 1; --k)
        if (trimright(deftable.names[k - 1]) == wanted) return k;
    return 0;
}

int hostid() { return 0; }
