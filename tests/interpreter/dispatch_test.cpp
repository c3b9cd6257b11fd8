// The inline statements of the dispatch (goto, return and exit, parameter and var, ask, quit,
// safe) and the error action inside macros.

#include <string>

#include "language/varstore.h"
#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using interptest::ScriptCase;
using Dispatch = Host;
using DispatchDeathTest = Host;

// Worked: in "goto backwards" start prints once, because the jump searches for L from the first
// line without running what it passes, then print $x fails after unset x and the error ends m;
// return in n goes back to m, while exit in q also closes p; erract := NULL reports the error and
// drops the rest of that line; an erract that fails, at once or in a later statement, leaves every
// level like the default; "parameter a b c" with one argument leaves b undefined.
const ScriptCase cases[] = {
    {"goto forwards",
     {{"m", {"goto L2", "print skipped", "L2: print found", "print end"}}},
     "m",
     "found\nend\n    Ready.\n"},
    {"go to, a label alone on its line",
     {{"m", {"go to L1", "print skipped", "L1:", "print end"}}},
     "m",
     "end\n    Ready.\n"},
    {"goto backwards reads the level again from its first line",
     {{"m", {"print start", "L: print $x", "unset x", "goto L"}}},
     "x := set\nm\nprint top",
     "start\nset\n*** ERROR: Illegal variable or function call \"x\".\ntop\n"},
    {"labels inside a definition are no jump targets",
     {{"m", {"goto L", "command c", "L: print inner", "end", "L: print outer"}}},
     "m",
     "outer\n    Ready.\n"},
    {"a missing label ends the level",
     {{"m", {"goto nowhere", "print x"}}},
     "m\nprint top",
     "*** ERROR: Missing label \"nowhere\".\ntop\n"},
    {"goto needs one label inside a macro",
     {},
     "goto\ngoto a b\ngoto a",
     "*** ERROR: Illegal number of labels.\n*** ERROR: Illegal number of labels.\n"
     "*** ERROR: Jumps are only allowed in macros.\n"},
    {"return leaves one level, exit all",
     {{"m", {"n", "print m after n"}},
      {"n", {"return", "print not reached"}},
      {"p", {"q", "print not reached"}},
      {"q", {"exit", "print not reached"}}},
     "m\np\nprint top",
     "  - m: n\nm after n\n    Ready.\n  - p: q\ntop\n"},
    {"return and exit take no parameters",
     {},
     "return x\nexit 1",
     "*** ERROR: \"return\" must not have parameters.\n"
     "*** ERROR: \"exit\" must not have parameters.\n"},
    {"the rest of a line after a macro runs after it",
     {{"m", {"print in m"}}},
     "m; print after",
     "in m\n    Ready.\nafter\n"},
    {"an error inside a macro leaves every level by default",
     {{"m", {"n", "print m"}}, {"n", {"error oops", "print n"}}},
     "m\nprint top",
     "  - m: n\n*** ERROR: oops\ntop\n"},
    {"an error at the top level only reports",
     {},
     "error oops; print same line\nprint next",
     "*** ERROR: oops\nsame line\nnext\n"},
    {"erract NULL ignores the error and drops the rest of the line",
     {{"m", {"error oops; print dropped", "print goes on"}}},
     "erract := NULL\nm",
     "*** ERROR: oops\ngoes on\n    Ready.\n"},
    {"erract runs in place of the next statement",
     {{"m", {"error oops", "print goes on"}}},
     "erract := \"print recovering\"\nm",
     "*** ERROR: oops\nrecovering\ngoes on\n    Ready.\n"},
    {"an erract that fails itself falls back to exit",
     {{"m", {"error oops", "print not reached"}}},
     "erract := \"error again\"\nm\nprint top",
     "*** ERROR: oops\n*** ERROR: again\ntop\n"},
    {"so does an erract whose later statement fails",
     {{"m", {"error oops", "print not reached"}}},
     "erract := \"print r; error again\"\nm\nprint top",
     "*** ERROR: oops\nr\n*** ERROR: again\ntop\n"},
    {"an erract that recovers for good lets the next error run it again",
     {{"m", {"error one", "error two", "print three"}}},
     "erract := \"print r\"\nm",
     "*** ERROR: one\nr\n*** ERROR: two\nr\nthree\n    Ready.\n"},
    {"parameter renames the arguments",
     {{"m", {"parameter a b", "print $a $b $nparam"}}},
     "m x y",
     "x y 2\n    Ready.\n"},
    {"parameter ignores names beyond the arguments",
     {{"m", {"var loc", "parameter a b c", "loc := local", "print $a $loc", "print $b"}}},
     "m x",
     "x local\n*** ERROR: Illegal variable or function call \"b\".\n"},
    {"parameter and var only at the start of a level",
     {{"m", {"print first", "parameter a"}}, {"n", {"print first", "var v"}}, {"k", {"parameter"}}},
     "m\nn\nk\nvar v\nparameter a",
     "first\n*** ERROR: Misplaced parameter statement.\nfirst\n"
     "*** ERROR: Misplaced local variable declaration.\n*** ERROR: Missing variable name.\n"
     "*** ERROR: Misplaced local variable declaration.\n"
     "*** ERROR: Misplaced parameter statement.\n"},
    {"quit with parameters is an error",
     {},
     "quit now\nprint still here",
     "*** ERROR: Illegal number of parameters.\nstill here\n"},
    {"synchronize is accepted", {}, "synchronize\nsynchronize all", ""},
    {"safe",
     {},
     "safe\nsafe anyway",
     "    Running in safe mode. File access restriced.\n"
     "    Running in safe mode. File access restriced.\n"},
};

