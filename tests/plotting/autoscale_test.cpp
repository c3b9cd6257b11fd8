/*
 * Tests the autoscaling routines that turn data into axis limits, and evallist, which evaluates an
 * expression over each row of the list data read from a plot file. scalerange reads a column-major
 * table with a leading dimension, and scalecolumns takes separate spans. Both leave the limits
 * untouched when there are no values.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "plotcmdtest.h"
#include "plotting/autoscale.h"
#include "plotting/grfreader.h"
#include "plotting/plotstate.h"

namespace {

TEST(Autoscale, RangesWithMarginsAndTheZeroRules) {
    struct Case {
        std::vector<double> data;
        bool exact;
        double lo, hi;
    };
    // Without exact, a twentieth of the span is added on each side: 2..10 spans 8 and becomes
    // 1.6..10.4. For 1..10 the lower limit of 0.55 is expected as 0. A zero data end gets no
    // margin, a single value v gives 0..2v or 2v..0, and zeros give -1..1.
    const Case cases[] = {
        {{2, 4, 6, 8, 10}, false, 1.6, 10.4},
        {{10, 1}, false, 0, 10.45},
        {{-10, -1}, false, -10.45, 0},
        {{5, 5, 5}, false, 0, 10},
        {{-3}, false, -6, 0},
        {{0, 0}, false, -1, 1},
        {{0, 7}, false, 0, 7.35},
        {{-7, 0}, false, -7.35, 0},
        {{-1, 3}, false, -1.2, 3.2},
        {{3, 9}, true, 3, 9},
        {{4, 4}, true, 4, 4},
    };
    for (const auto& c : cases) {
        double lo = -99, hi = -99;
        scalerange(c.data, static_cast<int>(c.data.size()), static_cast<int>(c.data.size()), 1, lo,
                   hi, c.exact);
        EXPECT_NEAR(lo, c.lo, 1e-6) << c.data.front();
        EXPECT_NEAR(hi, c.hi, 1e-6) << c.data.front();
    }
}

TEST(Autoscale, ColumnsAreScaledTogether) {
    // Two columns of three rows stored with a leading dimension of 4: the fourth row is unused.
    const std::vector<double> table = {1, 2, 3, 1000, 20, 40, 30, -1000};
    double lo = 0, hi = 0;
    // Only rows 1 to 3 of each column count, so 1000 and -1000 are skipped and the limits are 1
    // and 40.
    scalerange(table, 4, 3, 2, lo, hi, true);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 40);
    const std::vector<double> a = {5, 6}, b = {-2, 1};
    const std::vector<std::span<const double>> cols = {a, b};
    scalecolumns(cols, lo, hi, true);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 6);
}

TEST(Autoscale, NoValuesLeaveTheRangeAlone) {
    double lo = 7, hi = 8;
    scalerange({}, 0, 0, 1, lo, hi, false);
    scalecolumns({}, lo, hi, false);
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 8);
}

using ListEval = PlotCmdTest;

TEST_F(ListEval, ExpressionsOverTheRowsOfTheListData) {
    openplot();
    std::string text;
    for (int i = 1; i <= 1234; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    readplot(text);
    ASSERT_EQ(listdata.rows, 1234);
    std::vector<double> out(1234);
    // Row i holds x = i and y1 = 2i, so x+y1/2 is 2i in every row.
    EXPECT_EQ(evallist(*ev, "x+y1/2", out), 0);
    for (int i = 1; i <= 1234; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i - 1)], 2 * i) << i;

    struct Case {
        const char* expr;
        int status;
    };
    // -1 is expected for an unknown column, a syntax error, or a row whose result is not finite.
    const Case cases[] = {
        {"y1*0.5", 0},     {"3", 0},       {"y2", -1},
        {"foo(", -1},      {"exp(x)", -1},  // infinite from row 710 on
        {"sqrt(x-2)", -1},                  // complex or not finite for the first row
    };
    for (const auto& c : cases) EXPECT_EQ(evallist(*ev, c.expr, out), c.status) << c.expr;

    EXPECT_EQ(listvarcolumn("x").data(), listcolumn(0).data());
    EXPECT_EQ(listvarcolumn("y1").data(), listcolumn(1).data());
    EXPECT_EQ(listvarcolumn("y1").size(), 1234u);
    // Only x and y1 name columns here; the trailing blank of "y1 " is ignored, and every other
    // spelling gives an empty span.
    for (const char* word : {"y2", "y0", "y01", "y-1", "y", "x1", "X", "y1 "})
        EXPECT_EQ(listvarcolumn(word).data() == nullptr, std::string(word) != "y1 ") << word;
}

}  // namespace
