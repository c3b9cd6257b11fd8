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
    long long first, last;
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
    // A multiple outside the range by less than 1/10000 of its value but more than 1/100 of a
    // step is no tick: 1000.001 would lie a whole step outside. (1000.002 divides to just
    // below its index, which is a 1/10^9 of a step inside, and is left out.)
    {1000.0011, 1000.0020, 0.0001, 10000011, 10000019},
    {-1000.0020, -1000.0011, 0.0001, -10000019, -10000011},
    // Tick indices beyond 32 bits.
    {1e12, 1e12 + 1, 0.1, 10000000000000, 10000000000010},
    {-3e9, -3e9 + 1, 0.1, -30000000000, -29999999990},
    {1, 1 + 1e-10, 1e-11, 100000000000, 100000000010},
    // Numbers 1/8 apart near 1e15: the finest step that keeps the ticks apart.
    {1e15, 1e15 + 1, 0.5, 2000000000000000, 2000000000000002},
    // Narrower than that: a tick at each end.
    {1e15, 1e15 + 0.125, 0.125, 8000000000000000, 8000000000000001},
    {0, 1e-310, 1e-311, 0, 10},  // below the normal numbers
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
        {5, 5},   {0, 0},    {nan, 1},    {0, nan},
        {0, inf}, {-inf, 0}, {-inf, inf}, {-1e308, 1e308},  // the width overflows
    };
    for (const auto& r : ranges) {
        auto t = axisticks(r[0], r[1]);
        EXPECT_GT(t.first, t.last) << r[0] << " " << r[1];
    }
}

// Over ranges of every size and place, up to 10^15 widths from zero: the step is 1, 2, 5 or 10
// times a power of ten, the ticks cover the range without a gap at either end and lie outside
// it by no more than 1/100 of a step, and there are 7 to 19 of them unless the numbers there
// are too coarse for the usual step; then the ticks still stand apart and there are some.
TEST(AxisTicks, CoverEveryRangeWithAFewRoundSteps) {
    std::mt19937_64 engine(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 20000; ++k) {
        double width = std::pow(10.0, unit(engine) * 40 - 20);
        double lo = (unit(engine) * 20 - 10) * width * std::pow(10.0, unit(engine) * 17 - 2);
        double hi = lo + width;
        if (hi == lo) continue;
        auto t = axisticks(lo, hi);
        ASSERT_LE(t.first, t.last) << lo << " " << hi;
        double first = tickat(t, t.first), last = tickat(t, t.last);
        double big = std::max(std::abs(lo), std::abs(hi));
        double coarse = std::nextafter(big, inf) - big;
        auto count = t.last - t.first + 1;
        EXPECT_GE(count, 2) << lo << " " << hi;
        EXPECT_LT(first, last) << lo << " " << hi;
        if (t.step == hi - lo) continue;  // narrower than the finest step: a tick at each end
        double mantissa = t.step / std::pow(10.0, std::floor(std::log10(t.step) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 5) < 1e-9)
            << t.step;
        // The step is raised when the next finer one would not keep two ticks apart.
        const bool raised = t.step / 2.5 < 2 * coarse;
        if (raised) {
            EXPECT_GE(t.step, 2 * coarse) << lo << " " << hi;
        } else {
            EXPECT_GE(count, 7) << lo << " " << hi;
            EXPECT_LE(count, 19) << lo << " " << hi;
        }
        // Inside the range, up to 1/100 of a step at an end away from zero ...
        double slack = 0.01 * t.step + coarse;
        EXPECT_GE(first, lo - slack) << lo << " " << hi;
        EXPECT_LE(last, hi + slack) << lo << " " << hi;
        // ... and no multiple of the step in the range is left out, even by rounding.
        const double rounding = raised ? coarse : 1e-10 * t.step;
        EXPECT_LT(tickat(t, t.first - 1), lo - 1e-10 * t.step + rounding) << lo << " " << hi;
        EXPECT_GT(tickat(t, t.last + 1), hi + 1e-10 * t.step - rounding) << lo << " " << hi;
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
