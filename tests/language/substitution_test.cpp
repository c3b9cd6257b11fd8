/*
 * Checks substrefs, which replaces $name, %name and ${expression} references in a statement, and
 * formatvalue, which applies an edit descriptor to a value. The Substitution fixture defines a
 * fixed set of variables, builds each statement and its escape mask through quoting, and returns
 * either the substituted statement or the error written to the screen. After substitution the mask
 * must be as long as the statement, since each mask character belongs to the statement character
 * at its place. OutFormat needs no variables and calls formatvalue directly.
 */
#include <string>

#include "foundation/execrecord.h"
#include "language/outformat.h"
#include "language/substitution.h"
#include "vartest.h"

namespace {

class Substitution : public VarTest {
protected:
    void SetUp() override {
        VarTest::SetUp();
        // Variables are set in array order through set; item holds the text "$n", which
        // substitution expands again when item is used.
        for (auto [name, value] : variables) set(name, value);
    }
    // name32_ with its letters is exactly 32 characters, so a reference with more letters after it
    // is cut to this name.
    static constexpr std::pair<const char*, const char*> variables[] = {
        {"x", "5"},           {"q", "'ab'"},   {"v", "a,b,'c,d'"},
        {"p", "3.14159"},     {"s", "abcdef"}, {"n", "3"},
        {"item", "$n"},       {"it", "it's"},  {"b", ""},
        {"u", "NULL"},        {"w", "abc"},    {"quoted", "'it''s'"},
        {"pair", "' a ', b"}, {"nn", "n"},     {"name32_aaaaaaaaaaaaaaaaaaaaaaaaa", "long"},
    };

    // The statement and its mask as the executor's quoting step leaves them: a backslash escapes
    // the character after it and is removed.
    static std::pair<std::string, std::string> quoting(std::string_view text) {
        std::string statement, mask;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A backslash at the very end has nothing after it and is kept as an ordinary
            // character with a blank mask.
            const bool esc = text[i] == '\\' && i + 1 < text.size();
            if (esc) ++i;
            statement += text[i];
            mask += esc ? 'E' : ' ';
        }
        return {statement, mask};
    }
    // The statement after substitution, or the error message written.
    std::string substitute(std::string_view text) {
        // Clears the error flag and earlier screen output first, so a failure returns only this
        // statement's error.
        auto [statement, mask] = quoting(text);
        clearerrflag();
        takescreen();
        // A false result must come with the error flag set and a true one without it.
        const bool done = substrefs(*ev, statement, mask);
        EXPECT_EQ(done, !msgstate.error) << text;
        EXPECT_EQ(mask.size(), statement.size()) << text;
        return done ? statement : takescreen();
    }
};

struct SubstCase {
    const char* text;
    const char* result;
};
// The cases fix these rules: $ gives the value unquoted and % quoted; (n) selects a list item, a
// blank for a missing one, and (a:b) a substring; a format in parentheses formats the value;
// braces end a name, so "{$w}(2)" selects nothing; substituted text is substituted again ($item,
// $$nn); an empty value becomes one blank; inside quotes the value's quotes are doubled.
const SubstCase substcases[] = {
    {"print $x/2", "print 5/2"},
    {"$q %q", "ab 'ab'"},
    {"$v(2)|$v(3)|%v(3)|$v(4)|", "b|c,d|'c,d'| |"},
    {"$v(1:3)", "a,b"},
    {"$pair(1)|$pair(2)|%pair(1)", " a |b|' a '"},
    {"$quoted", "it's"},
    {"%quoted", "'it''s'"},
    {"$p(F6.2)", "  3.14"},
    {"$x(I5)", "    5"},
    {"${1+2}", "3"},
    {"${1.0/3}", "0.333333"},
    {"${2*(3+4)}(I4)", "  14"},
    {"${0.5}(F4.3)", "0.500"},
    {"${'t'}", "t"},
    {"${1+2}\\(2)", "3(2)"},
    {"$v\\(2)", "b"},
    {"{$w}def", "abcdef"},
    {"{$v(2)}z", "bz"},
    {"{$w}(2)", "abc(2)"},
    {"\\{$w}", "{abc}"},
    {"{${1+1}}", "{2}"},
    {"a\\$x b\\%x", "a$x b%x"},
    {"$item", "3"},
    {"$$nn", "3"},
    {"${$x+1}", "6"},
    {"'$it'", "'it''s'"},
    {"'%q'", "'''ab'''"},
    {"'$b'", "' '"},
    {"[$b]", "[ ]"},
    {"$s(2:4)", "bcd"},
    {"$s(3:)", "cdef"},
    {"$s(:2)", "ab"},
    {"$s(5:8)", "ef  "},
    {"[$s(4:2)]", "[]"},
    {"[$s(0:2)]", "[ab]"},
    {"$s(1+1:2*2)", "bcd"},
    {"$abs(-3)", "3"},
    {"$5", "5"},
    {"$name32_aaaaaaaaaaaaaaaaaaaaaaaaaXYZ", "long"},
    {"no references", "no references"},
    {"${(1,-2)}", "(1.0,-2.0)"},
    {"${'it''s'}", "it's"},
    {"${x*2}(I3)", " 10"},
    {"$x(1:1)$x(I2)", "5 5"},
};

