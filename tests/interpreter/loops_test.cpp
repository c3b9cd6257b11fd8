// Do loops: counted and bare loops, end do, break, the keywords parallel and continue, loops at
// the ends of the integer range, and goto into and out of loops and if blocks.

#include <string>

#include "foundation/cachecheck.h"
#include "interpreter/loops.h"
#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using interptest::ScriptCase;
using Loops = Host;
using PreparedLinesDeathTest = Host;

// Each case gives a description, the macros by name with their lines, the script typed at the top,
// and the whole output expected. Worked count from the steps case: "m 1 10 3" gives the passes 1,
// 4, 7 and 10, four in all, and leaves i at 13. "m 5 1 -1" gives five passes, 5 down to 1, and
// leaves i at 0. An error inside a macro prints no "Ready." and the script goes on with its next
// line, as "top" shows. With erract := NULL the macro itself goes on after the error, as in the
// caller case ("m 1", "m 2") and the parallel cases.
const ScriptCase loopcases[] = {
    {"a counted loop leaves its variable one step beyond the last value",
     {{"m", {"do i 1 3", "print $i", "end do", "print after $i"}}},
     "m",
     "1\n2\n3\nafter 4\n    Ready.\n"},
    {"steps: the count is truncated toward zero",
     {{"m", {"do i $p1 $p2 $p3", "print $i", "end do", "print after $i"}}},
     "m 1 10 3\nm 5 1 -1",
     "1\n4\n7\n10\nafter 13\n    Ready.\n5\n4\n3\n2\n1\nafter 0\n    Ready.\n"},
    {"a loop without passes passes over its body and the loops in it",
     {{"m", {"do i 3 1", "print no", "do", "print no", "end do", "end do", "print after $i"}}},
     "m",
     "after 3\n    Ready.\n"},
    {"bounds must be integers and the step not 0",
     {{"m", {"do i 1 10 0"}}, {"n", {"do i 1 2.5"}}, {"k", {"do i 1"}}},
     "m\nn\nk",
     "*** ERROR: Illegal expression \"0\".\n*** ERROR: Illegal expression \"2.5\".\n"
     "*** ERROR: Illegal number of parameters.\n"},
    {"break in an if block of a bare loop closes the block and the loop",
     {{"m",
       {"j = 0", "do", "j = j + 1", "if ($j > 2) then", "break", "print no", "end if",
        "print pass $j", "end do", "print after $j"}}},
     "m",
     "pass 1\npass 2\nafter 3\n    Ready.\n"},
    {"break leaves only the innermost loop",
     {{"m",
       {"do i 1 2", "do j 1 5", "if ($j == 2) break", "print $i $j", "end do", "end do",
        "print after $i $j"}}},
     "m",
     "1 1\n2 1\nafter 3 2\n    Ready.\n"},
    {"loops out of place",
     {{"m", {"end do"}}, {"n", {"break"}}, {"k", {"do", "break x", "end do"}}},
     "do i 1 5\nend do\nbreak\nm\nn\nk",
     "*** ERROR: Loops are only allowed in macros.\n*** ERROR: \"end do\" out of place.\n"
     "*** ERROR: \"break\" can only stand within a loop.\n*** ERROR: \"end do\" out of place.\n"
     "*** ERROR: \"break\" can only stand within a loop.\n"
     "*** ERROR: \"break\" must not have parameters.\n"},
    {"the eleventh nested loop is refused",
     {{"m",
       {"do", "do", "do", "do", "do", "do", "do", "do", "do", "do", "print ten", "do",
        "print no"}}},
     "m\nprint top",
     "ten\n*** ERROR: Too many nested loops.\ntop\n"},
    {"a loop on one line jumps back to the line after it",
     {{"m", {"do i 1 3; print body $i; end do", "print next $i"}}},
     "m\nprint top",
     "body 1\nnext 2\n*** ERROR: Missing \"end do\".\ntop\n"},
    {"a loop left open ends its macro with an error",
     {{"m", {"do i 1 2", "print $i"}}, {"n", {"do i 2 1", "print no"}}},
     "m\nprint top\nn\nprint top",
     "1\n*** ERROR: Missing \"end do\".\ntop\n*** ERROR: Missing \"end do\".\ntop\n"},
    {"a macro cannot end or leave the loops of its caller",
     {{"m", {"do i 1 2", "n", "print m $i", "end do"}}, {"n", {"break", "end do"}}},
     "erract := NULL\nm",
     "  - m: n\n*** ERROR: \"break\" can only stand within a loop.\n"
     "*** ERROR: \"end do\" out of place.\nm 1\n  - m: n\n"
     "*** ERROR: \"break\" can only stand within a loop.\n*** ERROR: \"end do\" out of place.\n"
     "m 2\n    Ready.\n"},
    {"continue and parallel after the numbers; one process runs an ordinary loop",
     {{"m",
       {"do i 1 2 continue", "print c $i", "end do", "do i 1 2 1 parallel continue", "print p $i",
        "end do"}}},
     "m",
     "c 1\nc 2\np 1\np 2\n    Ready.\n"},
    {"more processes cannot start; the loop then runs in this one, without break",
     {{"m", {"do i 1 3 parallel", "print p $i", "if ($i == 2) break", "end do"}}},
     "nproc = 4\nm\nprint top\nerract := NULL\nm",
     "*** ERROR: Cannot start subprocess.\ntop\n*** ERROR: Cannot start subprocess.\np 1\np 2\n"
     "*** ERROR: \"break\" is not allowed in a parallel loop.\np 3\n    Ready.\n"},
    {"a failing do statement inside a parallel loop leaves it parallel",
     {{"m", {"do i 1 2 parallel", "do j 1", "if ($i == 2) break", "print $i", "end do"}}},
     "nproc = 4\nerract := NULL\nm",
     "*** ERROR: Cannot start subprocess.\n*** ERROR: Illegal number of parameters.\n1\n"
     "*** ERROR: Illegal number of parameters.\n"
     "*** ERROR: \"break\" is not allowed in a parallel loop.\n2\n    Ready.\n"},
    {"a single pass or a single process is no parallel loop",
     {{"m", {"do i 1 1 parallel", "break", "end do", "print done"}}},
     "nproc = 4\nm",
     "done\n    Ready.\n"},
    {"an illegal number of processes opens no loop",
     {{"m", {"do i 1 2 parallel", "print $i"}}},
     "nproc = 0\nm\nnproc = 1.5\nm\nnproc = 1000001\nm",
     "*** ERROR: Illegal number of processors.\n*** ERROR: Illegal number of processors.\n"
     "*** ERROR: Illegal number of processors.\n"},
};

