#include "simulator/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "simulator/format.h"

using namespace sim;

namespace {

// Kinds of value sequences, from the easy to the hard ones for running sums.
enum class Kind { positive, cancelling, constant, sparse, wide };

double draw(Kind kind, std::mt19937_64& gen, long step) {
    std::uniform_real_distribution<double> u(0, 1);
    switch (kind) {
        case Kind::positive:
            return 290 + 20 * u(gen);
        case Kind::cancelling:
            return (u(gen) - 0.5) * 1e-21;
        case Kind::constant:
            return 1.0000000000000002e-18;
        case Kind::sparse:
            return step % 97 == 0 ? 3.5e-23 * u(gen) : 0.0;
        case Kind::wide:
            return std::ldexp(u(gen) - 0.3, static_cast<int>(u(gen) * 120) - 60);
    }
    return 0;
}

}  // namespace

// Whenever the running sums decide the text of an average, it is the text of the average that
// adding the window up in order gives, and their bounds hold that average: over ring wraps, for
// windows long and short, and for values of every kind.
TEST(Window, BoundsHoldTheOrderedAverage) {
    for (Kind kind : {Kind::positive, Kind::cancelling, Kind::constant, Kind::sparse, Kind::wide})
        for (int length : {1, 2, 7, 300}) {
            std::mt19937_64 gen(static_cast<unsigned>(length) * 31 + static_cast<unsigned>(kind));
            MovingWindow w;
            constexpr int steps = 1200;
            windowstart(w, length, steps, 2);
            int decided = 0, full = 0;
            for (long s = 1; s <= steps; ++s) {
                double values[2] = {draw(kind, gen, s), -draw(kind, gen, s + 1)};
                windowadd(w, values);
                if (!windowfull(w)) continue;
                ++full;
                for (int k = 0; k < 2; ++k) {
                    double exact = windowaverage(w, k);
                    auto b = windowbounds(w, k);
                    ASSERT_LE(b.lo, exact) << s;
                    ASSERT_GE(b.hi, exact) << s;
                    if (auto text = realstrbetween(b.lo, b.hi)) {
                        ++decided;
                        ASSERT_EQ(*text, realstr(exact)) << s << " " << k;
                    }
                }
            }
            EXPECT_EQ(full, steps - length);
            // Nearly every row is decided without adding the window up.
            EXPECT_GT(decided, 2 * full * 9 / 10) << static_cast<int>(kind) << " " << length;
        }
}

// A stage no longer than its window keeps no rows, and a window of all zeros averages to zero.
TEST(Window, ShortStagesAndZeros) {
    MovingWindow w;
    windowstart(w, 10, 10, 3);
    EXPECT_TRUE(w.ring.empty());
    windowstart(w, 4, 10, 1);
    EXPECT_EQ(w.ring.size(), 4u);
    for (double v : {0.0, -0.0, 0.0, 0.0, -0.0, 0.0}) windowadd(w, {&v, 1});
    ASSERT_TRUE(windowfull(w));
    auto b = windowbounds(w, 0);
    EXPECT_EQ(b.lo, 0);
    EXPECT_EQ(b.hi, 0);
    EXPECT_EQ(realstr(windowaverage(w, 0)), realstr(b.lo));
}

// Two ends give their common text only when every value between them has it: not across a
// change of sign, nor where 0.01 parts the exponent form from the fixed one, nor with
// exponents of three digits.
TEST(Window, TextBetweenTwoEnds) {
    struct Case {
        double lo, hi;
        const char* text;  // nullptr: undecided
    };
    const Case cases[] = {
        {1.23451, 1.23452, "1.2345"},
        {1.23454, 1.23456, nullptr},
        {-2.5e-21, -2.5e-21, "-2.5E-21"},
        {-1e-30, 1e-30, nullptr},
        {0.0099999999, 0.0100000001, nullptr},  // "1E-02" below, "0.01" from 0.01 on
        {0.0100000001, 0.0100000002, "0.01"},
        {1.2345e150, 1.23451e150, nullptr},
        {0.0, 0.0, "0"},
        {NAN, NAN, nullptr},
        {2.0, 1.0, nullptr},
    };
    for (const auto& c : cases) {
        auto text = realstrbetween(c.lo, c.hi);
        if (!c.text) {
            EXPECT_FALSE(text) << c.lo << " " << c.hi;
            continue;
        }
        ASSERT_TRUE(text) << c.lo << " " << c.hi;
        EXPECT_EQ(*text, std::string(12 - std::string(c.text).size(), ' ') + c.text);
    }
    // Between ends of one text every value has that text.
    std::mt19937_64 gen(3);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 20000; ++i) {
        double lo = std::ldexp(u(gen) - 0.5, static_cast<int>(u(gen) * 40) - 20);
        double hi = lo + std::fabs(lo) * 1e-5 * u(gen);
        auto text = realstrbetween(lo, hi);
        if (!text) continue;
        for (double f : {0.1, 0.5, 0.9}) ASSERT_EQ(realstr(lo + (hi - lo) * f), *text) << lo;
    }
}