TEST_F(Substitution, ReferencesAreReplaced) {
    for (const auto& c : substcases) EXPECT_EQ(substitute(c.text), c.result) << c.text;
}

// Errors name the text as written: a "}" that is escaped does not close, a variable holding NULL
// is undefined, letters run on after a name form a longer unknown name ($wdef), and a format that
// does not fit the value, such as I4 on a real, is refused.
const SubstCase errorcases[] = {
    {"50%", "Missing variable or function name."},
    {"$ x", "Missing variable or function name."},
    {"${}", "Missing variable or function name."},
    {"${1+2", "Missing \"}\"."},
    {"${1+2\\}", "Missing \"}\"."},
    {"$u", "Undefined variable \"u\"."},
    {"$wdef", "Illegal variable or function call \"wdef\"."},
    {"$nothing(1,2)", "Illegal variable or function call \"nothing(1,2)\"."},
    {"${1+}", "Illegal expression \"1+\"."},
    {"${50\\%}", "Illegal expression \"50%\"."},
    {"${50%}", "Missing variable or function name."},
    {"${\\%A}", "Illegal expression \"%A\"."},
    {"$s(a:2)", "Illegal expression \"a\"."},
    {"$s(1:\\%z)", "Illegal expression \"%z\"."},
    {"$p(Q9)", "Illegal selector/format (Q9) for expression \"3.14159\"."},
    {"$p(I4)", "Illegal selector/format (I4) for expression \"3.14159\"."},
    {"$s(0)", "Illegal selector/format (0) for expression \"abcdef\"."},
    {"$s(2", "Missing \")\"."},
    // The text named is shown as written: its trailing blanks, "@/" and "%" as they stand, a
    // control character in octal.
    {"${1+ }", "Illegal expression \"1+ \"."},
    {"${1@/2}", "Illegal expression \"1@/2\"."},
    {"$s(1:2@/3)", "Illegal expression \"2@/3\"."},
    {"${\a}", "Illegal expression \"\\007\"."},
};

TEST_F(Substitution, ErrorsAreReported) {
    for (const auto& c : errorcases)
        EXPECT_EQ(substitute(c.text), std::string("*** ERROR: ") + c.result + "\n") << c.text;
}

// $q and its value ab have the same length, so later characters keep their places: the escaped ';'
// and '$' keep 'E', the 'e' set on the opening quote stays with it, the escaped '$' is not
// substituted, and the inserted text gets blank mask characters.
TEST_F(Substitution, MaskMovesWithTheText) {
    auto [statement, mask] = quoting("a\\;$q 'b' \\$");
    mask[5] = 'e';  // a mask character inside quotes moves with its character
    ASSERT_TRUE(substrefs(*ev, statement, mask));
    EXPECT_EQ(statement, "a;ab 'b' $");
    EXPECT_EQ(mask, " E   e   E");
}

