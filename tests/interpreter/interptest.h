#pragma once
// A test host for the executor: statements come from a string, messages go to a string, and
// the words handed back are written into the same string as "<host> word [param] ...". Words
// named in macros run the given lines as a macro level, as a macro file would. With plotixhost
// set, the host answers every other word as plotix does: unknown, so that the executor runs the
// macro file of that name or reports the word.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/cachecheck.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/records.h"
#include "foundation/redirect.h"
#include "foundation/reset.h"
#include "foundation/units.h"
#include "interpreter/executor.h"
#include "interpreter/levels.h"
#include "interpreter/reset.h"
#include "interpreter/sources.h"
#include "interpreter/state.h"
#include "interpreter/words.h"
#include "language/reset.h"
#include "plotting/plotstate.h"
#include "tests/foundation/testdir.h"

namespace interptest {

// The program's records back to their start; the terminal goes back to standard output.
inline void resetall() {
    resetfoundation();
    resetlanguage();
    resetplotting();
    resetinterpreter();
}

// True outside the check build, where a test of the cache check has nothing to check and is
// skipped. A run that asks for the check build (the sanitizer preset's tests set
// CACHE_CHECKS_EXPECTED) fails besides: a check build without its checks must not pass on nothing.
inline bool withoutcachechecks() {
    if constexpr (checkcaches) return false;
    if (std::getenv("CACHE_CHECKS_EXPECTED") != nullptr)
        ADD_FAILURE()
            << "the check build was asked for, and this one was built without CHECK_CACHES";
    return true;
}

using MacroLines = std::vector<std::pair<std::string, std::vector<std::string>>>;

// A script run from a fresh start with the given macro levels, and what it writes.
struct ScriptCase {
    const char* what;
    MacroLines macros;
    const char* script;
    const char* output;
};

// Writes the text into the file as it stands (its directories made first).
inline void writetext(const std::filesystem::path& file, const std::string& text) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

class Host : public ::testing::Test {
protected:
    std::ostringstream screen;
    std::istringstream input;
    std::map<std::string, std::vector<std::string>> macros;
    std::filesystem::path dir;
    std::filesystem::path cwd;
    HostSetup setup = plotixsetup;
    HostCall call;
    bool plotixhost = false;

    void SetUp() override {
        dir = freshtestdir();
        cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        restart();
    }

    // Every record back to its start, and the executor's first call with the setup.
    void restart() {
        resetall();
        screenrecord = &screen;
        stmtin = &input;
        call = HostCall{};
        executor(setup, call);
    }
    void TearDown() override {
        resetall();
        std::filesystem::current_path(cwd);
        std::filesystem::remove_all(dir);
    }

    // Runs the lines of the script, then "quit", from the host queue (so no prompt is written)
    // and returns what was written.
    std::string run(const std::string& script) {
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) queueline(line);
        queueline("quit");
        for (;;) {
            executor(setup, call);
            if (commandword(call.statement) == "quit") break;
            call.mode = answer();
        }
        auto out = screen.str();
        screen.str("");
        return out;
    }

    // Runs every case from a fresh start; each ends at the top level.
    void runcases(std::span<const ScriptCase> cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            restart();
            givemacros(c.macros);
            EXPECT_EQ(run(c.script), c.output);
            EXPECT_EQ(execrecord.depth, topdepth);
        }
    }

    // The macros of a case: levels the host enters itself.
    virtual void givemacros(const MacroLines& lines) {
        macros.clear();
        for (const auto& [name, text] : lines) macros[name] = text;
    }

    // The host's answer to a handed-back word: a test macro runs as a level; any other word is
    // recorded.
    int answer() {
        const Statement& st = call.statement;
        auto it = macros.find(std::string(commandword(st)));
        if (it == macros.end() && plotixhost) return hostunknown;
        if (it == macros.end()) {
            screen << "<host> " << commandword(st);
            for (const auto& word : params(st)) screen << " [" << word.text << "]";
            screen << "\n";
            return hostran;
        }
        if (!entermacro(params(st), nparams(st))) return hostran;
        execrecord.macroname[execrecord.depth] = "lib/" + it->first;
        for (const auto& line : it->second) addlevelline(line);
        return hostran;
    }

    // Writes the lines into the file (its directories made first).
    static void writefile(const std::filesystem::path& file,
                          const std::vector<std::string>& lines) {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file);
        for (const auto& line : lines) out << line << "\n";
    }

    static std::string readfile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace interptest
