/*
 * Checks the readers that turn a text into one value or a list of values and rewrite the text in
 * the form they read. It also checks the setters that store values as variable texts. Each table
 * case clears the error flag first, so msgstate.error reflects only that call. A failed read is
 * expected to leave both the value and the text as they were. The setters are checked through the
 * fixture's value helper, which reads the stored text back.
 */
#include <climits>
#include <string>
#include <vector>

#include "language/valuereaders.h"
#include "language/varsetters.h"
#include "vartest.h"

namespace {

using ValueReaders = VarTest;
using VarSetters = VarTest;

// fails is the error flag expected after the read, and rewritten is the text the reader leaves
// behind.
struct IntCase {
    const char* text;
    std::int32_t value;  // expected value, from a start value of 99
    const char* rewritten;
    bool fails;
};
// Blanks around or between digits are dropped, so "1 2" reads 12, and leading zeros vanish from
// the rewritten text. An empty text keeps the start value and is rewritten from it. A comma, a
// fraction or letters fail with both value and text untouched.
const IntCase intcases[] = {
    {"  42  ", 42, "42", false},
    {"", 99, "99", false},
    {"1 2", 12, "12", false},
    {"-2147483648", INT_MIN, "-2147483648", false},
    {"4,5", 99, "4,5", true},
    {"1.5", 99, "1.5", true},
    {"abc", 99, "abc", true},
    {"1,", 99, "1,", true},
    {"0000000000000000000042", 42, "42", false},
};

TEST_F(ValueReaders, OneInteger) {
    for (const auto& c : intcases) {
        // Each case starts with the flag cleared, so an earlier failing case cannot make a later
        // one look failed.
        clearerrflag();
        std::string text = c.text;
        std::int32_t value = 99;
        readint(text, value);
        EXPECT_EQ(msgstate.error, c.fails) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(text, c.rewritten) << c.text;
    }
}

TEST_F(ValueReaders, OneReal) {
    std::string text = "2";
    double value = 0.0;
    readreal(text, value);
    EXPECT_EQ(value, 2.0);
    // A whole number gains a decimal point in the rewritten text. A long mantissa is rewritten
    // with six significant digits in exponent form, while the value keeps its full precision.
    EXPECT_EQ(text, "2.0");
    text = "1.234567890123456789e10";
    readreal(text, value);
    EXPECT_EQ(value, 1.234567890123456789e10);
    EXPECT_EQ(text, "1.23457E+10");
    text = "abc";
    readreal(text, value);
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(text, "abc");
    // The failed read of "abc" keeps the value of the previous successful read.
    EXPECT_EQ(value, 1.234567890123456789e10);
}

TEST_F(ValueReaders, OneText) {
    std::string text = "'a,b'  ", value = "old";
    // The blanks after the quoted text are dropped, and the quotes stay part of the value.
    readtext(text, value);
    EXPECT_EQ(value, "'a,b'");
    EXPECT_EQ(text, "'a,b'");
    text = "";
    readtext(text, value);
    // An empty text keeps the value and is rewritten from it, quotes included.
    EXPECT_EQ(text, "'a,b'");
    text = "a,b";
    readtext(text, value);
    // An unquoted text holding a comma fails.
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(text, "a,b");
    EXPECT_EQ(value, "'a,b'");
}

struct ListCase {
    const char* text;
    // n is the count handed in, nafter the count expected back.
    int n;
    std::vector<std::int32_t> values;  // from a start of 1, 2, 3, 4
    int nafter;
    const char* rewritten;
    bool fails;
};
// A nonzero n fixes how many values are read and written back: missing trailing items keep their
// old values, and more items than n fail. With n of 0 the reader takes as many items as given, up
// to the vector's four, and reports the count. An empty item then reads as 0, as in "1,,3".
const ListCase listcases[] = {
    {"7", 3, {7, 2, 3, 4}, 3, "7,2,3", false},
    {"", 3, {1, 2, 3, 4}, 3, "1,2,3", false},
    {"1,,3", 0, {1, 0, 3, 4}, 3, "1,0,3", false},
    {"1,,3", 2, {1, 2, 3, 4}, 2, "1,,3", true},
    {"", 0, {1, 2, 3, 4}, 0, "", false},
    {"5,6,7,8,9", 0, {1, 2, 3, 4}, 0, "5,6,7,8,9", true},
    {"5,x", 0, {1, 2, 3, 4}, 0, "5,x", true},
    {"5, 6 ,7,8", 0, {5, 6, 7, 8}, 4, "5,6,7,8", false},
};

TEST_F(ValueReaders, IntegerLists) {
    for (const auto& c : listcases) {
        clearerrflag();
        std::string text = c.text;
        std::vector<std::int32_t> values = {1, 2, 3, 4};
        int n = c.n;
        readints(text, values, n);
        EXPECT_EQ(msgstate.error, c.fails) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_EQ(n, c.nafter) << c.text;
        EXPECT_EQ(text, c.rewritten) << c.text;
    }
}

TEST_F(ValueReaders, RealLists) {
    std::string text = "0.5, 2";
    std::vector<double> values = {9.0, 9.0, 9.0};
    int n = 3;
    readreals(text, values, n);
    // The third value is not given, so it keeps its 9.0 and is still written into the text.
    EXPECT_EQ(values, (std::vector<double>{0.5, 2.0, 9.0}));
    EXPECT_EQ(text, "0.5,2.0,9.0");
}

TEST_F(ValueReaders, TextLists) {
    std::vector<std::string> values = {"x", "y", "z"};
    std::string text = "'a,b', c";
    readtexts(text, values, 3);
    // The blank after the comma stays part of the second text, " c", and the third keeps "z".
    EXPECT_EQ(values, (std::vector<std::string>{"'a,b'", " c", "z"}));
    EXPECT_EQ(text, "'a,b', c,z");
    text = "q";
    // With a count of 0 the nonempty text fails, while the empty one below passes.
    readtexts(text, values, 0);
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(text, "q");
    clearerrflag();
    text = "";
    readtexts(text, values, 0);
    EXPECT_FALSE(msgstate.error);
    EXPECT_EQ(text, "");
}

TEST_F(VarSetters, SingleValues) {
    setvarint(*ev, "i", 42);
    setvarint(*ev, "m", INT_MIN);
    setvarreal(*ev, "r", 0.5);
    setvartext(*ev, "t", "  lead and trail  ");
    EXPECT_EQ(value("i"), "42");
    EXPECT_EQ(value("m"), "-2147483648");
    EXPECT_EQ(value("r"), "0.5");
    // The stored text loses its trailing blanks but keeps its leading ones.
    EXPECT_EQ(value("t"), "  lead and trail");
    setvarint(*ev, "i(3)", 7);
    // Setting element 3 of a one-element variable leaves element 2 empty between the commas.
    EXPECT_EQ(value("i"), "42,,7");
}

TEST_F(VarSetters, ArraysAreJoined) {
    const std::int32_t ints[] = {1, -2, 30};
    const double reals[] = {1.0, 100.0};
    const std::string texts[] = {"a", "  ", "c  "};
    EXPECT_EQ(joinints(ints), "1,-2,30");
    EXPECT_EQ(joinreals(reals), "1.0,100.0");
    // A text of blanks joins as an empty item, and trailing blanks are cut from each text.
    EXPECT_EQ(jointexts(texts), "a,,c");
    // With a limit of 4 the join stops at "1,-2", the four characters that hold whole values.
    EXPECT_EQ(joinints(ints, 4), "1,-2");
    EXPECT_EQ(joinreals({}), "");
    setvarreals(*ev, "r", reals);
    setvartexts(*ev, "t", std::span<const std::string>(texts, 1));
    setvarints(*ev, "e", {});
    EXPECT_EQ(value("r"), "1.0,100.0");
    EXPECT_EQ(value("t"), "a");
    EXPECT_EQ(value("e"), "");
    const std::string lead[] = {"  x"};
    setvartexts(*ev, "l", lead);
    // A single text stored this way keeps its leading blanks.
    EXPECT_EQ(value("l"), "  x");
}

TEST_F(VarSetters, SpecialVariablesAreApplied) {
    setvarint(*ev, "digits", 4);
    EXPECT_EQ(settings.digits, 4);
    // A digits value of 20 is rejected, and both the stored text and the setting keep 4.
    setvarint(*ev, "digits", 20);
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(value("digits"), "4");
    EXPECT_EQ(settings.digits, 4);
}

}  // namespace
