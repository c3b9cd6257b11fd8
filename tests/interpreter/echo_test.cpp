// Where echo lines go: the full echo to the unit in force when it is written, the echo of a
// command handed back to the unit in force before the statement's own redirection.

#include <string>

#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using EchoUnit = Host;

TEST_F(EchoUnit, FullEchoFollowsTheRedirectionOfTheMacroLevel) {
    macros["m"] = {"print in1", "print in2 > inner.txt."};
    EXPECT_EQ(run("echo := full\nm > mac.txt.\nprint after"),
              "  - m > mac.txt.\n  - print after\nafter\n  - quit\n");
    EXPECT_EQ(readfile("mac.txt"),
              "  - lib/m(1): print in1\nin1\n  - lib/m(2): print in2 > inner.txt.\n    Ready.\n");
    EXPECT_EQ(readfile("inner.txt"), "in2\n");
}

// A one-statement redirection is closed before the next statement; its echo must not go there.
TEST_F(EchoUnit, FullEchoAfterAOneStatementRedirectionGoesToTheTerminal) {
    EXPECT_EQ(run("echo := full\nprint c > g.\nprint d"),
              "  - print c > g.\n  - print d\nd\n  - quit\n");
    EXPECT_EQ(readfile("g"), "c\n");
}

TEST_F(EchoUnit, HandBackEchoGoesWhereOutputWentBeforeTheStatement) {
    macros["m"] = {"foo x > out.txt"};
    EXPECT_EQ(run("m > mac.txt.\nprint after"), "<host> foo [x]\nafter\n");
    EXPECT_EQ(readfile("mac.txt"), "  - m: foo x\n    Ready.\n");
}

}  // namespace
