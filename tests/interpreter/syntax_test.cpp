// The command syntax: a macro's arguments parsed against a parameter specification.

#include <string>

#include "language/varstore.h"
#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using Syntax = Host;

// Each case gives what it shows, the lines of the macro m, the script run at the top level and the
// whole expected output, prompts and errors included.
struct SyntaxCase {
    const char* what;
    std::vector<std::string> lines;  // of the macro m
    const char* script;
    const char* output;
};

// In the first case x=5 is taken by the parameter x and the leftover name becomes p1, so nparam is
// 1 and p2 does not exist.
const SyntaxCase cases[] = {
    {"a valued parameter takes the argument variable left over",
     {"syntax x=@i=1 *", "print $nparam $p1 $x ${exist('p2')}"},
     "m x=5 name",
     "1 name 5 0\n    Ready.\n"},
    {"a parameter not given gets its default as a new variable",
     {"syntax x=@i=1 *", "print $nparam $x"},
     "m",
     "0 1\n    Ready.\n"},
    {"options are 1 when given and 0 when not",
     {"syntax x=@i=1 verbose", "print $nparam $x $verbose"},
     "m verbose\nm",
     "0 1 1\n    Ready.\n0 1 0\n    Ready.\n"},
    {"a quoted specification word keeps its blanks",
     {"syntax \"title=*=a b\"", "print <$title>"},
     "m",
     "<a b>\n    Ready.\n"},
    {"a second syntax parses what the first handed back",
     {"syntax a=*=none *", "syntax b=*=none *", "print $a $b $nparam $p1"},
     "m one two three",
     "one two 1 three\n    Ready.\n"},
    {"a refused word changes no variable",
     {"syntax x=@i=1", "print goes on"},
     "erract := \"print \\$nparam \\$p1\"\nm y=2",
     "*** ERROR: Unknown parameter name \"y\".\n1 y=2\ngoes on\n    Ready.\n"},
    {"parameters beyond the arguments are new variables after the level's own",
     {"var loc", "loc := kept", "syntax a=*=1 b=*=2", "print $nparam $a $b $loc ${exist('p1')}"},
     "m one",
     "0 one 2 kept 0\n    Ready.\n"},
    {"only in macros",
     {},
     "syntax x=1",
     "*** ERROR: The \"syntax\" command is allowed only in macros.\n"},
    {"the arguments of the calling level are never touched",
     {"n", "print $nparam $p1 $p2"},
     "erract := NULL\nm a b",
     "  - m: n\n*** ERROR: Missing variable \"nparam\" of the macro.\n2 a b\n    Ready.\n"},
};

// Each case restarts the host before m is defined, so variables and error actions set by an
// earlier case are gone. The macro n clears nparam and then runs syntax; only the last case calls
// it, to show that syntax fails there while the caller's p1 and p2 keep a and b.
TEST_F(Syntax, ParsesTheArgumentsIntoVariables) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        macros["m"] = c.lines;
        macros["n"] = {"unset nparam", "syntax x=*=1 *"};
        EXPECT_EQ(run(c.script), c.output);
    }
}

}  // namespace
