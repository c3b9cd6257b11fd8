/*
 * Tests the helpers that write PostScript coordinates as text, and the user-to-device transforms
 * set by coordrecord. coordstr rounds to one decimal, clamps to ±99999 and drops a trailing .0. It
 * is checked by table and against shrink applied to a correctly rounded fixed-point field.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plotting/coords.h"
#include "plotting/plotstate.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct CoordCase {
    double value;
    const char* text;
};
constexpr CoordCase coordcases[] = {
    {12.34, "12.3"},       {250, "250"},         {0.04, "0"},         {-0.96, "-1"},
    {12345.67, "12345.7"}, {1.0e6, "99999"},     {-123456, "-99999"}, {99998.96, "99999"},
    {99999, "99999"},      {-99999.5, "-99999"}, {7.96, "8"},         {1000, "1000"},
    {0.5, "0.5"},          {-0.04, "0"},         {-0.0, "0"},         {-1234.56, "-1234.6"},
    {inf, "99999"},        {-inf, "-99999"},     {nan, "99999"},      {0.05000001, "0.1"},
};

TEST(CoordTexts, CoordstrClampsRoundsAndShortens) {
    for (const auto& c : coordcases) {
        NumText buf;
        EXPECT_EQ(coordstr(c.value, buf), c.text) << c.value;
    }
}

// coordstr takes a short road; it must agree with shrink applied to the correctly rounded
// fixed-point field, also next to the halves of a tenth.
TEST(CoordTexts, CoordstrAgreesWithShrinkOfTheField) {
    std::vector<double> values;
    for (double v = -1000.0; v <= 1000.0; v += 0.37)
        for (double scale : {1e-3, 1.0, 97.0}) values.push_back(v * scale);
    for (int k = -999995; k <= 999995; k += 10) {
        // Each k ends in 5, so half lies halfway between two tenths, which binary holds only
        // approximately. Its two neighbours test rounding on both sides.
        double half = k / 100.0;  // 0.05, 0.15, ... in binary: a hair above or below
        values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9)});
    }
    for (double value : values) {
        char field[16];
        auto end =
            std::to_chars(field, field + sizeof field, value, std::chars_format::fixed, 1).ptr;
        NumText a, b;
        std::string_view expected = shrink(std::string_view(field, end - field), b);
        // coordstr writes no negative zero, as the -0.04 and -0.0 rows show.
        if (expected == "-0") expected = "0";
        ASSERT_EQ(coordstr(value, a), expected) << value;
    }
}

struct ShrinkCase {
    const char* text;
    const char* result;
};
// shrink skips leading blanks and stops at the first blank after the number. It drops the trailing
// zeros of the fraction and a bare point, but keeps leading zeros and the exponent. An all-zero
// mantissa gives 0.
constexpr ShrinkCase shrinkcases[] = {
    {"  12.500", "12.5"},
    {"100.000", "100"},
    {"-0.50", "-0.5"},
    {"1.2300E+05", "1.23E+05"},
    {"-1.0000E-05", "-1E-05"},
    {"0.0000E+00", "0"},
    {"42", "42"},
    {"1E+05", "1E+05"},
    {"1000.0", "1000"},
    {"0.0", "0"},
    {"1.0000E+00", "1E+00"},
    {"0.0000e+00", "0"},
    {"   3.50   rest", "3.5"},
    {"\t7.25\n", "7.25"},
    {"0042.10", "0042.1"},
};

TEST(CoordTexts, ShrinkTable) {
    for (const auto& c : shrinkcases) {
        NumText buf;
        EXPECT_EQ(shrink(c.text, buf), c.result) << c.text;
    }
}

TEST(CoordTextsDeathTest, ShrinkOfMoreThan32CharactersIsFatal) {
    NumText buf;
    EXPECT_EQ(shrink("123456789012345678901234567890.20", buf), "123456789012345678901234567890.2");
    // EXPECT_EXIT matches stderr, so the child's stdout is sent there to catch the message. 32
    // characters pass; 33 end the program with code 1.
    EXPECT_EXIT((dup2(2, 1), shrink("123456789012345678901234567890123", buf)),
                ::testing::ExitedWithCode(1), "String too long in \"shrink\"");
}

TEST(CoordTexts, PairstrJoinsTheTwoTexts) {
    NumText buf;
    EXPECT_EQ(pairstr(-250, 325, buf), "-250 325");
    EXPECT_EQ(pairstr(-123456.7, 0.04, buf), "-99999 0");
    std::string line = "x ";
    addpair(line, 297.5, 421);
    addcoord(line, -0.25);
    EXPECT_EQ(line, "x 297.5 421-0.2");
}

TEST(CoordTransforms, MapTheUserRangeOntoTheViewport) {
    resetplotting();
    // Viewport -100..300 by 50..250, user x 0..10 and y 1..-1: devx(2.5) = -100 + 2.5/10 * 400 =
    // 0, and userlenx(40) = 40 * 10 / 400 = 1.
    coordrecord = {-100, 300, 50, 250, 0, 10, 1, -1};  // y runs downwards: mirrored
    EXPECT_DOUBLE_EQ(devx(0), -100);
    EXPECT_DOUBLE_EQ(devx(10), 300);
    EXPECT_DOUBLE_EQ(devx(2.5), 0);
    EXPECT_DOUBLE_EQ(devy(1), 50);
    EXPECT_DOUBLE_EQ(devy(-1), 250);
    EXPECT_DOUBLE_EQ(userlenx(40), 1);
    EXPECT_DOUBLE_EQ(userleny(100), -1);
    // With a zero-width viewport devx yields values that are not finite, which coordstr writes as
    // the limit.
    coordrecord.plotx1 = coordrecord.plotx0;  // equal edges: written as the limit
    NumText buf;
    EXPECT_EQ(coordstr(devx(5), buf), "99999");
    EXPECT_EQ(coordstr(devx(0), buf), "99999");  // 0/0 is NaN
    // Restores the defaults so later tests do not inherit this record.
    resetplotting();
}

}  // namespace
