/*
 * Hands trimmed texts to POSIX and C library calls and turns their outcomes into plain values: 0
 * or -1, an empty text, a clamped time or a bool.
 */
#include "foundation/syswrap.h"

#include "foundation/textutil.h"
#include "foundation/units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <vector>

int changedir(std::string_view path) {
    const std::string p(trimright(path));
    return ::chdir(p.c_str()) == 0 ? 0 : -1;
}

std::string currentdir() {
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
        // The buffer doubles from 4096 bytes while getcwd reports ERANGE; after a failing 2 MiB
        // attempt the empty text is returned.
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
}

int runshell(std::string_view command) {
    std::cout.flush();
    // std::cout, every C stream and every unit are flushed before the shell starts, because the
    // command writes to the same descriptors directly.
    std::fflush(nullptr);
    for (int unit = 1; unit <= maxunit; ++unit) flushunit(unit);
    const std::string c(trimright(command));
    return std::system(c.c_str());
}

std::int32_t filemtime(std::string_view path) {
    const std::string p(trimright(path));
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return -1;
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    // st_mtime may be a 64-bit time_t, so it is clamped to the 32-bit range rather than narrowed.
    if (st.st_mtime > highest) return highest;
    if (st.st_mtime < lowest) return lowest;
    return static_cast<std::int32_t>(st.st_mtime);
}

bool samefile(std::string_view a, std::string_view b) {
    const std::string pa(trimright(a)), pb(trimright(b));
    struct stat sa {};
    struct stat sb {};
    if (::stat(pa.c_str(), &sa) != 0 || ::stat(pb.c_str(), &sb) != 0) return false;
    // Device and inode numbers together identify a file, so hard links and symbolic links to one
    // file compare equal.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int stubfail(std::string_view, std::string_view, int& result) {
    result = -1;
    return -1;
}

void stubclear(int, int n, int, int, int, int, int, std::span<std::int32_t> flags) {
    if (n >= 1 && static_cast<std::size_t>(n) <= flags.size()) flags[n - 1] = 0;
}

bool stubtrue() { return true; }

bool stubfalse() { return false; }

void stubzero(int, int& a, int& b) {
    a = 0;
    b = 0;
}