// Each case runs its script against its own macros.
TEST_F(Dispatch, RunsTheInlineStatements) { runcases(cases); }

TEST_F(Dispatch, LeavingALevelDropsItsVariables) {
    // m declares a local and prints its arguments, the second of which is the quoted "b c".
    macros["m"] = {"var local", "print $nparam $p1 $p2"};
    // nparam is 2 and p2 holds "b c" as one value.
    EXPECT_EQ(run("global := g\nm a \"b c\"\nprint $global"), "2 a b c\n    Ready.\ng\n");
    // Only one variable, global, is left in the store once m has ended.
    EXPECT_EQ(varstore.count, 1);
}

TEST_F(Dispatch, SafeModeStaysOn) {
    run("safe");
    // The flag set by safe is still on after the statement has finished.
    EXPECT_TRUE(execrecord.safemode);
}

struct AskCase {
    const char* script;
    const char* output;
};

// Worked: answer words fill the names in order and names without a word keep their value ("John
// old"); too many words print an error and the next line is taken as the answer; an empty or
// comment-only line keeps the old values; an answer after a semicolon on the same line is taken
// ("b"); a quoted answer may continue over a backslash onto the next line.
const AskCase askcases[] = {
    {"ask Name? first last\nJohn Smith\nprint $first $last", "John Smith\n"},
    {"last := old\nask Name? first last\nJohn\nprint $first $last", "John old\n"},
    {"ask Name? first\na b c\nx\nprint $first", "*** ERROR: Too many parameters. Try again.\nx\n"},
    {"first := kept\nask Name? first\n\nprint $first", "kept\n"},
    {"ask Name?\\\\ a\nyes\nprint $a", "    Name?\nyes\n"},
    {"ask Name?; x", "*** ERROR: Illegal number of parameters.\n<host> x\n"},
    {"ask Name? a; b; print $a", "b\n"},
    {"a := old\nask Name? a b\n# a comment is an empty answer\nprint $a", "old\n"},
    {"ask Name? a b\n\"x \\\ny\" z\nprint $a $b", "x y z\n"},
};

TEST_F(Dispatch, TakesTheAnswerOfAsk) {
    for (const auto& c : askcases) {
        SCOPED_TRACE(c.script);
        // Variables set by one case would otherwise be seen by the next.
        restart();
        EXPECT_EQ(run(c.script), c.output);
        // Every script ends with ask mode off, including the one whose first answer was refused.
        EXPECT_FALSE(interp.askmode);
    }
}

TEST_F(Dispatch, ReadsTheAnswerFromTheTopLevelInsideAMacro) {
    macros["m"] = {"ask Name? a", "print in m $a"};
    // The answer comes from the next top-level line, though ask ran inside m, whose own next line
    // is the print.
    EXPECT_EQ(run("m\nanswer"), "in m answer\n    Ready.\n");
}

TEST_F(DispatchDeathTest, ReturnAtTheTopLevelEndsTheProgram) {
    // At the top level return and exit end the program with code 0, and abort ends it with code 1.
    EXPECT_EXIT(run("return"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run("print a; exit"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run("abort now"), ::testing::ExitedWithCode(1), "");
}

TEST_F(Dispatch, StopsAtTheDepthLimit) {
    // m calls itself without arguments, so each level prints 0 until the depth limit refuses the
    // next call.
    macros["m"] = {"print $nparam", "m"};
    const auto out = run("m");
    EXPECT_NE(out.find("*** ERROR: Too many open macro files."), std::string::npos);
    std::istringstream lines(out);
    int levels = 0;
    // Counting the lines that read 0 counts the levels opened, which must equal maxdepth -
    // topdepth.
    for (std::string line; std::getline(lines, line);) levels += line == "0";
    EXPECT_EQ(levels, maxdepth - topdepth);
    // The error closes every level, leaving the depth at topdepth again.
    EXPECT_EQ(execrecord.depth, topdepth);
}

}  // namespace
