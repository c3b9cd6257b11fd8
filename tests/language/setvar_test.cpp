/*
 * Checks the variable store behind the language's set command through VarTest's helpers: addentry,
 * set, value, entermacro and leavemacro all act on the global varstore, whose entries grow as
 * macro levels are entered and shrink as they are left. The tests cover lookup order, list-item
 * and substring selections on assignment, refused names and selections, the three setting modes
 * and long-name cutting. Tests that loop over cases call restart before each one so no variable
 * carries over. Special variables such as digits are checked for keeping their old value when a
 * new one is refused.
 */
#include <string>

#include "foundation/printargs.h"
#include "foundation/records.h"
#include "vartest.h"

namespace {

using Store = VarTest;
using SetVar = VarTest;
using SetVarDeathTest = VarTest;

// findvar gives the newest entry for "x", the macro's own at varstore.count, and trailing blanks
// do not change the match. An unknown name reads as "" while a stored NULL reads "NULL"; leaving
// the macro drops its entry so the global shows again.
TEST_F(Store, NewestDefinitionWinsAndNullIsKept) {
    addentry("x", "global");
    addentry("n", "NULL");
    entermacro({}, {{"x", "local"}});
    EXPECT_EQ(value("x"), "local");
    EXPECT_EQ(value("n"), "NULL");
    EXPECT_EQ(value("nowhere"), "");
    EXPECT_EQ(findvar("x"), varstore.count);
    EXPECT_EQ(findvar("x   "), varstore.count);
    leavemacro();
    EXPECT_EQ(value("x"), "global");
}

// itemend gives the index of the comma ending the item that starts at the given index, or the
// text's length; commas inside quotes do not count and an unclosed quote runs to the end. From 0
// the quoted 'p,q' ends at the comma at 5; from 8 the empty item ends at once.
TEST_F(Store, ListItemsEndAtCommasOutsideQuotes) {
    const std::string_view list = "'p,q',r,,'s";
    EXPECT_EQ(itemend(list, 0), 5u);
    EXPECT_EQ(itemend(list, 6), 7u);
    EXPECT_EQ(itemend(list, 8), 8u);
    EXPECT_EQ(itemend(list, 9), list.size());
}

struct SelectCase {
    const char* old;  // nullptr: the variable does not exist
    const char* name;
    const char* text;
    const char* result;
};
// The cases fix these rules: an item past the end is added after empty items (x(5) on three items
// gives "a,b,c,,x"); storing blanks empties an item, and emptying the last items drops them with
// their commas; a substring is padded with blanks or cut to its width (x(2:4)="X" gives "aX  ef");
// an open bound runs to the text's start or end; trailing blanks of the stored text are removed.
const SelectCase selectcases[] = {
    {"a,b,c", "x(2)", "x", "a,x,c"},
    {"a,b,c", "x(1)", "x", "x,b,c"},
    {"a,b,c", "x(4)", "x", "a,b,c,x"},
    {"a,b,c", "x(5)", "x", "a,b,c,,x"},
    {"a,b,c", "x(2)", "", "a,,c"},
    {"a,b,c", "x(1)", "  ", ",b,c"},
    {"a,b,c", "x(3)", "", "a,b"},
    {"a,b,c", "x(7)", "", "a,b,c"},
    {"a,,", "x(2)", "", "a"},
    {"a", "x(1)", "", ""},
    {"NULL", "x(3)", "x", ",,x"},
    {nullptr, "x(3)", "x", ",,x"},
    {"'p,q',r", "x(2)", "s", "'p,q',s"},
    {"'p,q',r", "x(1)", "t", "t,r"},
    {"a,b", "x(3)", "", "a,b"},
    {"a,b,c", "x((1+1))", "y", "a,y,c"},
    {"a,b,c", "x(2) trailing", "y", "a,y,c"},
    {"abcdef", "x(2:4)", "XYZ", "aXYZef"},
    {"abcdef", "x(2:4)", "XYZW", "aXYZef"},
    {"abcdef", "x(2:4)", "X", "aX  ef"},
    {"abcdef", "x(1:)", "Q", "Q"},
    {"abcdef", "x(:1000)", "Q", "Q"},
    {"abcdef", "x(5:8)", "", "abcd"},
    {"abcdef", "x(3", "Q", "abQ"},
    {nullptr, "x(2:3)", "ab", " ab"},
    {"abc", "x", "  text with blanks  ", "  text with blanks"},
    {"abc", "x(1)", " y ", " y"},
};

// After restart only x may exist, so the store must hold exactly one variable and no error may be
// raised.
TEST_F(SetVar, ListItemsAndSubstrings) {
    for (const auto& c : selectcases) {
        restart();
        if (c.old) set("x", c.old);
        set(c.name, c.text);
        EXPECT_FALSE(msgstate.error) << c.name;
        EXPECT_EQ(value("x"), c.result) << c.old << " " << c.name << " = '" << c.text << "'";
        EXPECT_EQ(varstore.count, 1);
    }
}

struct RefusedCase {
    const char* name;
    const char* message;
};
// A blank name or one starting with a parenthesis is missing; a '-' or an inner blank makes it
// illegal; an item index below 1 or a non-number is an illegal selection; a substring starting
// below 1, ending before its start or beyond 1000 is an illegal substring selection.
const RefusedCase refusedcases[] = {
    {"(3)", "Missing variable name."},
    {"", "Missing variable name."},
    {"   ", "Missing variable name."},
    {"  (1)", "Missing variable name."},
    {"a-b", "Illegal variable name \"a-b\"."},
    {"a b", "Illegal variable name \"a b\"."},
    {"x(0)", "Illegal selection \"x(0)\"."},
    {"x(-1)", "Illegal selection \"x(-1)\"."},
    {"x('a')", "Illegal selection \"x('a')\"."},
    {"x(5:2)", "Illegal substring selection \"x(5:2)\"."},
    {"x(0:2)", "Illegal substring selection \"x(0:2)\"."},
    {"x(1:1001)", "Illegal substring selection \"x(1:1001)\"."},
    {"x(zz:2)", "Illegal expression \"zz\"."},
    {"x(1:zz)", "Illegal expression \"zz\"."},
    {"y-1(2)", "Illegal variable name \"y-1\"."},
};

// takescreen before the refused set drops earlier output, so the second call returns only this
// error line; x must still be the one variable, with its old value.
TEST_F(SetVar, RefusedNamesAndSelectionsChangeNothing) {
    for (const auto& c : refusedcases) {
        restart();
        set("x", "abc");
        takescreen();
        set(c.name, "new");
        EXPECT_TRUE(msgstate.error) << c.name;
        EXPECT_EQ(takescreen(), std::string("*** ERROR: ") + c.message + "\n");
        EXPECT_EQ(names(), "x") << c.name;
        EXPECT_EQ(value("x"), "abc");
    }
}

TEST_F(SetVar, NameStartingWithDigitIsValid) {
    set("1abc", "v");
    EXPECT_FALSE(msgstate.error);
    EXPECT_EQ(value("1abc"), "v");
}

// Names longer than 32 characters are cut to their first 32 both when stored and when looked up,
// so all three sets reach one variable named by the base.
TEST_F(SetVar, LongNamesAreCutTheSameWayEverywhere) {
    const std::string base(32, 'n');
    set(base + "first", "1");
    set(base + "second", "2");
    set(base, "3", setglobal);
    EXPECT_EQ(varstore.count, 1);
    EXPECT_EQ(varstore.names[0], base);
    EXPECT_EQ(value(base + "other"), "3");
}

// With no macro level entered, all three modes reach the same single variable.
TEST_F(SetVar, TopLevelModesAllSetTheOneVariable) {
    for (int mode : {setanylevel, setexternal, setglobal}) {
        set("x", std::to_string(mode), mode);
        EXPECT_EQ(varstore.count, 1);
        EXPECT_EQ(value("x"), std::to_string(mode));
    }
}

// Two macro levels each define x; here the caller's x is the entry just after varbase[11].
// setanylevel writes the newest x, setexternal the caller's, setglobal the first; after leaving
// one level, setexternal reaches the global x.
TEST_F(SetVar, ModesChooseLocalCallerOrGlobalVariable) {
    set("x", "global");
    entermacro({}, {{"x", "caller"}});
    entermacro({"a"}, {{"x", "own"}});
    const int own = varstore.count, caller = varstore.varbase[11] + 1, global = 1;
    set("x", "0", setanylevel);
    set("x", "1", setexternal);
    set("x", "2", setglobal);
    EXPECT_EQ(varstore.values[own - 1], "0");
    EXPECT_EQ(varstore.values[caller - 1], "1");
    EXPECT_EQ(varstore.values[global - 1], "2");
    leavemacro();
    set("x", "from caller", setexternal);
    EXPECT_EQ(varstore.values[global - 1], "from caller");
}

// A new name set with setexternal inside macros is inserted right after the existing globals, so
// each level's base moves up by one; the parameters (nparam, p1, p2) and locals keep their values,
// and the new variable outlives both levels.
TEST_F(SetVar, NewNameInsideMacroBecomesGlobal) {
    set("g", "1");
    entermacro({"a"});
    entermacro({"b", "c"}, {{"loc", "l"}});
    const int base11 = varstore.varbase[11], base12 = varstore.varbase[12];
    set("fresh", "new", setexternal);
    EXPECT_EQ(varstore.varbase[11], base11 + 1);
    EXPECT_EQ(varstore.varbase[12], base12 + 1);
    EXPECT_EQ(names(), "g fresh nparam p1 nparam p1 p2 loc");
    EXPECT_EQ(value("p2"), "c");
    EXPECT_EQ(value("loc"), "l");
    leavemacro();
    EXPECT_EQ(value("p1"), "a");
    leavemacro();
    EXPECT_EQ(names(), "g fresh");
    EXPECT_EQ(value("fresh"), "new");
}

// While the error flag is set, setvar leaves an existing value unchanged and a new name gets only
// NULL.
TEST_F(SetVar, PendingErrorKeepsTheValue) {
    set("x", "old");
    seterrflag();
    setvar(*ev, "x", "new", setanylevel);
    setvar(*ev, "y", "new", setanylevel);
    EXPECT_EQ(value("x"), "old");
    EXPECT_EQ(value("y"), "NULL");
}

// A refused digits value is replaced by the previous one, NULL at first and 8 later, and the
// setting keeps 8; a substring selection on digits changes nothing either.
TEST_F(SetVar, RefusedSpecialVariableGetsItsValueBack) {
    set("digits", "20");
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(value("digits"), "NULL");
    set("digits", "8");
    set("digits", "abc");
    EXPECT_EQ(value("digits"), "8");
    EXPECT_EQ(settings.digits, 8);
    set("digits(2:2)", "7");
    EXPECT_EQ(value("digits"), "8");
}

// Mode 3 is not a known mode; the fatal message goes to std::cerr and the exit code must be 1.
TEST_F(SetVarDeathTest, UnknownModeIsFatal) {
    EXPECT_EXIT((screenrecord = &std::cerr, setvar(*ev, "x", "1", 3)), ::testing::ExitedWithCode(1),
                "FATAL ERROR: Illegal variable setting mode.");
}

// Values are cut to linelen characters; an item selection that would lengthen a full-length value
// leaves it unchanged.
TEST_F(SetVar, ValueIsCutToALine) {
    set("x", std::string(1200, 'a'));
    EXPECT_EQ(value("x"), std::string(linelen, 'a'));
    set("x(3)", "b");
    EXPECT_EQ(value("x"), std::string(linelen, 'a'));
}

}  // namespace
