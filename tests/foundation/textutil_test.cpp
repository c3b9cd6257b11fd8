#include "foundation/textutil.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct CompareCase {
    const char* a;
    const char* b;
    int sign;
};
const CompareCase comparecases[] = {
    {"abc", "abc   ", 0},                                            // trailing blanks do not count
    {"", "   ", 0},       {"abc", "abd", -1},   {"Abc", "abc", -1},  // case differs
    {"a", "a\x01", 1},   // the shorter is padded with blanks, and 32 > 1
    {"a\xe9", "a~", 1},  // bytes above 127 compare above ASCII
    {"a\xe9", "a", 1},   // and above the padding blank
    {"ab", "abc", -1},    {"abc  x", "abc", 1}, {"abc\x01", "abc ", -1},
};

TEST(TextUtil, CompareAndSame) {
    for (const auto& c : comparecases) {
        int r = comparetext(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " | " << c.b;
        r = comparetext(c.b, c.a);
        EXPECT_EQ((r > 0) - (r < 0), -c.sign) << c.b << " | " << c.a;
        EXPECT_EQ(sametext(c.a, c.b), c.sign == 0) << c.a << " | " << c.b;
    }
}

struct FindCase {
    const char* name;
    int count;
    int index;
};
const std::vector<std::string> findlist = {"x", "alpha", "beta  ", "alpha", "Gamma"};
const FindCase findcases[] = {
    {"alpha", 5, 4},                  // the newest of two equal entries
    {"alpha", 3, 2},                  // entries above count are not looked at
    {"beta", 5, 3},                   // trailing blanks of the entry do not count
    {"beta   ", 5, 3},                // nor those of the name
    {"gamma", 5, 0},                  // case matters
    {"x", 0, 0},       {"x", -3, 0},  // a count below 1 finds nothing and gives 0, never the count
    {"x", 99, 1},                     // a count beyond the list is cut to the list
    {"", 5, 0},
};

TEST(TextUtil, FindnameReturnsNewestEntry) {
    for (const auto& c : findcases)
        EXPECT_EQ(findname(c.name, findlist, c.count), c.index) << c.name << " " << c.count;
}

struct SqueezeCase {
    const char* text;
    int mode;
    const char* result;
};
const SqueezeCase squeezecases[] = {
    {"  a   b  ", 1, "a b      "},
    {"  a   b  ", 0, "ab       "},
    {"a\t b", 0, "a\tb "},  // a tab is not a blank
    {"a \t  b", 7, "a \t b "},
    {" ", 1, " "},
    {"", 0, ""},
};

TEST(TextUtil, SqueezeKeepsLength) {
    for (const auto& c : squeezecases) {
        std::string t = c.text;
        squeeze(t, c.mode);
        EXPECT_EQ(t, c.result) << '"' << c.text << "\" mode " << c.mode;
    }
}

// Only blanks go, and only as many characters as the buffer holds are kept.
TEST(TextUtil, StripblanksKeepsWhatFits) {
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {" 1 . 5 e 3 ", "1.5e3"},
        {"a\tb", "a\tb"},
        {"   ", ""},
        {"", ""},
        {"abcdefghij", "abcdefgh"},
        {"ab cd  ef gh ij", "abcdefgh"},
    };
    for (const auto& c : cases) {
        std::array<char, 8> buf;
        EXPECT_EQ(stripblanks(c.text, buf), c.result) << '"' << c.text << '"';
    }
}

struct SplitCase {
    const char* text;
    int maximum;
    std::size_t wordlen;
    std::vector<std::string> words;
};
const SplitCase splitcases[] = {
    {"  red\tgreen \x01 blue  ", 10, std::string::npos, {"red", "green", "blue"}},
    {"x", 10, std::string::npos, {"x"}},
    {"   ", 10, std::string::npos, {}},
    {"", 10, std::string::npos, {}},
    {"a b c d", 2, std::string::npos, {"a", "b"}},  // the rest is dropped
    {"a b", 2, std::string::npos, {"a", "b"}},
    {"a b c", 0, std::string::npos, {"a"}},  // at least one word is stored
    {"longword x", 10, 4, {"long", "x"}},    // cut at the element length
    {"caf\xe9 bar",
     10,
     std::string::npos,
     {"caf\xe9", "bar"}},  // bytes above 127 are word characters
};

