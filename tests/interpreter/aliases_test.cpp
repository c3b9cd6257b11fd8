// The alias table, its listing and the expansion of aliases in statements.

#include <memory>
#include <string>

#include "interpreter/aliases.h"
#include "language/evalcontext.h"
#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using Aliases = Host;

// Defining b a second time replaces its text instead of adding a name, so three names remain; the
// listing shows Ab, ab, b, the order character codes give, not the order of definition.
TEST_F(Aliases, KeepsTheNamesInOrderAndListsThem) {
    EXPECT_EQ(run("alias"), "    No aliases.\n");
    // Each name is padded to the length of the longest one (two here) and its text follows
    // directly, so "Ab" and "ab" touch their texts while "b" gets one blank; a quoted text is
    // listed without its quotes.
    EXPECT_EQ(run("alias b x\nalias ab y\nalias Ab z\nalias b \"ls -l\"\nalias"),
              "    Aliases:\n      Abz\n      aby\n      b ls -l\n");
    EXPECT_EQ(interp.aliastable.count, 3);
    // One word or three words after alias are both rejected, and neither changes the table.
    EXPECT_EQ(run("alias x\nalias x y z"),
              "*** ERROR: Illegal number of parameters.\n"
              "*** ERROR: Illegal number of parameters.\n");
    EXPECT_EQ(interp.aliastable.count, 3);
}

// With "cat" the longest name at three characters, "ll" is padded by one blank and "cat" by none.
TEST_F(Aliases, PutsNoBlankBetweenTheLongestNameAndItsText) {
    EXPECT_EQ(run("alias ll \"ls -l\"\nalias cat type\nalias"),
              "    Aliases:\n      cattype\n      ll ls -l\n");
}

TEST_F(Aliases, GrowsTheTableByTenBeyondWhatItNeeds) {
    // A fresh table already holds eleven slots, the one needed plus ten, as growaliases(1, 10)
    // below also gives.
    EXPECT_EQ(interp.aliastable.names.size(), 11u);
    std::string script;
    for (char c = 'a'; c < 'a' + 12; ++c) script += std::string("alias ") + c + " x\n";
    run(script);
    // The twelfth name needs a twelfth slot, so both arrays grow to 12 + 10 = 22.
    EXPECT_EQ(interp.aliastable.count, 12);
    EXPECT_EQ(interp.aliastable.names.size(), 22u);
    EXPECT_EQ(interp.aliastable.texts.size(), 22u);
}

TEST(AliasTable, GrowsItsPairTogether) {
    // The table is global and this test has no fixture, so it is reset before and after.
    interptest::resetall();
    growaliases(1, 10);
    EXPECT_EQ(interp.aliastable.names.size(), 11u);
    EXPECT_EQ(interp.aliastable.texts.size(), 11u);
    interptest::resetall();
}

TEST_F(Aliases, CutsNamesToThirtyTwoCharactersAlike) {
    const std::string longname(40, 'n');
    // Both names cut to the same 32 n's, so the second definition replaces the text of the first;
    // findalias counts from one.
    run("alias " + longname + " x\nalias " + longname.substr(0, 32) + "zz y");
    EXPECT_EQ(interp.aliastable.count, 1);
    EXPECT_EQ(findalias(longname.substr(0, 32)), 1);
    EXPECT_EQ(interp.aliastable.texts[0], "y");
}

struct ExpansionCase {
    const char* script;
    const char* output;
};

// Worked: "pp a b" puts "a b" where * stands in "print * end", and with no arguments the * leaves
// nothing; a quoted command word is not looked up; an alias whose text names another alias expands
// again; a text ending in a backslash takes the next input line.
const ExpansionCase expansions[] = {
    {"alias pp \"print * end\"\npp a b", "a b end\n"},
    {"alias pp \"print * end\"\npp", "end\n"},
    {"alias pp \"print * end\"\n@pp x", "x end\n"},
    {"alias dl \"draw line\"\ndl x y1", "<host> draw [line] [x] [y1]\n"},
    {"alias pl \"plot line\"\n\"pl\" x", "<host> pl [x]\n"},
    {"alias two \"print one; print\"\ntwo more", "one\nmore\n"},
    {"alias a b\nalias b \"print b text\"\na x", "b text x\n"},
    {"alias a \"print it\\'s\"\na", "*** ERROR: Missing ' or \".\n"},
    {"alias q \"print 'a\\\\*b' *\"\nq c", "'a*b' c\n"},
    {"alias cont \"print x\\\\\"\ncont\nrest", "x rest\n"},
};

TEST_F(Aliases, PutsTheTextInPlaceOfTheCommandWord) {
    for (const auto& c : expansions) {
        SCOPED_TRACE(c.script);
        // Aliases from one case would otherwise still be defined in the next.
        restart();
        EXPECT_EQ(run(c.script), c.output);
    }
}

TEST_F(Aliases, StopsAnAliasThatExpandsWithoutEnd) {
    // The error ends only the chain being expanded; the next input line, or the rest of the line
    // after a semicolon, still runs.
    EXPECT_EQ(run("alias a b\nalias b a\na\nprint next"),
              "*** ERROR: Alias \"a\" expanded more than 100 times.\nnext\n");
    EXPECT_EQ(run("alias x \"x y\"\nx; print same line"),
              "*** ERROR: Alias \"x\" expanded more than 100 times.\nsame line\n");
    // Each expansion here first runs print 1, so a hundred ones appear before the error.
    const auto out = run("alias r \"print 1; r\"\nr\nprint next");
    std::string hundred;
    for (int k = 0; k < 100; ++k) hundred += "1\n";
    EXPECT_TRUE(out.starts_with(hundred + "*** ERROR")) << out;
    EXPECT_TRUE(out.ends_with("*** ERROR: Alias \"r\" expanded more than 100 times.\nnext\n"));
}

TEST_F(Aliases, LetsManyAliasesStandOnOneLine) {
    std::string line, want;
    for (int k = 0; k < 150; ++k) {
        line += "e;";
        want += ".\n";
    }
    // 150 separate statements on one line each expand once, so the limit of 100 does not add up
    // expansions across statements.
    EXPECT_EQ(run("alias e \"print .\"\n" + line), want);
}

// After a one-line if has made the word behind its condition the command word, the alias is
// expanded there and not where its name first occurs in the statement.
TEST_F(Aliases, ExpandsAtTheCommandWordBehindACondition) {
    run("alias pp \"print *\"");
    Statement& st = call.statement;
    st.text = "if (npp > 0) pp x";
    st.mask.assign(st.text.size(), ' ');
    // The six words are if, (npp, >, 0), pp and x.
    ASSERT_EQ(splitintowords(st), 6);
    // Dropping the four words of the condition leaves pp as the command word.
    dropleadingwords(st, 4);
    EXPECT_EQ(commandword(st), "pp");
    const auto ev = std::make_unique<EvalContext>();
    EXPECT_EQ(runcommand(*ev, st), PassEnd::prepareagain);
    // Only the word pp is replaced; the pp inside npp in the condition is left alone.
    EXPECT_EQ(st.text, "if (npp > 0) print x");
}

}  // namespace
