#include "foundation/syswrap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh directory under the system's temporary directory, removed with its contents.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "syswrapXXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void setmtime(const fs::path& p, std::int64_t secs) {
    struct timespec times[2] = {{static_cast<time_t>(secs), 0}, {static_cast<time_t>(secs), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

struct MtimeCase {
    std::int64_t secs;
    std::int32_t result;
};
const MtimeCase mtimecases[] = {
    {1000000000, 1000000000},   {0, 0}, {2147483647, 2147483647},
    {2147483648LL, 2147483647},  // after 2038: held at the top, never negative
    {4102444800LL, 2147483647},  // 2100-01-01
    {-86400, -86400},            // before 1970 is a time, not a failure
};

TEST(SysWrap, FilemtimeReadsAndSaturates) {
    TempDir dir;
    const fs::path file = dir.path / "data.grf";
    std::ofstream(file) << "1 2\n";
    for (const auto& c : mtimecases) {
        setmtime(file, c.secs);
        EXPECT_EQ(filemtime(file.string() + "   "), c.result) << c.secs;
    }
    EXPECT_EQ(filemtime((dir.path / "missing").string()), -1);
    EXPECT_EQ(filemtime(""), -1);
    EXPECT_EQ(filemtime("   "), -1);
}

// Restores the working directory of the test process.
struct KeepCwd {
    fs::path saved = fs::current_path();
    ~KeepCwd() { fs::current_path(saved); }
};

TEST(SysWrap, ChangedirAndCurrentdir) {
    KeepCwd keep;
    TempDir dir;
    const std::string start = currentdir();
    EXPECT_EQ(start, fs::current_path().string());

    EXPECT_NE(changedir(""), 0);
    EXPECT_NE(changedir("    "), 0);
    EXPECT_NE(changedir((dir.path / "missing").string()), 0);
    EXPECT_EQ(currentdir(), start);  // failures leave the directory as it was

    fs::create_directory(dir.path / "sub dir");
    ASSERT_EQ(changedir((dir.path / "sub dir").string() + "  "), 0);
    EXPECT_EQ(currentdir(), fs::canonical(dir.path / "sub dir").string());
    ASSERT_EQ(changedir(".."), 0);
    EXPECT_EQ(currentdir(), fs::canonical(dir.path).string());
}

// What the process writes to standard output, caught in a file while fn runs.
template <class Fn>
std::string capturestdout(const fs::path& file, Fn fn) {
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::close(fd);
    fn();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SysWrap, RunshellKeepsOutputOrder) {
    TempDir dir;
    int status = -99;
    // Standard output to a file is fully buffered: without a flush before the shell starts,
    // the lines written before would come out after the shell's own line.
    std::string out = capturestdout(dir.path / "out", [&] {
        std::printf("before\n");
        std::cout << "stream\n";
        status = runshell("echo shell   ");
        std::printf("after\n");
    });
    EXPECT_EQ(out, "before\nstream\nshell\nafter\n");
    EXPECT_EQ(status, 0);
}

TEST(SysWrap, RunshellReturnsTheSystemStatus) {
    EXPECT_EQ(runshell("true"), 0);
    const int status = runshell("exit 3");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

// One file under two names, of every kind: a FIFO too (nothing opens it), through a symbolic and
// a hard link; two files of one kind are two, and a missing name is no file.
TEST(SysWrap, SamefileFollowsNamesToTheFile) {
    TempDir dir;
    const auto p = [&dir](const char* name) { return (dir.path / name).string(); };
    ASSERT_EQ(::mkfifo(p("f").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(p("g").c_str(), 0600), 0);
    std::ofstream(p("r")) << "x\n";
    fs::create_symlink("f", p("f.link"));
    fs::create_hard_link(p("f"), p("f.hard"));
    fs::create_symlink("r", p("r.link"));
    EXPECT_TRUE(samefile(p("f"), p("f.link")));
    EXPECT_TRUE(samefile(p("f.hard"), p("f.link")));
    EXPECT_TRUE(samefile(p("r.link"), (dir.path / "." / "r").string()));
    EXPECT_FALSE(samefile(p("f"), p("g")));
    EXPECT_FALSE(samefile(p("f"), p("r")));
    EXPECT_FALSE(samefile(p("missing"), p("missing")));
}

TEST(SysWrap, Stubs) {
    int result = 5;
    EXPECT_EQ(stubfail("a", "b", result), -1);
    EXPECT_EQ(result, -1);
    std::vector<std::int32_t> flags = {7, 7, 7};
    stubclear(0, 2, 0, 0, 0, 0, 0, flags);
    stubclear(0, 4, 0, 0, 0, 0, 0, flags);  // beyond the array: nothing changes
    EXPECT_EQ(flags, (std::vector<std::int32_t>{7, 0, 7}));
    EXPECT_TRUE(stubtrue());
    EXPECT_FALSE(stubfalse());
    int a = 1, b = 2;
    stubzero(9, a, b);
    EXPECT_EQ(a + b, 0);
}

}  // namespace
