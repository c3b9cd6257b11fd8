// Helpers of the simulator tests: a fresh run state, scratch directories and runs of the program.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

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

// What the stand-in ps2pdf writes by default: a PDF line.
inline const std::string standinpdf = "echo '%PDF-1.4 of the stand-in'";

// Writes stand-ins for the end commands into the directory bin (made when missing): plotix and
// ps2pdf, shell scripts that run the commands given.
inline void writestandins(const std::filesystem::path& bin, const std::string& plotix,
                          const std::string& ps2pdf) {
    std::filesystem::create_directories(bin);
    for (const auto& [name, commands] :
         {std::pair{"plotix", plotix}, std::pair{"ps2pdf", ps2pdf}}) {
        writefile(bin / name, "#!/bin/sh\n" + commands + "\n");
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    }
}

// How runvapron runs the program: the shell commands of its stand-ins for plotix and ps2pdf,
// the PATH it is given and the program itself. ps2pdf is given the PostScript file as its
// standard input and the PDF file as its standard output; its stand-in writes a PDF line there
// by default, since a run without a PDF file fails.
struct RunSetup {
    std::string before;  // shell commands run before the program, each ending in "&& "
    std::string redirect = "2>&1";
    std::string plotix = "exit 0";
    std::string ps2pdf = standinpdf;
    std::string path;     // PATH; blank: the stand-ins first, then /usr/bin and /bin
    std::string program;  // blank: the vapron built beside the tests
};

// Runs vapron with the arguments in dir, its standard output and error going where the
// redirections send them (into the run's output by default). The commands run at the end find
// stand-ins first on PATH (in dir/stubbin), so the run depends on no other program: ps2pdf and
// plotix run the shell commands given (a PDF line and nothing by default).
inline ProgramRun runvapron(const std::filesystem::path& dir, const std::string& args,
                            const RunSetup& setup) {
    const auto bin = dir / "stubbin";
    writestandins(bin, setup.plotix, setup.ps2pdf);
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

// The refusal of a file of the figure that another run is writing, with its advice: for the plot
// file, a name of its own; for the PostScript file, a name of its own before the extension; for the
// PDF file, which lies in the working directory, one of its own between the directory and the
// extension, or a directory of its own to start from. example is the name it gives.
inline std::string plotheldby(std::string_view file, std::string_view example) {
    return "Plot file " + std::string(file) +
           " is being written by another run. Give each run its own plot file name (" +
           std::string(example) + ", for instance, whose \"*\" takes a free number).";
}
inline std::string psheldby(std::string_view file, std::string_view example) {
    return "PostScript file " + std::string(file) +
           " is being written by another run. Its name comes from the plot file's name without "
           "its extension: give each run a plot file name that differs there (" +
           std::string(example) + ", for instance, whose \"*\" takes a free number).";
}
inline std::string pdfheldby(std::string_view file, std::string_view example) {
    return "PDF file " + std::string(file) +
           " is being written by another run. Its name comes from the plot file's name without "
           "its directory and extension: give each run a plot file name that differs there (" +
           std::string(example) +
           ", for instance, whose \"*\" takes a free number), or start each run from its own "
           "directory.";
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
