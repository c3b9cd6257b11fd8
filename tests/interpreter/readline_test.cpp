// The command readline: files read line by line into variables on the readline units.

#include <fstream>
#include <string>

#include "interpreter/readline.h"
#include "language/varstore.h"
#include "tests/interpreter/interptest.h"

namespace {

namespace fs = std::filesystem;
using interptest::Host;
using interptest::writetext;
using ReadLine = Host;
using ReadLineDeathTest = Host;

// Counts the readline units that hold an open file.
int openreadunits() {
    int n = 0;
    for (int u = firstreadunit; u <= lastreadunit; ++u) n += unitholdsfile(u) ? 1 : 0;
    return n;
}

// Five reads of a three-line file give 'one', then ' ' for the empty line, then 'three' with its
// blanks cut. The fourth read gives 'EOF' at the end, and the fifth starts over with 'one'.
TEST_F(ReadLine, ReadsToTheEndOfTheFileAndStartsAgain) {
    writetext("data.txt", "one\n\nthree   \n");
    std::string script;
    for (int k = 0; k < 5; ++k) script += "readline data.txt line\nshow line\n";
    EXPECT_EQ(run(script),
              "    line = 'one'\n    line = ' '\n    line = 'three'\n    line = 'EOF'\n"
              "    line = 'one'\n");
    EXPECT_EQ(unitname(firstreadunit), "data.txt");
}

// Without a variable the line is read and dropped, so x gets 'two'; close then frees the unit. In
// the second run the plain reads take "two" and then the end, so the next read with x starts over
// at 'one'.
TEST_F(ReadLine, ClosesOnRequestAndReadsWithoutAVariable) {
    writetext("data.txt", "one\ntwo\n");
    EXPECT_EQ(run("readline data.txt\nreadline data.txt x close\nshow x"), "    x = 'two'\n");
    EXPECT_EQ(openreadunits(), 0);
    EXPECT_EQ(run("readline data.txt x\nshow x\nreadline data.txt\nreadline data.txt\n"
                  "readline data.txt x\nshow x"),
              "    x = 'one'\n    x = 'one'\n");
}

// Inside m, "var x" makes a local x; readline sets that one, and the outer x keeps "outer".
TEST_F(ReadLine, SetsTheNewestVariableOfTheNameAtAnyLevel) {
    writetext("data.txt", "inner\n");
    macros["m"] = {"var x", "readline data.txt x", "print $x"};
    EXPECT_EQ(run("x := outer\nm\nshow x"), "inner\n    Ready.\n    x = outer\n");
}

// Nine files are opened for eight units, so the ninth fails and eight stay open.
TEST_F(ReadLine, KeepsEightFilesOpenAndReusesTheLowestFreeUnit) {
    std::string script;
    for (int k = 1; k <= 9; ++k) {
        std::string name = "f";
        name += std::to_string(k);
        writetext(name, "line\n");
        script.append("readline ").append(name).append("\n");
    }
    EXPECT_EQ(run(script), "*** ERROR: Too many open files.\n");
    EXPECT_EQ(openreadunits(), 8);
    EXPECT_EQ(run("readline f1\nreadline f9"), "");  // f1 meets its end and gives its unit up
    EXPECT_EQ(unitname(firstreadunit), "f9");
}

// A file written through a redirection is not read on the redirection's unit.
TEST_F(ReadLine, LooksNamesUpAmongItsOwnUnitsOnly) {
    // out.txt was written through a redirection unit, yet readline opens it afresh from its first
    // line.
    EXPECT_EQ(run("print first > out.txt\nprint second >> out.txt\nreadline out.txt x\nshow x"),
              "    x = 'first'\n");
    EXPECT_EQ(unitname(firstreadunit), "out.txt");
}

// 1200 characters are cut to 998 inside the quotes, 1000 characters with them. findvar gives a
// position counted from 1, so 0 means no x and values is read at k - 1.
TEST_F(ReadLine, CutsALineTheValueCannotHold) {
    writetext("long.txt", std::string(1200, 'a') + "\n");
    run("readline long.txt x");
    const int k = findvar("x");
    ASSERT_GT(k, 0);
    std::string quoted(1, '\'');
    quoted.append(998, 'a').append(1, '\'');
    EXPECT_EQ(varstore.values[static_cast<std::size_t>(k - 1)], quoted);
}

// A line far longer than a value is read only as far as it is kept; the next readline gives the
// next line.
TEST_F(ReadLine, SkipsTheRestOfAHugeLine) {
    // Only the start of the 300001-character line is kept, and $x(1:3) shows "baa". The second
    // readline must still land on "second", not on the rest of the long line.
    writetext("huge.txt", "b" + std::string(300000, 'a') + "\nsecond\n");
    EXPECT_EQ(run("readline huge.txt x\nprint $x(1:3)\nreadline huge.txt x\nshow x"),
              "baa\n    x = 'second'\n");
}

// In safe mode a name is checked before the file is opened, whether it exists or not.
TEST_F(ReadLineDeathTest, ReadsOnlyRestrictedNamesInSafeMode) {
    // ./data.txt is accepted in safe mode. A subdirectory and a parent path end the process with
    // code 1, and "../nothere.txt" does so even though it does not exist.
    writetext("data.txt", "one\n");
    fs::create_directory("sub");
    writetext("sub/data.txt", "secret\n");
    EXPECT_EQ(run("safe\nreadline ./data.txt x\nprint $x"),
              "    Running in safe mode. File access restriced.\none\n");
    EXPECT_EXIT(run("safe\nreadline sub/data.txt x"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(run("safe\nreadline ../nothere.txt x"), ::testing::ExitedWithCode(1), "");
}

// The cases are, in order: no words, four words, an unknown third word, a missing file, and a
// directory. None of them sets x, so $x fails, and no unit is left open.
TEST_F(ReadLine, ReportsWrongUse) {
    writetext("data.txt", "one\n");
    EXPECT_EQ(run("readline\nreadline a b c d\nreadline data.txt x bogus\nreadline missing.txt x\n"
                  "readline . x\nprint $x"),
              "*** ERROR: Illegal number of parameters.\n"
              "*** ERROR: Illegal number of parameters.\n"
              "*** ERROR: Illegal parameter \"bogus\".\n"
              "*** ERROR: File \"missing.txt\" cannot be opened.\n"
              "*** ERROR: File \".\" cannot be opened.\n"
              "*** ERROR: Illegal variable or function call \"x\".\n");
    EXPECT_EQ(openreadunits(), 0);
}

}  // namespace