// Every case in loopcases runs through runcases with the fixture's host.
TEST_F(Loops, RunTheirPasses) { runcases(loopcases); }

// One row of endcases: the text that follows "do i", and the output expected before the closing "
// Ready." line.
struct EndCase {
    // Parentheses such as (-2147483647-1) write the lowest 32-bit integer as an expression, since
    // 2147483648 alone lies outside the range.
    const char* bounds;
    // The printed values may leave the 32-bit range; "after 4294967293" shows that the variable
    // keeps its full value.
    const char* output;
};

// The counter and the loop variable at the ends of the integer range, where the value after the
// last pass lies outside it.
const EndCase endcases[] = {
    {"2147483646 2147483647", "2147483646\n2147483647\nafter 2147483648\n"},
    {"-2147483647 (-2147483647-1) -1", "-2147483647\n-2147483648\nafter -2147483649\n"},
    {"-2000000000 -2000000000", "-2000000000\nafter -1999999999\n"},
    {"2147483647 (-2147483647-1) (-2147483647-1)", "2147483647\n-1\nafter -2147483649\n"},
    {"(-2147483647-1) 2147483647 2147483647", "-2147483648\n-1\n2147483646\nafter 4294967293\n"},
    {"1 (-2147483647-1) 2147483647", "after 1\n"},
};

// The outputs fit a count of (last − first + step) / step, truncated toward zero. For
// "(-2147483647-1) 2147483647 2147483647" that is 6442450942 / 2147483647 = 3 passes: -2147483648,
// -1 and 2147483646, then after 4294967293. For "1 (-2147483647-1) 2147483647" it is -2 /
// 2147483647 = 0 passes, so i keeps 1.
TEST_F(Loops, CountAtTheEndsOfTheIntegerRange) {
    for (const auto& c : endcases) {
        // A failure is reported with the bounds of the case that caused it.
        SCOPED_TRACE(c.bounds);
        // restart() runs before each case so that each macro m runs on its own, with none of the
        // state left by the case before.
        restart();
        // For the first row the macro's first line is "do i 2147483646 2147483647".
        macros["m"] = {std::string("do i ") + c.bounds, "print $i", "end do", "print after $i"};
        // Since m is called from the top, its end is followed by the "    Ready." line, which is
        // appended here.
        EXPECT_EQ(run("m"), std::string(c.output) + "    Ready.\n");
    }
}

