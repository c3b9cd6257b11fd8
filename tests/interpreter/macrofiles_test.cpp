// Macro files: the search along path, loading a file as a level with its arguments and local
// variables, the depth limit, and the error action inside macro files.

#include <stdexcept>
#include <streambuf>
#include <string>

#include "interpreter/macrofiles.h"
#include "tests/interpreter/interptest.h"
#include "tests/interpreter/longline.h"

namespace {

using interptest::Host;

// The host of plotix; the macros of a case are files in a fresh directory.
class MacroFiles : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        plotixhost = true;
    }
    void givemacros(const interptest::MacroLines& files) override {
        std::filesystem::current_path(cwd);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        for (const auto& [name, lines] : files) writefile(name, lines);
    }
};
using MacroFilesDeathTest = MacroFiles;

const interptest::ScriptCase filecases[] = {
    {"path is searched from left to right; a blank before a comma belongs to the entry",
     {{"lib/foo.trv", {"print lib ${fullmacro}"}},
      {"foo.trv", {"print dot ${fullmacro}"}},
      {"opt/foo.trv", {"print opt ${fullmacro}"}}},
     "path := lib,.,opt\nfoo\npath := nowhere, opt ,.\nfoo\npath := ,,opt\nfoo",
     "lib lib/foo\n    Ready.\ndot ./foo\n    Ready.\nopt opt/foo\n    Ready.\n"},
    {"a word with a slash or a bracket is the path itself",
     {{"sub/foo.trv", {"print sub ${fullmacro}"}}, {"a]b.trv", {"print ${fullmacro}"}}},
     "path := sub\nsub/foo\na]b\nnothere/foo",
     "sub sub/foo\n    Ready.\na]b\n    Ready.\n*** ERROR: Illegal command \"nothere/foo\".\n"},
    {"without path only paths are found",
     {{"foo.trv", {"print foo"}}},
     "foo\n./foo",
     "*** ERROR: Illegal command \"foo\".\nfoo\n    Ready.\n"},
    {"a directory is no macro file",
     {{"lib/foo.trv/x", {}}, {"foo.trv", {"print dot"}}},
     "path := lib,.\nfoo",
     "dot\n    Ready.\n"},
    {"arguments and local variables belong to their level",
     {{"m.trv",
       {"var loc", "loc := $p1-$p2", "print $nparam $p1 $p2 $loc", "n x",
        "print $nparam $p1 back"}},
      {"n.trv", {"print n $nparam $p1 $p2"}}},
     "path := .\nm a \"b c\"\nprint $p1",
     "2 a b c a-b c\n  - m: n x\nn 1 x b c\n2 a back\n    Ready.\n"
     "*** ERROR: Illegal variable or function call \"p1\".\n"},
    {"a macro without arguments",
     {{"m.trv", {"print $nparam", "print $p1"}}},
     "path := .\nm",
     "0\n*** ERROR: Illegal variable or function call \"p1\".\n"},
    {"an empty macro file returns at once",
     {{"empty.trv", {}}},
     "path := .\nempty; print after",
     "    Ready.\nafter\n"},
    {"a special variable made local stops applying when its level ends",
     {{"m.trv", {"var digits", "digits = 2", "x = 1.23456", "print $x"}}},
     "path := .\nm\nx = 1.23456\nprint $x",
     "1.2\n    Ready.\n1.23456\n"},
    {"a file is closed before its lines run, so a macro may rewrite itself",
     {{"m.trv", {"print changed >m.trv", "print first run"}}},
     "path := .\nm\nm",
     "first run\n    Ready.\n  - m: changed\n*** ERROR: Illegal command \"changed\".\n"},
    {"an error inside nested macros leaves every level",
     {{"m.trv", {"n", "print m goes on"}}, {"n.trv", {"error oops", "print n goes on"}}},
     "path := .\nm\nprint top\nerract := NULL\nm\nerract := \"print recovering\"\nm",
     "  - m: n\n*** ERROR: oops\ntop\n  - m: n\n*** ERROR: oops\nn goes on\nm goes on\n"
     "    Ready.\n  - m: n\n*** ERROR: oops\nrecovering\nn goes on\nm goes on\n    Ready.\n"},
    {"a word no macro file knows inside a macro is an error of that macro",
     {{"m.trv", {"nothing", "print not reached"}}},
     "path := .\nm\nprint top",
     "  - m: nothing\n*** ERROR: Illegal command \"nothing\".\ntop\n"},
};

TEST_F(MacroFiles, FindsAndRunsMacroFiles) {
    runcases(filecases);
    for (int unit = firstmacrounit; unit <= lastmacrounit; ++unit)
        EXPECT_FALSE(unitholdsfile(unit)) << unit;
}

