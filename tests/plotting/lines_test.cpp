#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/messages.h"
#include "plotting/clip.h"
#include "plotting/lines.h"
#include "plotting/plotparams.h"
#include "pstest.h"

namespace {

using Lines = PlotTest;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// With the default page setup user coordinates are points from the page centre.
TEST_F(Lines, SegmentIsThreeLines) {
    openplot();
    pssegment(0, 0, 100, 50.24);
    EXPECT_EQ(sincemark(), "0 0 newpath moveto\n100 50.2 lineto\nstroke\n");
    EXPECT_EQ(messages(), "");
}

struct PolyCase {
    int type;
    bool border;
    std::vector<double> x, y;
    const char* written;
};

const PolyCase polycases[] = {
    {joinline,
     true,
     {0, 10, 20.04},
     {0, -5, 7.96},
     "0 0 newpath moveto\n10 -5 lineto\n20 8 lineto\nstroke\n"},
    {joinline, true, {5}, {5}, ""},
    {joinline, true, {}, {}, ""},
    {joinpolygon,
     true,
     {0, 100},
     {0, 50},
     "0 0 newpath moveto\n100 50 lineto\nclosepath borderarea\n"},
    {joinpolygon,
     false,
     {0, 100, 0},
     {0, 0, 50},
     "0 0 newpath moveto\n100 0 lineto\n0 50 lineto\nclosepath area\n"},
    {joinpolygon, true, {1}, {1}, ""},
    // The shorter span counts; repeated points stay.
    {joinline,
     true,
     {1, 1, 2, 9},
     {1, 1, 2},
     "1 1 newpath moveto\n1 1 lineto\n2 2 lineto\nstroke\n"},
    // A point that is not finite is left out: an open line is broken there, a closed one goes on.
    {joinline,
     true,
     {0, 10, nan, 30, 40},
     {0, 10, 20, 30, 40},
     "0 0 newpath moveto\n10 10 lineto\n30 30 moveto\n40 40 lineto\nstroke\n"},
    {joinline, true, {inf, 10, 20}, {0, 10, -inf}, ""},
    {joinline, true, {inf, 10, 20}, {0, 10, 20}, "10 10 newpath moveto\n20 20 lineto\nstroke\n"},
    {joinpolygon,
     true,
     {0, 10, 20, 30},
     {0, nan, 20, 0},
     "0 0 newpath moveto\n20 20 lineto\n30 0 lineto\nclosepath borderarea\n"},
};

TEST_F(Lines, PolylinesAndPolygons) {
    openplot();
    for (const auto& c : polycases) {
        setlogpar("border", c.border);
        mark();
        pspolyline(c.x, c.y, c.type);
        EXPECT_EQ(sincemark(), c.written) << "type " << c.type << ", " << c.x.size() << " points";
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(Lines, NothingWithoutOutput) {
    pspolyline({}, {}, joinline);  // reported although there is nothing to draw
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    EXPECT_TRUE(msgstate.error);
    pssegment(0, 0, 1, 1);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
}

// Points far off the page are written clamped; clipping keeps the drawing on the page.
TEST_F(Lines, FarPointsAreClamped) {
    openplot();
    psclip(clipnew, -200, -200, 200, 200);
    mark();
    const std::vector<double> x = {-1e6, 0, 123456.78}, y = {0, 99998.96, -5};
    pspolyline(x, y, joinline);
    EXPECT_EQ(sincemark(), "-99999 0 newpath moveto\n0 99999 lineto\n99999 -5 lineto\nstroke\n");
}

// A long line of many points is written point for point, none thinned away.
TEST_F(Lines, EveryPointIsWritten) {
    openplot();
    std::vector<double> x(1001), y(1001);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = -200 + 0.4 * static_cast<double>(i);
        y[i] = 10 * std::sin(x[i] / 50);
    }
    pspolyline(x, y, joinline);
    auto lines = splitlines(sincemark());
    ASSERT_EQ(lines.size(), 1002u);
    EXPECT_EQ(lines[0], "-200 7.6 newpath moveto");
    EXPECT_EQ(lines[1000], "200 -7.6 lineto");
    EXPECT_EQ(lines[1001], "stroke");
}

}  // namespace
