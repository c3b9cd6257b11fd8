#include "plotting/ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct TickCase {
    double lo, hi;
    double step;
    int first, last;
};

constexpr TickCase tickcases[] = {
    {0, 10, 1, 0, 10},
    {-250, 250, 50, -5, 5},
    {0, 3, 0.2, 0, 15},  // q = 3 lies below 3.5
    {1, 1.5, 0.05, 20, 30},
    {0, 0.0005, 0.00005, 0, 10},
    {0, 20000, 2000, 0, 10},
    {0, 9999, 1000, 0, 9},
    {-7, -3, 0.5, -14, -6},
    {-0.3, 0.7, 0.1, -3, 7},  // -3 * 0.1 lies below -0.3 and 0.7 / 0.1 below 7 by rounding
    {0, 0.7, 0.05, 0, 14},
    {0.9999, 2, 0.1, 10, 20},  // 1 lies outside by less than 1/10000 and is still a tick
    {-2, -0.9999, 0.1, -20, -10},
    {10, 0, 1, 0, 10},  // reversed: the ends are ordered
    {250, -250, 50, -5, 5},
    {0, 1e-300, 1e-301, 0, 10},
    {0, 1e300, 1e299, 0, 10},
    {-1e307, 1e307, 2e306, -5, 5},
    {1e9, 1e9 + 10, 1, 1000000000, 1000000010},
};

TEST(AxisTicks, StepsAndTickIndices) {
    for (const auto& c : tickcases) {
        auto t = axisticks(c.lo, c.hi);
        EXPECT_NEAR(t.step, c.step, 1e-12 * c.step) << c.lo << " " << c.hi;
        EXPECT_EQ(t.first, c.first) << c.lo << " " << c.hi;
        EXPECT_EQ(t.last, c.last) << c.lo << " " << c.hi;
    }
}

TEST(AxisTicks, RangesWithoutTicks) {
    const double ranges[][2] = {
        {5, 5},           {0, 0},           {nan, 1},    {0, nan},
        {0, inf},         {-inf, 0},        {-inf, inf}, {-1e308, 1e308},  // the width overflows
        {0, 1e-310},                         // the width is below the normal numbers
        {1e15, 1e15 + 1}, {-3e9, -3e9 + 1},  // tick indices beyond 32 bits
    };
    for (const auto& r : ranges) {
        auto t = axisticks(r[0], r[1]);
        EXPECT_GT(t.first, t.last) << r[0] << " " << r[1];
    }
}

// Over ranges of every size and place: the step is 1, 2, 5 or 10 times a power of ten, the
// ticks cover the range without a gap at either end, and there are 7 to 19 of them.
TEST(AxisTicks, CoverEveryRangeWithAFewRoundSteps) {
    std::mt19937_64 engine(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 20000; ++k) {
        double width = std::pow(10.0, unit(engine) * 40 - 20);
        double lo = (unit(engine) * 20 - 10) * width * std::pow(10.0, unit(engine) * 4 - 2);
        double hi = lo + width;
        auto t = axisticks(lo, hi);
        if (t.first > t.last) {
            // Only when the indices would pass 32 bits.
            EXPECT_GT(std::abs(lo) / width, 1e7) << lo << " " << hi;
            continue;
        }
        double mantissa = t.step / std::pow(10.0, std::floor(std::log10(t.step) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 5) < 1e-9)
            << t.step;
        int count = t.last - t.first + 1;
        EXPECT_GE(count, 7) << lo << " " << hi;
        EXPECT_LE(count, 19) << lo << " " << hi;
        // Inside the range, up to the slack allowed at an end away from zero ...
        double slack = 1e-4 * std::max(std::abs(lo), std::abs(hi)) + 1e-9 * t.step;
        EXPECT_GE(t.first * t.step, lo - slack) << lo << " " << hi;
        EXPECT_LE(t.last * t.step, hi + slack) << lo << " " << hi;
        // ... and no multiple of the step in the range is left out, even by rounding.
        EXPECT_LT((t.first - 1) * t.step, lo - 1e-10 * t.step) << lo << " " << hi;
        EXPECT_GT((t.last + 1) * t.step, hi + 1e-10 * t.step) << lo << " " << hi;
    }
}

struct PowCase {
    const char* text;
    const char* result;  // nullptr: unchanged
};

constexpr PowCase powcases[] = {
    {"1.5E+03", "1.5 x 10@^3@N"},
    {"2.5E-04", "2.5 x 10@^-4@N"},
    {"1E+05", "10@^5@N"},
    {"-1E+05", "-1 x 10@^5@N"},
    {"1e-04", "10@^-4@N"},
    {"1.23456E+05", "1.23456 x 10@^5@N"},
    {"2E+00", "2 x 10@^0@N"},
    {"1.5E+03                         ", "1.5 x 10@^3@N"},
    {"1E+ 1 2", "10@^12@N"},  // blanks in the exponent do not count
    {"1.234567890123456789012E+05", "1.234567890123456789012 x 10@^5@"},  // cut to 32
    {"42", nullptr},
    {"0", nullptr},
    {"", nullptr},
    {"1.5E+x", nullptr},
    {"1.5E", nullptr},
    {"1.5E+99999999999", "1.5 x 10@^999999999@N"},  // the first 10 characters
    {"1.5E9999999999", nullptr},                    // beyond 32 bits
};

TEST(TenPowStr, RaisesTheExponent) {
    for (const auto& c : powcases) {
        std::string text = c.text;
        int n = -7;
        tenpowstr(text, n);
        if (!c.result) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(n, -7) << c.text;
            continue;
        }
        EXPECT_EQ(text, c.result) << c.text;
        EXPECT_EQ(n, static_cast<int>(text.size())) << c.text;
    }
}

}  // namespace