TEST(TextUtil, SplitwordsTable) {
    for (const auto& c : splitcases) {
        std::vector<std::string> words = {"stale"};
        int n = splitwords(c.text, words, c.maximum, c.wordlen);
        EXPECT_EQ(n, static_cast<int>(c.words.size())) << c.text;
        EXPECT_EQ(words, c.words) << c.text;
    }
}

struct FieldCase {
    int k;
    const char* text;
    const char* delim;
    const char* field;
};
const FieldCase fieldcases[] = {
    {1, "a,'b,c',d", ",", "a"},
    {2, "a,'b,c',d", ",", "'b,c'"},  // a delimiter inside quotes does not separate
    {3, "a,'b,c',d", ",", "d"},
    {4, "a,'b,c',d", ",", ""},
    {2, "a,b,", ",", "b"},
    {3, "a,b,", ",", ""},
    {2, ",x", ",", "x"},
    {1, ",x", ",", ""},
    {0, "a,b", ",", ""},
    {1, "   ", ",", ""},
    {2, "a;b", ";  ", "b"},  // trailing blanks of the delimiter do not count
    {2, "a;b", ";x", ""},    // a delimiter of two real characters never matches
    {1, "a;b", ";x", "a;b"},
    {2, "a b  ", " ", "b"},  // trailing blanks of the text are not fields
};

TEST(TextUtil, NthfieldTable) {
    for (const auto& c : fieldcases)
        EXPECT_EQ(nthfield(c.k, c.text, c.delim), c.field) << c.k << " of " << c.text;
}

TEST(TextUtil, BlankctrlAndCase) {
    std::string t =
        "a\tb\x1f"
        "c\x7f\xe9\n";
    blankctrl(t);
    EXPECT_EQ(t, "a b c\x7f\xe9 ");  // DEL and bytes above 127 stay
    std::string u = "Mixed Case 09_\xc9z";
    lowercase(u);
    EXPECT_EQ(u, "mixed case 09_\xc9z");
    uppercase(u);
    EXPECT_EQ(u, "MIXED CASE 09_\xc9Z");
}

struct StemCase {
    const char* name;
    const char* ext;
    const char* dir;
    int len;
};
const StemCase stemcases[] = {
    {"dir.x/file", ".", "/", 10},  // the only "." lies before the last "/"
    {"dir/file.ps", ".", "/", 8},
    {"a.b.c  ", ".", "/", 3},
    {".hidden", ".", "/", 0},
    {"plain", ".", "/", 5},
    {"", ".", "/", 0},
    {"a.b", " ", "/", 3},  // a blank separator counts as found behind the name
    {"a.b/c", ".", " ", 5},
    {"x.tar.gz", ".tar", "/", 1},  // a separator of several characters
};

TEST(TextUtil, StemlenTable) {
    for (const auto& c : stemcases) EXPECT_EQ(stemlen(c.name, c.ext, c.dir), c.len) << c.name;
    EXPECT_EQ(stemlen("dir/file.ps"), 8);
}

struct IntTextCase {
    const char* text;
    bool isint;
};
const IntTextCase inttextcases[] = {
    {"-12", true},  {"+7", true},    {"  \t-12  ", true}, {"123456789012345678901234567890", true},
    {"-", false},   {"+", false},    {"1.0", false},      {"1e3", false},
    {"12a", false}, {"", false},     {" \t ", false},     {"1 2", false},
    {"--1", false}, {"12\t", false},
};

TEST(TextUtil, IsinttextTable) {
    for (const auto& c : inttextcases)
        EXPECT_EQ(isinttext(c.text), c.isint) << '"' << c.text << '"';
}

struct JoinCase {
    std::vector<std::string> words;
    int count;
    std::size_t len;
    const char* text;
};
const JoinCase joincases[] = {
    {{"a", "b", "c"}, 3, std::string::npos, "a b c"},
    {{"a  ", "", "c"}, 3, std::string::npos, "a  c"},  // a blank word leaves two blanks
    {{"a", "b", "c"}, 2, std::string::npos, "a b"},
    {{"a", "b"}, 0, std::string::npos, ""},
    {{"a", "b"}, -1, std::string::npos, ""},
    {{"abc", "def"}, 2, 5, "abc d"},  // cut at the length of the result
};

TEST(TextUtil, JoinwordsTable) {
    for (const auto& c : joincases)
        EXPECT_TRUE(sametext(joinwords(c.words, c.count, c.len), c.text)) << c.text;
}

}  // namespace