// Each level counts itself; the call one past the depth limit fails and the error action (exit by
// default, nothing with NULL) follows.
TEST_F(MacroFiles, NestsToTheDepthLimitAndNoFurther) {
    writefile("r.trv", {"n = n + 1", "r", "print back $n"});
    const std::string limit = std::to_string(maxdepth - topdepth);
    auto out = run("path := .\nn = 0\nr\nprint $n");
    EXPECT_NE(out.find("*** ERROR: Too many open macro files.\n" + limit + "\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("back"), std::string::npos);
    out = run("erract := NULL\nn = 0\nr");
    EXPECT_NE(out.find("*** ERROR: Too many open macro files.\nback " + limit + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(execrecord.depth, topdepth);
}

TEST_F(MacroFiles, RunsAMacroFileWhenTheHostAsks) {
    writefile("m.trv", {"print in m $p1"});
    queueline("path := .");
    queueline("m x");
    executor(setup, call);
    ASSERT_EQ(commandword(call.statement), "m");
    call.mode = hostask;
    EXPECT_EQ(run(""), "in m x\n    Ready.\n");
    EXPECT_EQ(call.mode, hostran);
}

// Serves its lines, then fails as a disk that cannot be read.
class FailingFile : public std::streambuf {
public:
    explicit FailingFile(std::string lines) : text(std::move(lines)) {
        setg(text.data(), text.data(), text.data() + text.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("read error"); }

private:
    std::string text;
};

// The level holds the whole lines read before the failure; the longer level that ran at the same
// depth before it leaves no line behind.
TEST_F(MacroFiles, KeepsTheLinesReadBeforeAReadFails) {
    macros["long"] = {"print a", "print b", "print c", "print stale"};
    EXPECT_EQ(run("long"), "a\nb\nc\nstale\n    Ready.\n");
    queueline("m");
    executor(setup, call);
    ASSERT_TRUE(entermacro(params(call.statement), 0));
    FailingFile file("print one\nprint two\nprint thr");
    std::istream in(&file);
    EXPECT_FALSE(readlevellines(in));
    const int d = execrecord.depth;
    EXPECT_EQ(interp.lastline[d] - interp.lastline[d - 1], 2);
    call.mode = hostran;
    EXPECT_EQ(run(""), "one\ntwo\n    Ready.\n");
}

// A line of a macro file is cut to the line length, and reading it holds no more than that of it.
TEST_F(MacroFiles, ReadsALongLineInBoundedMemory) {
    queueline("m");
    executor(setup, call);
    ASSERT_TRUE(entermacro(params(call.statement), 0));
    interptest::LongLine file("print a\nprint ", std::size_t{32} << 20, "\nprint b\n");
    std::istream in(&file);
    EXPECT_TRUE(readlevellines(in));
    const int d = execrecord.depth;
    const int first = interp.lastline[d - 1];
    ASSERT_EQ(interp.lastline[d] - first, 3);
    const auto& lines = interp.macrolines;
    EXPECT_EQ(lines[static_cast<std::size_t>(first)], "print a");
    EXPECT_EQ(lines[static_cast<std::size_t>(first + 1)], "print " + std::string(linelen - 6, 'x'));
    EXPECT_EQ(lines[static_cast<std::size_t>(first + 2)], "print b");
    EXPECT_LT(file.peakgrowth(), std::size_t{1} << 20);
}

// A file that opens but cannot be read: the error, its unit closed, and a level without lines,
// so that nothing of the longer level that ran at its depth before runs again.
TEST_F(MacroFiles, ReportsAMacroFileThatCannotBeRead) {
    std::filesystem::create_symlink("/proc/self/mem", "bad.trv");
    writefile("long.trv", {"print long 1", "print long 2", "print long 3"});
    writefile("m.trv", {"long", "bad", "print m goes on"});
    EXPECT_EQ(run("path := .\nbad\nprint top\nerract := NULL\nm"),
              "*** ERROR: Macro file \"./bad.trv\" cannot be opened.\ntop\n  - m: long\n"
              "long 1\nlong 2\nlong 3\n  - m: bad\n"
              "*** ERROR: Macro file \"./bad.trv\" cannot be opened.\nm goes on\n    Ready.\n");
    for (int unit = firstmacrounit; unit <= lastmacrounit; ++unit)
        EXPECT_FALSE(unitholdsfile(unit)) << unit;
}

TEST_F(MacroFilesDeathTest, RefusesAMacroOutsideTheSafeDirectoryInSafeMode) {
    writefile("lib/m.trv", {"print m"});
    writefile("m.trv", {"print m"});
    EXPECT_EQ(run("safe\npath := .\nm"),
              "    Running in safe mode. File access restriced.\nm\n"
              "    Ready.\n");
    EXPECT_EXIT(run("lib/m"), ::testing::ExitedWithCode(1), "");
}

}  // namespace
