// Helpers of the simulator tests: a fresh run state, scratch directories and runs of the program.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "simulator/console.h"
#include "simulator/state.h"

namespace sim {

// Points the simulator's console at a file of its own while it lives.
struct ConsoleCapture {
    std::FILE* file = std::tmpfile();
    ConsoleCapture() { simout = file; }
    ~ConsoleCapture() {
        simout = stdout;
        std::fclose(file);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything written to the console so far.
    std::string text() const {
        std::fflush(file);
        std::string out;
        std::rewind(file);
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, file)) > 0) out.append(buf, got);
        return out;
    }
};

// A fresh directory under the temporary directory, removed with the object.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vapronXXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// Works in the directory while it lives, so that the PDF file of a plot file, which the plot
// writer holds in the working directory, is the test's own and no other test's run beside it.
struct WorkingDir {
    std::filesystem::path before = std::filesystem::current_path();
    explicit WorkingDir(const std::filesystem::path& dir) { std::filesystem::current_path(dir); }
    ~WorkingDir() { std::filesystem::current_path(before); }
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;
};

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(TEST_SOURCE_DIR) / "simulator" / "data" / name;
}

inline std::string readfile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writefile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

struct ProgramRun {
    int status = -1;
    std::string out;  // standard output and standard error together, unless redirected
};

// How runvapron runs the program: the shell commands of its stand-ins for plotix and ps2pdf,
// the PATH it is given and the program itself.
struct RunSetup {
    std::string before;  // shell commands run before the program, each ending in "&& "
    std::string redirect = "2>&1";
    std::string plotix = "exit 0";
    std::string ps2pdf = "exit 0";
    std::string path;     // PATH; blank: the stand-ins first, then /usr/bin and /bin
    std::string program;  // blank: the vapron built beside the tests
};

// Runs vapron with the arguments in dir, its standard output and error going where the
// redirections send them (into the run's output by default). The commands run at the end find
// stand-ins first on PATH (in dir/stubbin), so the run depends on no other program: ps2pdf and
// plotix run the shell commands given (nothing by default).
inline ProgramRun runvapron(const std::filesystem::path& dir, const std::string& args,
                            const RunSetup& setup) {
    auto bin = dir / "stubbin";
    std::filesystem::create_directories(bin);
    for (const char* name : {"plotix", "ps2pdf"}) {
        writefile(
            bin / name,
            "#!/bin/sh\n" + (name == std::string("plotix") ? setup.plotix : setup.ps2pdf) + "\n");
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    }
    const std::string path = setup.path.empty() ? bin.string() + ":/usr/bin:/bin" : setup.path;
    const std::string program =
        setup.program.empty() ? std::string(TEST_BIN_DIR) + "/vapron" : setup.program;
    std::string cmd = "cd '" + dir.string() + "' && " + setup.before + "PATH='" + path + "' '" +
                      program + "' " + args + " " + setup.redirect;
    ProgramRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, got);
    int st = pclose(p);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return run;
}

inline ProgramRun runvapron(const std::filesystem::path& dir, const std::string& args,
                            const std::string& redirect = "2>&1",
                            const std::string& plotix = "exit 0") {
    RunSetup setup;
    setup.redirect = redirect;
    setup.plotix = plotix;
    return runvapron(dir, args, setup);
}

// A pattern of a death test's message that matches the text exactly as it stands.
inline std::string literalpattern(std::string_view text) {
    std::string pattern;
    for (char c : text) {
        if (std::string_view("()[]{}.*+?^$|\\").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// What the refusal of a file of the figure that another run is writing tells to do: for the PDF
// file, which lies in the working directory, and for the plot file and the PostScript file, which
// lie beside the plot file wherever the run starts.
constexpr std::string_view owndirectory =
    "Start each run from its own directory, or give each run its own plot file name (a name with "
    "a \"*\", for instance).";
constexpr std::string_view ownname =
    "Give each run its own plot file name (a name with a \"*\", for instance).";

// The message that refuses a file of the figure that another run is writing, the file given by
// its kind and name ("PDF file q.pdf"), with the advice.
inline std::string writtenbyanother(std::string_view file, std::string_view advice) {
    return std::string(file) + " is being written by another run. " + std::string(advice);
}

// The last line of a program's output.
inline std::string lastline(const std::string& out) {
    auto end = out.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    auto start = out.rfind('\n', end);
    return out.substr(start == std::string::npos ? 0 : start + 1,
                      end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace sim
