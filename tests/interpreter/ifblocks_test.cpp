// If blocks, else if chains, else, end if and the one-line if, at the top level and in macros.

#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using interptest::ScriptCase;
using IfBlocks = Host;

// In the first run a = 1 and b is not yet defined, so if "else if (b)" were evaluated it would
// report an error; the expected output "a" shows it is not. With a = 0 and b = 1 the middle branch
// runs, and with both 0 the else branch runs.
const std::vector<std::string> chain = {
    "if ($a) then", "print a", "else if (b) then", "print b", "else", "print c", "end if",
};

// Worth noting: in the malformed case each bad if opens no block, so the final else and end if are
// out of place. In ".and." and "endif", the words reach the host as unknown commands rather than
// being read as keywords.
const ScriptCase ifcases[] = {
    {"the branch runs or is passed over with the blocks nested in it",
     {{"m",
       {"if ($x > 1) then", "print big", "if (1) then", "print nested", "end if", "else",
        "print small", "if (1) then", "print nested2", "else", "print never", "end if", "end if",
        "print after"}}},
     "x = 2\nm\nx = 0\nm",
     "big\nnested\nafter\n    Ready.\nsmall\nnested2\nafter\n    Ready.\n"},
    {"exactly one branch of a chain runs; a later condition is not evaluated once one held",
     {{"m", chain}},
     "a = 1\nm\na = 0\nb = 1\nm\nb = 0\nm",
     "a\n    Ready.\nb\n    Ready.\nc\n    Ready.\n"},
    {"blocks at the top level",
     {},
     "if (1) then\nprint one\nelse if (1) then\nprint no\nelse\nprint no\nend if\n"
     "if (0) then\nprint no\nif (1) then\nprint no\nelse\nprint no\nend if\nend if\nprint after",
     "one\nafter\n"},
    {"one-line ifs open no block",
     {},
     "if (1) print yes\nif (0) print no\nx = 3\nif (x .eq. 3) print $x\nend if",
     "yes\n3\n*** ERROR: \"end if\" out of place.\n"},
    {"the words of a condition are joined without blanks",
     {},
     "n = 3\nif (n .eq. 3) print three\nif ( 'a b' == 'a b' ) print quoted",
     "three\nquoted\n"},
    {"text after the closing parenthesis starts the statement",
     {},
     "if (1)print joined\nif (1)then\nprint block\nend if",
     "joined\nblock\n"},
    {"a second parenthesised part becomes the command word",
     {},
     "if (1) .and. (0) then",
     "<host> .and. [(0)] [then]\n"},
    {"malformed if statements open no block",
     {},
     "if\nif (1)\nend if\nif x > 1 then\nif (x > 1 then\nif (2.5) then\nif (1) then print\n"
     "else\nend if",
     "*** ERROR: Illegal number of parameters.\n*** ERROR: Illegal number of parameters.\n"
     "*** ERROR: \"end if\" out of place.\n*** ERROR: Missing \"(\" after \"if\".\n"
     "*** ERROR: Missing \")\"\n*** ERROR: Illegal logical expression \"2.5\".\n"
     "*** ERROR: Illegal use of \"then\".\n*** ERROR: \"else\" out of place.\n"
     "*** ERROR: \"end if\" out of place.\n"},
    {"else with a word other than if",
     {},
     "if (1) then\nelse foo\nend if",
     "*** ERROR: Illegal parameter \"foo\".\n"},
    {"endif is no keyword", {}, "endif", "<host> endif\n"},
    {"a block left open ends its macro with an error",
     {{"m", {"if (1) then", "print in"}}, {"n", {"if (0) then", "print no"}}},
     "m\nprint top\nn\nprint top",
     "in\n*** ERROR: Missing \"end if\".\ntop\n*** ERROR: Missing \"end if\".\ntop\n"},
    {"a macro cannot close the blocks of its caller",
     {{"m", {"if (1) then", "n", "print m", "end if"}}, {"n", {"else", "end if"}}},
     "erract := NULL\nm",
     "  - m: n\n*** ERROR: \"else\" out of place.\n*** ERROR: \"end if\" out of place.\n"
     "m\n    Ready.\n"},
    {"a labelled block does not inherit a branch taken at its level before",
     {{"m",
       {"if (1) then", "end if", "L: if (0) then", "print no", "else", "print else runs",
        "end if"}}},
     "m",
     "else runs\n    Ready.\n"},
    {"neither does a block a one-line if opens",
     {},
     "if (1) then\nend if\nif (1) if (0) then\nprint no\nelse\nprint else runs\nend if",
     "else runs\n"},
    {"the statement of a one-line if may be an alias or an assignment",
     {},
     "alias say print\nif (1) say hello\nif (1) x = 5\nprint $x",
     "hello\n5\n"},
};

// runcases starts each case fresh with its macros and also checks that the executor ends at the
// top depth, so a block left open must not leave a macro level behind.
TEST_F(IfBlocks, ChooseTheirBranches) { runcases(ifcases); }

TEST_F(IfBlocks, LeaveNoLevelOpen) {
    // The inner block takes its else branch before both blocks close.
    run("if (1) then\nif (0) then\nelse\nend if\nend if");
    // Both if counters of the interpreter must be back at 0 once the two blocks are closed.
    EXPECT_EQ(interp.iflevel, 0);
    EXPECT_EQ(interp.ifskip, 0);
}

}  // namespace
