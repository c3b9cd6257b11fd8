// User-defined commands and subroutines: recording, filing, the listing and the calls.

#include "interpreter/definitions.h"
#include "tests/interpreter/interptest.h"

namespace {

// finddef gives the one-based index of the newest matching name among the first count entries, or
// 0 when none matches.
TEST(DefinitionTable, FinddefSearchesFromTheNewestDefinition) {
    interptest::resetall();
    EXPECT_EQ(finddef("plot"), 0) << "no definitions at all";
    auto& defs = interp.deftable;
    // Worked: "plot" matches "plot  " at 4 rather than "plot" at 2, because the search runs newest
    // first and trailing blanks do not count; "Plot" finds only 3 since case matters, and a
    // leading blank or an empty name matches nothing.
    defs.names = {"area", "plot", "Plot", "plot  ", "unused"};
    defs.count = 4;  // the fifth name lies beyond the definitions
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"plot", 4},   {"plot    ", 4}, {"Plot", 3}, {"area", 1},
                 {"unused", 0}, {" plot", 0},    {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(finddef(c.name), c.index) << "[" << c.name << "]";
    // With count 9 but five names stored, the search covers only the stored names and now reaches
    // "unused" at 5.
    defs.count = 9;  // a count beyond the stored names finds only what is stored
    EXPECT_EQ(finddef("unused"), 5);
    // The table is global, so it is reset for the tests that follow.
    interptest::resetall();
}

using interptest::Host;
using interptest::ScriptCase;
using Definitions = Host;

// Worked: in the first case s is gone once m ends and reaches the host, while c still runs and
// reports lib/m:c; ${a+b} adds the named arguments 1 and 2; a subroutine c shadows the command c
// only until n returns; the listing pads shorter names on the left to the longest; with continued
// lines, "print ${existcommand('c')} \" joins the following end and prints "1 end", so a second
// end is needed to close c.
const ScriptCase defcases[] = {
    {"a command outlives its macro, a subroutine does not",
     {{"m", {"command c", "print c ${fullmacro}", "end", "subroutine s", "print s", "end", "s"}}},
     "m\nc\ns",
     "s\n    Ready.\nc lib/m:c\n    Ready.\n<host> s\n"},
    {"arguments by position and by the names of the definition",
     {{"m",
       {"command add a b", "print $a + $b = ${a+b} of $nparam", "end", "command all",
        "print $nparam $p1 $p2", "end"}}},
     "m\nadd 1 2\nall x \"y z\"",
     "    Ready.\n1 + 2 = 3 of 2\n    Ready.\n2 x y z\n    Ready.\n"},
    {"the newer of two definitions of a name runs and is listed",
     {{"m", {"command c", "print old", "end", "command c", "print new", "end"}}},
     "m\nc\ncommand",
     "    Ready.\nnew\n    Ready.\n    User-defined commands:\n    c from macro \"lib/m\"\n"},
    {"a subroutine hides a command of its name while its level is open",
     {{"m", {"command c", "print command", "end", "n", "c"}},
      {"n", {"subroutine c", "print subroutine", "end", "c"}}},
     "m\nc",
     "  - m: n\nsubroutine\ncommand\n    Ready.\ncommand\n    Ready.\n"},
    {"a command made while subroutines are open goes before them and keeps its macro",
     {{"m", {"subroutine s", "print s", "end", "n", "s", "c", "command"}},
      {"n", {"command c", "print c ${fullmacro}", "end"}}},
     "m",
     "  - m: n\ns\nc lib/n:c\n    User-defined commands:\n    c from macro \"lib/n\"\n"
     "    s from macro \"lib/m\"\n    Ready.\n"},
    {"the listing lines the names up",
     {{"m", {"command ab", "end", "command abcdef", "end", "command"}}},
     "command\nm",
     "    No user-defined commands.\n    User-defined commands:\n"
     "        ab from macro \"lib/m\"\n    abcdef from macro \"lib/m\"\n    Ready.\n"},
    {"a commented end closes; nested definitions and words beginning with command need their "
     "own end, which then runs as a statement of the body",
     {{"m",
       {"command c", "  subroutine inner", "  print inner", "  end", "  commands = 1",
        "  print commands $commands", "  end", "inner", "end # done", "c"}}},
     "m",
     "commands 1\n  - m:c: end\n<host> end\ninner\n    Ready.\n"},
    {"an end indented with a tab or followed by a carriage return closes",
     {{"m",
       {"command c", "\tsubroutine inner\r", "\t\tprint inner\r", "\tend\r", "\tinner", "\tend",
        "c", "print after"}}},
     "m",
     "inner\nafter\n    Ready.\n"},
    {"definitions only inside macros",
     {{"m", {"subroutine"}}},
     "command c\nsubroutine s\nsubroutine\nm",
     "*** ERROR: Subroutines are only allowed in macros.\n"
     "*** ERROR: Subroutines are only allowed in macros.\n"
     "*** ERROR: Subroutines are only allowed in macros.\n"
     "*** ERROR: Illegal number of parameters.\n"},
    {"a definition left open ends its macro with an error and is dropped",
     {{"m", {"command c", "print c"}}},
     "m\nc",
     "*** ERROR: Missing \"end\".\n<host> c\n"},
    {"the lines of a definition are recorded with their comments, continued lines joined",
     {{"m",
       {"command c", "print a \\", "b # note", "print ${existcommand('c')} \\", "end", "end",
        "c"}}},
     "m\nprint ${existcommand('c')} ${existcommand('nothing')} ${gethostid}",
     "a b\n1 end\n    Ready.\n1 0 0\n"},
    {"a definition calls at the depth limit fail like macros",
     {{"m", {"command c", "c", "end", "c"}}},
     "m\nprint top",
     "*** ERROR: Too many open macro files.\ntop\n"},
    {"an error inside a definition leaves every level",
     {{"m", {"command c", "error in c", "print no", "end", "c", "print no"}}},
     "m\nprint top\nerract := NULL\nm",
     "*** ERROR: in c\ntop\n*** ERROR: in c\nno\nno\n    Ready.\n"},
    {"the definition lines inside a definition are not run when it is made",
     {{"m", {"command outer", "command inner", "print inner", "end", "end", "outer", "inner"}}},
     "m",
     "inner\n    Ready.\n"},
};

// Each case runs its script against its own macros.
TEST_F(Definitions, RecordListAndCallDefinitions) { runcases(defcases); }

TEST_F(Definitions, KeepCommandsBeforeSubroutines) {
    // m opens s1, then calls n, which adds s2 and the command c1; m then lists the commands.
    macros["m"] = {"subroutine s1", "end", "n", "command"};
    macros["n"] = {"subroutine s2", "end", "command c1", "print c1", "end"};
    run("m");
    // Once m ends, s1 and s2 are dropped with their levels, leaving c1 alone at the front.
    ASSERT_EQ(interp.deftable.count, 1);
    EXPECT_EQ(interp.deftable.names[0], "c1");
    // The command is recorded with the kind topdepth, though n made it at a deeper level.
    EXPECT_EQ(interp.deftable.kinds[0], topdepth);
    // starts counts lines from one, so starts[0] - 1 indexes c1's only body line; starts[1] of 2
    // marks where the entry after it begins.
    EXPECT_EQ(interp.deftable.lines[interp.deftable.starts[0] - 1], "print c1");
    EXPECT_EQ(interp.deftable.starts[1], 2);
}

}  // namespace
