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

// The bytes of memory that the machine can give a run now, by its account in meminfofile: the
// memory available (MemAvailable; MemFree from a kernel that gives no MemAvailable) with the
// free swap (SwapFree), each given in kB. Without the account, the free memory and swap that
// sysinfo gives.
double availablememory() {
    std::ifstream in(meminfofile);
    double available = -1, free = -1, swap = 0;
    for (std::string key; in >> key;) {
        double kb = 0;
        if (!(in >> kb)) break;
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        if (key == "MemAvailable:") available = kb * 1024;
        if (key == "MemFree:") free = kb * 1024;
        if (key == "SwapFree:") swap = kb * 1024;
    }
    if (available < 0) available = free;
    if (available >= 0) return available + swap;
    struct sysinfo machine {};
    if (::sysinfo(&machine) != 0) return std::numeric_limits<double>::infinity();
    return (static_cast<double>(machine.freeram) + static_cast<double>(machine.freeswap)) *
           machine.mem_unit;
}

}  // namespace

double memorylimit() {
    auto& memory = runmemory;
    if (memory.read) return memory.bytes;
    double limit = std::min(cgrouplimit(), availablememory());
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit rl{};
        if (::getrlimit(resource, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            limit = std::min(limit, static_cast<double>(rl.rlim_cur));
    }
    memory = {true, limit};
    return limit;
}

std::string memorytext(double bytes) { return num(bytes / 1e9) + " GB"; }

}  // namespace sim