// Jumping into a block skips its opening line. A counted loop entered this way runs its body once
// and ends at its end do. A bare loop entered this way is repeated from the line after its do
// until break. The case with eleven do lines shows that the do lines passed over on the way to a
// label are counted as open loops, so the limit of ten is reached without any loop running. An end
// do or end if passed over with no open block is no error.
const ScriptCase gotocases[] = {
    {"a goto into a counted loop ends it at its end do",
     {{"m", {"goto in", "do i 1 3", "print no", "in: print in body", "end do", "print after"}}},
     "m",
     "in body\nafter\n    Ready.\n"},
    {"a goto into a bare loop repeats it up to its break",
     {{"m",
       {"n = 0", "goto in", "do", "n = n + 1", "in: print in $n", "if ($n == 2) break", "end do",
        "print after"}}},
     "m",
     "in 0\nin 1\nin 2\nafter\n    Ready.\n"},
    {"a goto into a then branch passes over its else branches",
     {{"m",
       {"goto in", "if (0) then", "in: print in then", "else if (1) then", "print no", "else",
        "print no", "end if", "print after"}}},
     "m",
     "in then\nafter\n    Ready.\n"},
    {"a goto out of loops and blocks leaves them closed",
     {{"m",
       {"do i 1 5", "if ($i == 2) then", "do", "goto out", "end do", "end if", "print $i", "end do",
        "out: print out $i"}}},
     "m",
     "1\nout 2\n    Ready.\n"},
    {"a goto back before a loop enters it again",
     {{"m",
       {"n = 0", "again: n = n + 1", "do i 1 2", "if ($n < 2) goto again", "print $n $i",
        "end do"}}},
     "m",
     "2 1\n2 2\n    Ready.\n"},
    {"a goto past more loops than may be open",
     {{"m",
       {"goto deep", "do", "do", "do", "do", "do", "do", "do", "do", "do", "do", "do",
        "deep: print no"}}},
     "m\nprint top",
     "*** ERROR: Too many nested loops.\ntop\n"},
    {"a goto past an end do of no loop of the level",
     {{"m", {"goto L", "end do", "end if", "L: print found", "do i 1 2", "print $i", "end do"}}},
     "m",
     "found\n1\n2\n    Ready.\n"},
};

// Every case in gotocases runs through runcases.
TEST_F(Loops, FollowAGotoIntoAndOutOfBlocks) { runcases(gotocases); }

