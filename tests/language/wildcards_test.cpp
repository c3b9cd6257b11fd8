/*
 * Checks wildmatch against a table of text and pattern pairs. In these cases '*' matches any run
 * of characters, including none, and '?' matches exactly one. Letters match case-sensitively, and
 * trailing blanks on either side are ignored.
 */
#include <gtest/gtest.h>

#include "language/wildcards.h"

namespace {

struct MatchCase {
    const char* text;
    const char* pattern;
    bool match;
};
// A '?' or '*' in the text is a plain character that the pattern's wildcards match, as in the a?c
// and a*c rows. In a*?b the '?' needs at least one character between a and b.
const MatchCase matchcases[] = {
    {"a", "a*", true},          {"abc", "a*", true},      {"bac", "a*", false},
    {"abc", "*c", true},        {"abd", "*c", false},     {"abc", "a?c", true},
    {"ac", "a?c", false},       {"", "*", true},          {"", "**", true},
    {"ab", "ab*b", false},      {"abb", "ab*b", true},    {"", "", true},
    {"a", "", false},           {"", "?", false},         {"x   ", "x", true},
    {"x", "x   ", true},        {"abc", "abc", true},     {"abcd", "abc", false},
    {"abc", "abcd", false},     {"Abc", "a*", false},     {"abcbc", "a*bc", true},
    {"abxbc", "a*b?", true},    {"axbyc", "a*b*c", true}, {"axbyd", "a*b*c", false},
    {"abcabc", "*bc*bc", true}, {"abc", "*b*", true},     {"abc", "a**c", true},
    {"a?c", "a?c", true},       {"a*c", "a*c", true},     {"abab", "*ab", true},
    {"aXbXc", "?X?X?", true},   {"ab", "a*?b", false},    {"axb", "a*?b", true},
};

TEST(Wildcards, PatternsWithStarsAndQuestionMarks) {
    for (const auto& c : matchcases)
        EXPECT_EQ(wildmatch(c.text, c.pattern), c.match)
            << "'" << c.text << "' against '" << c.pattern << "'";
}

}  // namespace
