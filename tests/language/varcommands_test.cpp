/*
 * Runs the variable statements set, eval, global, external, unset and show through variablecmd,
 * the way the executor hands them over. It then checks what they store, what they print and what
 * they report. The run helper splits a statement at blanks, clears the error flag and discards
 * earlier screen output, then returns only what this statement printed. Most cases call restart
 * first so each starts from an empty store. Failing statements are expected to print a single
 * error line and leave the store unchanged.
 */
#include <string>
#include <vector>

#include "foundation/records.h"
#include "foundation/textutil.h"
#include "language/records.h"
#include "language/substitution.h"
#include "language/varcommands.h"
#include "vartest.h"

namespace {

class VarCommands : public VarTest {
protected:
    // Runs a statement "command words..." split at blanks, as the executor hands it over.
    std::string run(std::string_view statement) {
        std::vector<std::string> words;
        int n = splitwords(statement, words, 500);
        clearerrflag();
        // Drains output left by setup or an earlier statement, so the returned text is this
        // statement's alone.
        takescreen();
        std::vector<Word> params(words.size());
        // The first word is the command, so the parameters shift down by one and the last entry of
        // params stays empty.
        for (std::size_t k = 1; k < words.size(); ++k) params[k - 1].text = words[k];
        // n - 1 counts the parameters without the command word.
        variablecmd(*ev, words[0], params, n - 1);
        return takescreen();
    }
};

struct AssignCase {
    const char* statement;
    const char* name;
    const char* stored;
};
// set stores the text after the first "=" with runs of blanks collapsed, and treats ":=" the same
// way. eval evaluates with both forms: reals come out with six significant digits, integer
// division truncates and texts keep their quotes. For external and global, "=" evaluates while
// ":=" stores the text, so "external y := 1+1" keeps "1+1".
const AssignCase assigncases[] = {
    {"set x = a   b", "x", "a b"},
    {"set x =", "x", ""},
    {"set x=1", "x", "1"},
    {"set x := 1+1", "x", "1+1"},
    {"set x = y = z", "x", "y = z"},
    {"set x(2) = b", "x", ",b"},
    {"eval x = 2*3", "x", "6"},
    {"eval r = 1.0/3", "r", "0.333333"},
    {"eval q = 1/3", "q", "0"},
    {"eval s = 'ab'", "s", "'ab'"},
    {"eval n = -2000000000", "n", "-2000000000"},
    {"eval y := 1+1", "y", "2"},
    {"external y := 1+1", "y", "1+1"},
    {"external y = 1+1", "y", "2"},
    {"global y = 1+1", "y", "2"},
    {"global y := a, b", "y", "a, b"},
    {"eval z = (1,2)", "z", "(1.0,2.0)"},
    {"eval z = (1,2)*(0,1)", "z", "(-2.0,1.0)"},
    {"eval s = 'it''s'", "s", "'it''s'"},
    {"eval s = ''", "s", "''"},
    {"eval s = 'ab'//'cd'", "s", "'abcd'"},
};

TEST_F(VarCommands, AssignmentsStoreTextsAndValues) {
    for (const auto& c : assigncases) {
        // Every assignment starts from an empty store, so the name checked is the only variable.
        restart();
        EXPECT_EQ(run(c.statement), "") << c.statement;
        EXPECT_FALSE(msgstate.error) << c.statement;
        EXPECT_EQ(value(c.name), c.stored) << c.statement;
    }
}

TEST_F(VarCommands, StoredTextsReadBackUnchanged) {
    run("eval s = 'it''s, a ''test'''");
    // Assigning one text variable to another copies its stored form, doubled quotes included.
    run("eval t = s");
    EXPECT_EQ(value("t"), "'it''s, a ''test'''");
    std::string statement = "print $s|%s|'$s'", mask(statement.size(), ' ');
    ASSERT_TRUE(substrefs(*ev, statement, mask));
    // Outside quotes $s gives the text without its quotes and with each doubled quote made single.
    // Both %s and a $s inside quotes give the stored form, so the quoted statement still reads as
    // one text.
    EXPECT_EQ(statement, "print it's, a 'test'|'it''s, a ''test'''|'it''s, a ''test'''");
}

// A text result whose quoted form is longer than a value is cut inside its quotes, never through
// a doubled quote, so that the stored value still reads back as a text.
struct LongTextCase {
    const char* expression;  // over a, 500 letters x, and q, 250 quotes
    int length;              // of the text read back
};
// Worked lengths under the 1000-character limit on a stored value. a//a is 1000 letters, 1002 once
// quoted, so 998 remain. q//q is 500 quotes, which need 1000 doubled plus 2, so 499 remain and
// quote to 1000. With the leading x, 499 characters quote to 999, and one more quote would need
// 1001.
const LongTextCase longtextcases[] = {
    {"a//a", 998},
    {"q//q", 499},
    {"'x'//q//q", 499},
};

TEST_F(VarCommands, LongTextsAreCutInsideTheirQuotes) {
    for (const auto& c : longtextcases) {
        restart();
        set("a", "'" + std::string(500, 'x') + "'");
        set("q", "'" + std::string(500, '\'') + "'");
        run(std::string("eval t = ") + c.expression);
        EXPECT_FALSE(msgstate.error) << c.expression;
        EXPECT_LE(value("t").size(), std::size_t{1000}) << c.expression;
        // len reads the cut value back, which fails unless the stored form is still a valid quoted
        // text.
        run("eval n = len(t)");
        EXPECT_FALSE(msgstate.error) << c.expression;
        EXPECT_EQ(value("n"), std::to_string(c.length)) << c.expression;
    }
}

TEST_F(VarCommands, EvaluatedRealsFollowDigits) {
    set("digits", "3");
    // With digits at 3 the evaluated real is stored with three significant digits.
    run("eval r = 2.0/3");
    EXPECT_EQ(value("r"), "0.667");
}

struct FailCase {
    const char* statement;
    const char* message;
};
// Each message is printed after the prefix "*** ERROR: " and ends with a newline, as checked
// below.
const FailCase failcases[] = {
    {"unset x = 1", "Illegal parameter \"=\"."},
    {"show =", "Illegal parameter \"=\"."},
    {"eval = 5", "Missing variable name."},
    {"set := 5", "Missing variable name."},
    {"eval x", "Missing \"=\"."},
    {"eval x = 1+", "Illegal expression \"1+\"."},
    {"eval x = 50%", "Illegal expression \"50%\"."},
    {"global x = nothing", "Illegal expression \"nothing\"."},
    {"set x-y = 1", "Illegal variable name \"x-y\"."},
};

TEST_F(VarCommands, FailedCommandsChangeNothing) {
    for (const auto& c : failcases) {
        restart();
        set("x", "old");
        EXPECT_EQ(run(c.statement), std::string("*** ERROR: ") + c.message + "\n") << c.statement;
        EXPECT_TRUE(msgstate.error);
        // The store still holds x alone, so a failed statement neither added nor removed an entry.
        EXPECT_EQ(names(), "x");
        EXPECT_EQ(value("x"), "old");
    }
}

TEST_F(VarCommands, UnsetRemovesTheNewestDefinitionOfMatchingNames) {
    set("apple", "1");
    set("avocado", "2");
    set("banana", "3");
    set("x", "outer");
    entermacro({}, {{"x", "inner"}});
    // Inside the macro the newest x is the level's local, so unset removes it and the outer x
    // shows again.
    run("unset x");
    EXPECT_EQ(value("x"), "outer");
    leavemacro();
    // a* matches apple and avocado; q matches nothing and is not an error.
    run("unset a* q");
    EXPECT_EQ(names(), "banana x");
    // unset without names removes no variable.
    run("unset");
    EXPECT_EQ(names(), "banana x");
}

// A name longer than a variable name is cut to its length by unset and the listings as well, so
// that they find the variable that set made under it.
TEST_F(VarCommands, LongNamesAreCutForListingAndRemoval) {
    const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789";
    run("set " + name + " = 5");
    // The 36-character name is stored cut to 32, and the listing shows it that way.
    EXPECT_EQ(run("set " + name), "    abcdefghijklmnopqrstuvwxyz012345 = 5\n");
    run("unset " + name);
    // unset cuts the name the same way, so it finds and removes the only entry.
    EXPECT_EQ(varrecord.count, 0);
}

TEST_F(VarCommands, UnsetReappliesTheSpecialVariables) {
    set("echo", "full");
    settingsrecord.digits = 12;
    // unset reapplies the special variables from the store. echo is read again from "full", and
    // digits, not stored, returns to 6, overriding the 12 written into the settings.
    run("unset");
    EXPECT_EQ(settingsrecord.echo, 3);
    EXPECT_EQ(settingsrecord.digits, 6);
    // Once echo is removed, its setting falls back to 0.
    run("unset ech*");
    EXPECT_EQ(settingsrecord.echo, 0);
}

TEST_F(VarCommands, UnsetInsideMacrosKeepsTheLevelsFirstVariables) {
    set("g1", "1");
    set("g2", "2");
    set("g3", "3");
    entermacro({"a"});
    entermacro({"b"}, {{"own", "o"}});
    const int base11 = varrecord.varbase[11], base12 = varrecord.varbase[12];
    run("unset g1 g3");
    // Removing two globals moves both macro levels' bases down by two, so each base still points
    // at its level's nparam.
    EXPECT_EQ(varrecord.varbase[11], base11 - 2);
    EXPECT_EQ(varrecord.varbase[12], base12 - 2);
    // Each level keeps its own nparam and p1 behind the remaining global.
    EXPECT_EQ(names(), "g2 nparam p1 nparam p1 own");
    EXPECT_EQ(value("p1"), "b");
    leavemacro();
    EXPECT_EQ(value("p1"), "a");
    leavemacro();
    EXPECT_EQ(names(), "g2");
}

TEST_F(VarCommands, ListingsAtTheTopLevel) {
    EXPECT_EQ(run("set"), "    No variables defined.\n");
    EXPECT_EQ(run("show"), "    No global variables defined.\n");
    set("x", "1");
    set("longer", "'a b'");
    set("none", "NULL");
    // Names are padded to the longest listed name. The NULL variable is left out of the full
    // listing but shown when a pattern selects it.
    EXPECT_EQ(run("set"), "    x      = 1\n    longer = 'a b'\n");
    EXPECT_EQ(run("set n*"), "    none = NULL\n");
    EXPECT_EQ(run("global"), "    x      = 1\n    longer = 'a b'\n");
    EXPECT_EQ(run("set zz*"), "    No variables defined.\n");
    // With msgrecord.screenlevel at 1 the listing prints nothing.
    msgrecord.screenlevel = 1;
    EXPECT_EQ(run("set"), "");
}

TEST_F(VarCommands, ListingsInsideMacros) {
    set("x", "global");
    set("y", "why");
    entermacro({"arg"}, {{"x", "local"}});
    // show lists the globals and marks x as hidden by the level's local; external leaves the
    // hidden one out.
    EXPECT_EQ(run("show"), "    x = global (hidden)\n    y = why\n");
    EXPECT_EQ(run("external"), "    y = why\n");
    EXPECT_EQ(run("show y*"), "    y = why\n");
    // set lists the visible globals first, then the level's own variables in order.
    EXPECT_EQ(run("set"),
              "    y      = why\n    nparam = 1\n    p1     = arg\n    x      = local\n");
    entermacro();
    // In the nested level the outer level's x still shows, but its nparam and p1 do not; the inner
    // level's nparam is 0.
    EXPECT_EQ(run("set"), "    y      = why\n    x      = local\n    nparam = 0\n");
    EXPECT_EQ(run("set p*"), "    No variables defined.\n");
}

}  // namespace
