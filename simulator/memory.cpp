#include "simulator/memory.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

#include "simulator/format.h"

namespace sim {

namespace {

constexpr double nolimit = std::numeric_limits<double>::infinity();

// The number a file of a control group holds ("max" or none: no limit).
double cgroupnumber(const std::string& file) {
    std::ifstream in(file);
    std::string text;
    if (!(in >> text)) return nolimit;
    unsigned long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size()) return static_cast<double>(n);
    return nolimit;
}

// The parts of the text between the separators, empty ones kept.
std::vector<std::string_view> splitat(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
        auto end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// True when the comma-separated list holds the item.
bool listholds(std::string_view list, std::string_view item) {
    const auto items = splitat(list, ',');
    return std::ranges::find(items, item) != items.end();
}

// A hierarchy of control groups that can limit memory, where it is mounted: the group that the
// mount point shows (the hierarchy's root, or in a container the container's own group) and the
// directory. The unified hierarchy limits by memory.max, the older one by the
// memory.limit_in_bytes of its memory controller.
struct GroupMount {
    bool unified = false;
    std::string root, dir;
};

// A path of mountinfo as it is: the kernel writes a blank, tab, line end or backslash in it as
// "\" and three octal digits.
std::string mountpath(std::string_view field) {
    std::string path;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && field.size() - i > 3 &&
                           std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                                       [](char c) { return c >= '0' && c <= '7'; });
        if (!octal) {
            path += field[i];
            continue;
        }
        path += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                  (field[i + 3] - '0'));
        i += 3;
    }
    return path;
}

// The mounts of the hierarchies that can limit memory, by the mountinfo of procselfdir. A line
// is "ID parent major:minor root mountpoint options [optional fields] - type source
// superoptions"; the memory controller of the older hierarchy is among the superoptions.
std::vector<GroupMount> memorymounts() {
    std::ifstream in(procselfdir + "/mountinfo");
    std::vector<GroupMount> mounts;
    for (std::string line; std::getline(in, line);) {
        const auto fields = splitat(line, ' ');
        if (fields.size() < 6) continue;
        auto dash = std::find(fields.begin() + 6, fields.end(), "-");
        if (fields.end() - dash < 4) continue;
        const bool unified = dash[1] == "cgroup2";
        if (unified || (dash[1] == "cgroup" && listholds(dash[3], "memory")))
            mounts.push_back({unified, mountpath(fields[3]), mountpath(fields[4])});
    }
    return mounts;
}

// The path without the "/" it may end with: "/" itself is "".
std::string_view grouppath(std::string_view path) {
    return path.ends_with('/') ? path.substr(0, path.size() - 1) : path;
}

// The least memory limit of the group at path in a hierarchy and of every group that encloses
// it, as far up as a mount of the hierarchy shows them; infinity when there is none.
double enclosedlimit(const std::vector<GroupMount>& mounts, bool unified, std::string_view path) {
    const char* file = unified ? "/memory.max" : "/memory.limit_in_bytes";
    path = grouppath(path);
    for (const auto& mount : mounts) {
        const std::string_view root = grouppath(mount.root);
        if (mount.unified != unified || !path.starts_with(root) ||
            (path.size() > root.size() && path[root.size()] != '/'))
            continue;
        double limit = nolimit;
        for (auto group = path.substr(root.size());; group = group.substr(0, group.rfind('/'))) {
            limit = std::min(limit, cgroupnumber(mount.dir + std::string(group) + file));
            if (group.empty()) return limit;
        }
    }
    return nolimit;
}

// The memory limit of the control groups of this process: the least of the limits of its group
// and of the groups that enclose it, in the unified hierarchy and in the memory controller's
// hierarchy of the older one; infinity when there is none.
double cgrouplimit() {
    std::ifstream in(procselfdir + "/cgroup");
    const std::vector<GroupMount> mounts = memorymounts();
    double limit = nolimit;
    for (std::string line; std::getline(in, line);) {
        // hierarchy-ID:controllers:path, "0::path" for the unified hierarchy
        auto first = line.find(':');
        auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        std::string_view controllers(line.data() + first + 1, second - first - 1);
        std::string_view path(line.data() + second + 1, line.size() - second - 1);
        const bool unified = line.starts_with("0::");
        if (unified || listholds(controllers, "memory"))
            limit = std::min(limit, enclosedlimit(mounts, unified, path));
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
    if (::sysinfo(&machine) != 0) return nolimit;
    return (static_cast<double>(machine.freeram) + static_cast<double>(machine.freeswap)) *
           machine.mem_unit;
}

// The bytes of this process's resident memory by its account in procselfdir (statm, whose second
// figure is the resident pages); 0 without the account.
double residentmemory() {
    std::ifstream in(procselfdir + "/statm");
    double size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

double memorylimit() {
    auto& memory = runmemory;
    if (memory.read) return memory.bytes;
    // Every figure bounds the whole process: a check compares it with the program's own memory
    // and the run's together. A control group's limit and the rlimits count what the process
    // holds already; the memory that the machine has available is what it has beside that, so
    // the program's own is added to it rather than counted twice. The resident memory is less
    // than the address space that RLIMIT_AS counts: a run that such a limit holds to less fails
    // to take its arrays, which it takes before it writes anything, and ends with a message; it
    // is not killed, as it would be under a group's limit, where the figure is the one counted.
    const double own = residentmemory();
    double limit = std::min(cgrouplimit(), availablememory() + own);
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit rl{};
        if (::getrlimit(resource, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            limit = std::min(limit, static_cast<double>(rl.rlim_cur));
    }
    memory = {true, limit, own};
    return limit;
}

std::string memorytext(double bytes) { return num(bytes / 1e9) + " GB"; }

bool fitsmemory(double rest, double textbytes) {
    const double limit = memorylimit();
    return rest + textbytes + runmemory.own <= limit;
}

std::string memoryshortfall(double rest, double textbytes) {
    constexpr double showntext = 1e6;
    const double limit = memorylimit(), own = runmemory.own;
    std::string beside;
    if (textbytes > 0 && (textbytes >= showntext || rest + own <= limit))
        beside = " beside the " + memorytext(textbytes) + " that the parameter file's text takes";
    if (own > 0 && rest <= limit)
        beside += (beside.empty() ? " beside the " : " and the ") + memorytext(own) +
                  " that vapron itself takes";
    return beside + "; this run can have " + memorytext(limit) + ".";
}

}  // namespace sim