// A body line is read again on every pass: a name defined, redefined with another type, shadowed
// by a local variable of a called macro, or removed between passes is looked up anew.
const ScriptCase passcases[] = {
    {"a variable that takes an intrinsic's name makes the call a selection until it is unset",
     {{"m",
       {"do i 1 3", "y = abs(2)", "print $i $y", "if ($i == 1) abs := 7,8",
        "if ($i == 2) unset abs", "end do"}}},
     "m",
     "1 2\n2 8\n3 2\n    Ready.\n"},
    {"a value of another type, then no variable at all",
     {{"m",
       {"x = 1", "do i 1 4", "t = x + 1", "print $t", "if ($i == 1) x = 2.5",
        "if ($i == 2) x := (1,2)", "if ($i == 3) unset x", "end do"}}},
     "m",
     "2\n3.5\n(2.0,2.0)\n*** ERROR: Illegal expression \"x + 1\".\n"},
    {"the same line in a called macro reads that macro's local variable",
     {{"m", {"x = 2", "do i 1 2", "t = x*10", "print m $t", "n", "end do", "print after $t $x"}},
      {"n", {"var x", "x = 0.5", "t = x*10", "print n $t"}}},
     "m",
     "m 20\n  - m: n\nn 5.0\nm 20\n  - m: n\nn 5.0\nafter 5.0 2\n    Ready.\n"},
    {"a line run on an earlier pass meets the alias changed since and the branch not taken",
     {{"m",
       {"alias say \"print one\"", "do i 1 3", "# a comment", "say", "if ($i == 2) then",
        "print taken", "else", "print not taken", "end if", "", "here: print label",
        "if ($i == 1) alias say \"print two\"", "end do"}}},
     "m",
     "one\nnot taken\nlabel\ntwo\ntaken\nlabel\ntwo\nnot taken\nlabel\n    Ready.\n"},
    {"lines of every form run alike on every pass",
     {{"m",
       {"do i 1 2", "print \"a  b\" 'c d' e\\ f", "print x \\", "y", "/* c", "print hidden", "*/",
        "print p; print q", "L: print l", "# c", "", "print $i", "end do"}}},
     "m",
     "a  b 'c d' e f\nx y\np\nq\nl\n1\na  b 'c d' e f\nx y\np\nq\nl\n2\n    Ready.\n"},
    {"an expression that fails on one pass leaves its texts to no line of the next",
     {{"m",
       {"v := 'abc'", "s := 'yes'", "do i 1 2", "a = 'abc'", "b = 'zzz' ?", "c = 'abc'", "w = v",
        "b = 'zzz' ?", "x = v", "p = 'ab' // 'cd'", "q = 'xy' // 'zw' +", "r = 'ab' // 'cd'",
        "if (s == 'yes') print same $i", "t = 'no!' ?", "if (s == 'yes') print again $i",
        "print pass $i: $c $x $r", "end do"}}},
     "erract := NULL\nm",
     "*** ERROR: Illegal expression \"'zzz' ?\".\n*** ERROR: Illegal expression \"'zzz' ?\".\n"
     "*** ERROR: Illegal expression \"'xy' // 'zw' +\".\nsame 1\n"
     "*** ERROR: Illegal expression \"'no!' ?\".\nagain 1\npass 1: abc abc abcd\n"
     "*** ERROR: Illegal expression \"'zzz' ?\".\n*** ERROR: Illegal expression \"'zzz' ?\".\n"
     "*** ERROR: Illegal expression \"'xy' // 'zw' +\".\nsame 2\n"
     "*** ERROR: Illegal expression \"'no!' ?\".\nagain 2\npass 2: abc abc abcd\n    Ready.\n"},
    {"the full echo shows a line of a branch on the passes that take it",
     {{"m", {"do i 1 3", "if ($i == 2) then", "print two", "end if", "end do"}}},
     "echo := full\nm",
     "  - m\n  - lib/m(1): do i 1 3\n  - lib/m(2): if (1 == 2) then\n  - lib/m(4): end if\n"
     "  - lib/m(5): end do\n  - lib/m(2): if (2 == 2) then\n  - lib/m(3): print two\ntwo\n"
     "  - lib/m(4): end if\n  - lib/m(5): end do\n  - lib/m(2): if (3 == 2) then\n"
     "  - lib/m(4): end if\n  - lib/m(5): end do\n    Ready.\n  - quit\n"},
};

// Every case in passcases runs through runcases. In these cases a line's result depends on the
// names in force at that pass, not on an earlier pass.
TEST_F(Loops, LookUpNamesAnewOnEveryPass) { runcases(passcases); }

// The macro covers a break out of a bare loop nested in a counted loop, then a loop with no passes
// ("do i 1 0"). Afterwards each loop counter must be back at zero, so that nothing is left open
// for the next command.
TEST_F(Loops, LeaveNoLoopOpen) {
    macros["m"] = {"do i 1 2", "do", "break", "end do", "end do", "do i 1 0", "end do"};
    EXPECT_EQ(run("m"), "    Ready.\n");
    // interp.looplevel is checked as a count of loops still open.
    EXPECT_EQ(interp.looplevel, 0);
    // breakskip must not stay set after the break has taken its loop down.
    EXPECT_EQ(interp.breakskip, 0);
    // execrecord.parlevel must be 0 even though no parallel loop ran; only the serial loops above
    // touched it.
    EXPECT_EQ(execrecord.parlevel, 0);
}

// A body line read again runs from its prepared form. The check build prepares it afresh as well
// and stops when the two differ, here a kept word changed behind the line's back.
TEST_F(PreparedLinesDeathTest, StopTheCheckBuildWhenAKeptFormDiffersFromItsLine) {
    // Only the check build prepares a line afresh next to its kept form, so elsewhere there is
    // nothing to compare.
    if (interptest::withoutcachechecks())
        GTEST_SKIP() << "only the check build compares prepared lines";
    // The first run fills interp.prepared with the kept forms of the body lines.
    macros["m"] = {"do i 1 2", "print x", "end do"};
    EXPECT_EQ(run("m"), "x\nx\n    Ready.\n");
    // Only valid entries whose source is "print x" are altered. words[1] is the second word, "x",
    // which becomes "y" while the source text stays "print x".
    for (auto& kept : interp.prepared)
        if (kept.valid && kept.source == "print x") kept.words[1].text = "y";
    // The kept form and the line prepared afresh now differ, so the check build must end the
    // process with exit code 1. The death test runs this in a child process.
    EXPECT_EXIT(run("m"), ::testing::ExitedWithCode(1), "");
}

}  // namespace
