#include <gtest/gtest.h>

#include <limits>

#include "foundation/messages.h"
#include "plotting/plotparams.h"
#include "plotting/shapes.h"
#include "pstest.h"

namespace {

using Shapes = PlotTest;

constexpr double inf = std::numeric_limits<double>::infinity();

// Default page setup: user coordinates are points.
TEST_F(Shapes, RectanglesAndArcs) {
    openplot();
    psrect(50, 50, -50, -50);  // corners sorted
    EXPECT_EQ(sincemark(), "-50 -50 50 50 rect borderarea\n");
    psarc(0, 0, 100, 0, 0, 360);
    EXPECT_EQ(sincemark(), "0 0 100 100 0 360 arcpath borderarea\n");
    psarc(0, 0, 100, 50, 0, 90);
    EXPECT_EQ(sincemark(), "0 0 100 50 0 90 arcpath borderarea\n");
    setlogpar("border", false);
    mark();
    psrect(0, 0, 10.04, 20.06);
    EXPECT_EQ(sincemark(), "0 0 10 20.1 rect area\n");
    psarc(10, 20, 3, 0, -45, 45);
    EXPECT_EQ(sincemark(), "10 20 3 3 -45 45 arcpath area\n");
    EXPECT_EQ(messages(), "");
}

// b 0 gives a circle on the page whatever the scales; b above 0 is a radius in user y units.
TEST_F(Shapes, ArcRadiiFollowTheScales) {
    openplot();
    setrealpar("X0", -500);
    setrealpar("X1", 500);
    mark();
    psarc(0, 0, 100, 0, 0, 360);
    EXPECT_EQ(sincemark(), "0 0 50 50 0 360 arcpath borderarea\n");
    psarc(0, 0, 100, 50, 0, 360);
    EXPECT_EQ(sincemark(), "0 0 50 50 0 360 arcpath borderarea\n");
    psarc(0, 0, 100, 100, 0, 360);
    EXPECT_EQ(sincemark(), "0 0 50 100 0 360 arcpath borderarea\n");
    // A reversed x axis mirrors the arc: the radius is written negative, as the prolog takes it.
    setrealpar("X0", 250);
    setrealpar("X1", -250);
    mark();
    psarc(0, 0, 100, 100, 0, 360);
    EXPECT_EQ(sincemark(), "0 0 -100 100 0 360 arcpath borderarea\n");
}

// The coordinates of a line are never cut: four long texts take 35 characters.
TEST_F(Shapes, LongCoordinatesAreWrittenWhole) {
    openplot();
    setlogpar("border", false);  // fill 0 and no border: nothing drawn off the page
    for (const char* edge : {"x0", "y0", "X0", "Y0"}) setrealpar(edge, -20000);
    for (const char* edge : {"x1", "y1", "X1", "Y1"}) setrealpar(edge, 20000);
    mark();
    psrect(12345.67, -12345.66, -12345.67, 12345.66);
    EXPECT_EQ(sincemark(), "-12345.7 -12345.7 12345.7 12345.7 rect area\n");
    psarc(12345.67, -12345.67, 10, 10, 1e6, -12345.67);
    EXPECT_EQ(sincemark(), "12345.7 -12345.7 10 10 99999 -12345.7 arcpath area\n");
}

// Ghostscript refuses an arc that reaches far beyond the numbers the writer clamps to (a centre
// and a radius near the limit): an arc must stay within the limit as every point does.
TEST_F(Shapes, ArcsReachingBeyondTheCoordinateLimitAreLeftOut) {
    beyondpage = true;
    openplot();
    psarc(1e9, 1e9, 1e9, 1e9, 0, 360);
    psarc(0, -1e5, 99990, 0, 0, 360);
    psarc(90000, 0, 20000, 1, 0, 90);
    psarc(0, 1e9, 10, 10, 0, 360);
    EXPECT_EQ(sincemark(), "");
    psarc(0, -90000, 10, 9999, 0, 360);
    EXPECT_EQ(sincemark(), "0 -90000 10 9999 0 360 arcpath borderarea\n");
    EXPECT_EQ(messages(), "");
}

// An arc whose radius is written as 0 would make the prolog divide by it.
TEST_F(Shapes, ArcsOfNoSizeAndNotFiniteFiguresAreLeftOut) {
    openplot();
    psarc(0, 0, 0.04, 0, 0, 360);
    psarc(0, 0, 10, 0.01, 0, 360);
    psarc(0, 0, inf, 0, 0, 360);
    psarc(0, 0, 10, 0, 0, -inf);
    psrect(0, 0, inf, 10);
    EXPECT_EQ(sincemark(), "");
    EXPECT_EQ(messages(), "");
    psarc(0, 0, 0.05, 0, 0, 360);  // written as 0.1: drawn
    EXPECT_EQ(sincemark(), "0 0 0.1 0.1 0 360 arcpath borderarea\n");
}

TEST_F(Shapes, NothingWithoutOutput) {
    psrect(0, 0, 1, 1);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    EXPECT_TRUE(msgstate.error);
    psarc(0, 0, 1, 1, 0, 360);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
}

}  // namespace
