/*
 * Checks the PostScript that psmark writes for each mark type and that pserrorbar writes for an
 * error bar. It also checks what both refuse: unknown types, coordinates that are not finite, and
 * calls made with no output open. Each case compares sincemark, the text written since the last
 * mark, with the expected lines.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/messages.h"
#include "plotting/marks.h"
#include "plotting/plotparams.h"
#include "pstest.h"

namespace {

using Marks = PlotTest;

// A mark type as it is passed to psmark, and the exact text expected for it at (10, 20).
struct MarkCase {
    const char* type;
    const char* written;
};

// At (10, 20) with the default page setup and mark size 6.
constexpr MarkCase markcases[] = {
    {"dot", "10 20 3 3 0 360 arcpath borderarea\n"},
    {"square", "7 17 13 23 rect borderarea\n"},
    {"caro",
     "10 15.8 newpath moveto\n14.2 20 lineto\n10 24.2 lineto\n5.8 20 lineto\n"
     "closepath borderarea\n"},
    {"plus",
     "10 15.8 newpath moveto\n10 24.2 lineto\nstroke\n5.8 20 newpath moveto\n14.2 20 lineto\n"
     "stroke\n"},
    {"cross",
     "7 17 newpath moveto\n13 23 lineto\nstroke\n7 23 newpath moveto\n13 17 lineto\nstroke\n"},
    {"triangle", "7 18.3 newpath moveto\n13 18.3 lineto\n10 23.5 lineto\nclosepath borderarea\n"},
    {"cross   ",
     "7 17 newpath moveto\n13 23 lineto\nstroke\n7 23 newpath moveto\n13 17 lineto\nstroke\n"},
};

TEST_F(Marks, TheSixMarks) {
    openplot();
    // The last case shows that trailing blanks after a type are accepted.
    for (const auto& c : markcases) {
        psmark(10, 20, c.type);
        EXPECT_EQ(sincemark(), c.written) << c.type;
    }
    EXPECT_EQ(messages(), "");
}

// Marks keep their size in points when the user coordinates change, and follow the mark size.
TEST_F(Marks, SizeIsInPoints) {
    openplot();
    // X from -500 to 500 halves x, and Y from 0 to 50 spreads 50 units over 500 points, so (10,
    // 25) lands at (5, 0). The square's half size of 3 points then gives 2 -3 8 3.
    setrealpar("X0", -500);
    setrealpar("X1", 500);
    setrealpar("Y0", 0);
    setrealpar("Y1", 50);
    setlogpar("border", false);
    mark();
    psmark(10, 25, "square");
    EXPECT_EQ(sincemark(), "2 -3 8 3 rect area\n");
    psmark(10, 25, "dot");
    EXPECT_EQ(sincemark(), "5 0 3 3 0 360 arcpath area\n");
    // A mark size of 10 gives a half size of 5: 0 -5 10 5 around the same point (5, 0).
    setrealpar("marksize", 10);
    mark();
    psmark(10, 25, "square");
    EXPECT_EQ(sincemark(), "0 -5 10 5 rect area\n");
}

TEST_F(Marks, ErrorBars) {
    openplot();
    // Draws caps reaching half the mark size, 3 points, to each side at both ends, then the
    // vertical bar between them.
    pserrorbar(0, -10, 10);
    EXPECT_EQ(sincemark(),
              "-3 -10 newpath moveto\n3 -10 lineto\nstroke\n"
              "-3 10 newpath moveto\n3 10 lineto\nstroke\n"
              "0 -10 newpath moveto\n0 10 lineto\nstroke\n");
    EXPECT_EQ(messages(), "");
}

TEST_F(Marks, RefusedAndLeftOut) {
    openplot();
    psmark(0, 0, "star");
    EXPECT_EQ(messages(), "*** ERROR: Illegal mark type \"star\".\n");
    psmark(0, 0, "Dot");
    EXPECT_EQ(messages(), "*** ERROR: Illegal mark type \"Dot\".\n");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN coordinate or bound draws nothing and reports nothing, as the empty output and
    // messages checked below show.
    for (const char* type : {"dot", "square", "caro", "plus", "cross", "triangle"})
        psmark(nan, 0, type);
    pserrorbar(0, 0, nan);
    // A mark size of 0 leaves the dot out (its radius would be 0) and draws the others as points.
    setrealpar("marksize", 0);
    psmark(0, 0, "dot");
    EXPECT_EQ(sincemark(), "");
    EXPECT_EQ(messages(), "");
}

TEST_F(Marks, NothingWithoutOutput) {
    psmark(0, 0, "plus");
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    EXPECT_TRUE(msgstate.error);
    pserrorbar(0, 0, 1);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
}

}  // namespace
