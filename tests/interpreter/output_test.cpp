// Output redirection of statements and macros, and the echo lines.

#include <string>

#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using Output = Host;

// A redirection is taken only from the end of a statement, with or without a blank after ">". In
// "print > f3 c" the ">" is in the middle, so it is printed as text and no f3 is made.
TEST_F(Output, RedirectsTheStatementWithTheLastWord) {
    EXPECT_EQ(run("print a > f1\nprint b >f2\nprint > f3 c\nprint d"), "> f3 c\nd\n");
    EXPECT_EQ(readfile("f1"), "a\n");
    EXPECT_EQ(readfile("f2"), "b\n");
    EXPECT_FALSE(std::filesystem::exists("f3"));
}

// Both "f." and "f" end with their statement; "b" still goes to the screen. ">>" appends to f, so
// the file holds a, c and d in order.
TEST_F(Output, ClosesAOneStatementRedirectionBeforeTheNextStatement) {
    EXPECT_EQ(run("print a >f.\nprint b\nprint c >>f\nprint d >> f"), "b\n");
    EXPECT_EQ(readfile("f"), "a\nc\nd\n");
    // The if allows for there being no unit named f; where one is, it must still hold its file.
    for (int u = firstredirunit; u <= lastredirunit; ++u) {
        if (unitname(u) == "f") {
            EXPECT_TRUE(unitholdsfile(u));
        }
    }
    // After a statement redirected with "f.", no redirection unit keeps the name f.
    EXPECT_EQ(run("print e >f.\nprint g"), "g\n");
    for (int u = firstredirunit; u <= lastredirunit; ++u) EXPECT_NE(unitname(u), "f");
}

// The macro's output, its closing "Ready." included, goes to mac.txt. The inner line goes only to
// inner.txt, and the next line writes to mac.txt again.
TEST_F(Output, RedirectsAMacroUntilItEnds) {
    macros["m"] = {"print in1", "print in2 > inner.txt.", "print in3"};
    EXPECT_EQ(run("m > mac.txt.\nprint after"), "after\n");
    EXPECT_EQ(readfile("mac.txt"), "in1\nin3\n    Ready.\n");
    EXPECT_EQ(readfile("inner.txt"), "in2\n");
    // Output is back on unit 0, and every redirection unit has its name cleared once the macro
    // ends.
    EXPECT_EQ(msgstate.outunit, 0);
    for (int u = firstredirunit; u <= lastredirunit; ++u) EXPECT_TRUE(unitname(u).empty());
}

// The called macro n writes into the caller's file, and so does the echo line "  - m: n"; the file
// holds a single "Ready.", written when m ends.
TEST_F(Output, RedirectsAMacroCalledFromARedirectedMacro) {
    macros["m"] = {"print m1", "n", "print m2"};
    macros["n"] = {"print n1"};
    EXPECT_EQ(run("m >out.txt.\nprint top"), "top\n");
    EXPECT_EQ(readfile("out.txt"), "m1\n  - m: n\nn1\nm2\n    Ready.\n");
}

// The echo of "print a >f" reaches the screen, not f, because it is written before the redirection
// takes effect. Full mode ends the run with "  - quit".
TEST_F(Output, EchoesInFullModeToTheUnitInForceWhenTheEchoIsWritten) {
    EXPECT_EQ(run("echo := full\nprint a >f\nprint b"),
              "  - print a >f\n  - print b\nb\n  - quit\n");
    EXPECT_EQ(readfile("f"), "a\n");
}

// An empty mode leaves echo unset, so the row shows the default behaviour.
struct EchoCase {
    const char* mode;
    const char* script;
    const char* output;
};

// From the rows: the default echoes only the lines of macros; "on" echoes top-level statements but
// not those starting with "@", and not print. The echo drops the redirection. "large" puts a line
// holding a blank before and after the echo. "off" echoes nothing. "full" echoes "@" lines too,
// names the file and line as in "lib/m(1)", and adds "  - quit".
const EchoCase echocases[] = {
    {"", "foo a", "<host> foo [a]\n"},
    {"", "m", "  - m: foo x \"y z\"\n<host> foo [x] [y z]\n    Ready.\n"},
    {"on", "foo a \"b c\"", "  - foo a \"b c\"\n<host> foo [a] [b c]\n"},
    {"on", "@foo a", "<host> foo [a]\n"},
    {"on", "print a", "a\n"},
    {"on", "foo a > out.txt", "  - foo a\n<host> foo [a]\n"},
    {"large", "foo", " \n  - foo\n \n<host> foo\n"},
    {"off", "m", "<host> foo [x] [y z]\n    Ready.\n"},
    {"full", "@foo a", "  - foo a\n<host> foo [a]\n  - quit\n"},
    {"full", "m",
     "  - m\n  - lib/m(1): foo x \"y z\"\n<host> foo [x] [y z]\n    Ready.\n  - quit\n"},
};

TEST_F(Output, EchoesByTheModeOfTheVariableEcho) {
    for (const auto& c : echocases) {
        SCOPED_TRACE(std::string(c.mode) + ": " + c.script);
        restart();
        macros["m"] = {"foo x \"y z\""};
        // *c.mode is false only for the empty string, so that row runs without any assignment to
        // echo.
        if (*c.mode) run(std::string("echo := ") + c.mode);
        EXPECT_EQ(run(c.script), c.output);
    }
}

// 195 characters split into 75, 75 and 45. Each continuation line is indented by eight blanks, and
// the host line still receives the word whole.
TEST_F(Output, BreaksALongEchoIntoLines) {
    run("echo := on");
    const std::string word(195, 'w');
    EXPECT_EQ(run("foo " + word), "  - foo " + word.substr(0, 75) + "\n        " +
                                      word.substr(75, 75) + "\n        " + word.substr(150) +
                                      "\n<host> foo [" + word + "]\n");
}

}  // namespace