// A statement may grow to 1000 characters: two 500-character values fit only without the blank
// between them, a substring ending at 1000 is padded with blanks, and ends of 1001 or 2000000000
// both give the same error.
TEST_F(Substitution, StatementStaysWithinALine) {
    set("half", std::string(500, 'h'));
    EXPECT_EQ(substitute("{$half}$half"), std::string(1000, 'h'));
    EXPECT_EQ(substitute("$half $half"), "*** ERROR: Command line too long.\n");
    EXPECT_EQ(substitute("$s(1:1000)"), "abcdef" + std::string(994, ' '));
    EXPECT_EQ(substitute("$s(1:1001)"), "*** ERROR: Command line too long.\n");
    EXPECT_EQ(substitute("$s(1:2000000000)"), "*** ERROR: Command line too long.\n");
}

// A value that refers to itself unchanged stops after a limit of substitutions; one that grows
// each time stops at the line length first.
TEST_F(Substitution, SelfReferenceEnds) {
    set("self", "$self");
    set("grow", "a$grow");
    EXPECT_EQ(substitute("$self"),
              "*** ERROR: Too many substitutions in one statement: a variable may refer to "
              "itself.\n");
    EXPECT_EQ(substitute("$grow"), "*** ERROR: Command line too long.\n");
}

struct FormatCase {
    const char* format;
    const char* value;
    const char* result;  // nullptr: the format does not apply
};
const FormatCase formatcases[] = {
    {"(I4)", "14", "  14"},
    {"(I2)", "123", "**"},
    {"(I5.3)", "7", "  007"},
    {"( i 3 )", "-5", " -5"},
    {"(I0)", "-42", "-42"},
    {"(I3.0)", "0", "   "},
    {"(I4)", " 1 2 ", "  12"},
    {"(I4)", "", "   0"},
    {"(I4)", "3.5", nullptr},
    {"(F6.2)", "3.14159", "  3.14"},
    {"(F4.3)", "0.5", ".500"},
    {"(F5.3)", "0.5", "0.500"},
    {"(F5.2)", "-0.5", "-0.50"},
    {"(F4.2)", "-0.5", "-.50"},
    {"(F3.1)", "123", "***"},
    {"(F5.0)", "3.7", "   4."},
    {"(f6.2)", "7", "  7.00"},
    {"(F0.1)", "12.34", "12.3"},
    {"(E12.4)", "3.14159", "  0.3142E+01"},
    {"(E10.3)", "0", " 0.000E+00"},
    {"(E9.3)", "-0.5", "-.500E+00"},
    {"(E12.4)", "1e-100", "  0.1000E-99"},
    {"(E12.4)", "1e200", " 0.1000E+201"},
    {"(E11.4)", "-1e-200", "-.1000E-199"},
    {"(E10.4)", "1e200", ".1000E+201"},
    {"(E9.4)", "1e200", "*********"},
    {"(E12.4E3)", "12346", " 0.1235E+005"},
    {"(E12.4E1)", "1e20", "************"},
    {"(E8.4)", "1", "********"},
    {"(ES10.3)", "12346", " 1.235E+04"},
    {"(ES10.3)", "-0.00999", "-9.990E-03"},
    {"(X5)", "1", nullptr},
    {"(F6)", "1", nullptr},
    {"(I)", "1", nullptr},
    {"(E6.0)", "1", nullptr},
    {"(F6.2)abc", "1", nullptr},
    {"F6.2", "1", nullptr},
    {"(F6.2)", "abc", nullptr},
    {"(F6.2,I3)", "1", nullptr},
};

// A refused format must leave out exactly as it was, still holding "unchanged".
TEST(OutFormat, EditDescriptors) {
    for (const auto& c : formatcases) {
        std::string out = "unchanged";
        const bool applied = formatvalue(c.format, c.value, out);
        EXPECT_EQ(applied, c.result != nullptr) << c.format << " " << c.value;
        EXPECT_EQ(out, c.result ? c.result : "unchanged") << c.format << " " << c.value;
    }
}

}  // namespace
