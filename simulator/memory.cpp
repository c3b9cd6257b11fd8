#include "simulator/memory.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <string_view>

#include "simulator/format.h"

namespace sim {

namespace {

// The number a file of the control group holds ("max" or none: no limit).
double cgroupnumber(const std::string& file) {
    std::ifstream in(file);
    std::string text;
    double value = std::numeric_limits<double>::infinity();
    if (!(in >> text)) return value;
    unsigned long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size()) value = static_cast<double>(n);
    return value;
}

// The memory limit of the control group of this process, of the unified hierarchy or of the
// memory controller of the older one; infinity when there is none.
double cgrouplimit() {
    std::ifstream in("/proc/self/cgroup");
    double limit = std::numeric_limits<double>::infinity();
    for (std::string line; std::getline(in, line);) {
        // id:controllers:path
        auto first = line.find(':');
        auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        std::string_view controllers(line.data() + first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        if (path == "/") path.clear();
        if (line.starts_with("0::"))
            limit = std::min(limit, cgroupnumber("/sys/fs/cgroup" + path + "/memory.max"));
        else if (controllers == "memory")
            limit = std::min(
                limit, cgroupnumber("/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes"));
    }
    return limit;
}

}  // namespace

double memorylimit() {
    double limit = cgrouplimit();
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit rl{};
        if (::getrlimit(resource, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            limit = std::min(limit, static_cast<double>(rl.rlim_cur));
    }
    struct sysinfo machine {};
    if (::sysinfo(&machine) == 0)
        limit = std::min(limit, (static_cast<double>(machine.totalram) +
                                 static_cast<double>(machine.totalswap)) *
                                    machine.mem_unit);
    return limit;
}

std::string memorytext(double bytes) { return num(bytes / 1e9) + " GB"; }

}  // namespace sim
