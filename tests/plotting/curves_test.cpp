/*
 * Tests pspolyline, pscurve and psspline, which write point lists to the PostScript output as
 * Bezier curves, closed shapes or sampled splines. Each group of three points after the start
 * becomes one curveto. Splines need increasing x and are written as thinned lineto samples.
 * readpath parses a written path back into numbers so the samples can be compared with the exact
 * natural spline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "plotting/curves.h"
#include "plotting/lines.h"
#include "plotting/plotparams.h"
#include "plotting/splines.h"
#include "pstest.h"

namespace {

using Curves = PlotTest;
using Splines = PlotTest;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Default page setup: user coordinates are points.
TEST_F(Curves, CurvesAndShapes) {
    openplot();
    const std::vector<double> x = {0, 10, 30, 40, 30, 10}, y = {0, 20, 20, 0, -20, -20};
    // Four points give the start and one curveto: two control points and the end.
    pspolyline(std::span(x).first(4), y, joincurve);
    EXPECT_EQ(sincemark(), "0 0 newpath moveto\n10 20 30 20 40 0 curveto\nstroke\n");
    // As a shape the six points return to the start with a second curveto. The path ends with
    // closepath borderarea, which becomes plain area once border is off.
    pspolyline(x, y, joinshape);
    EXPECT_EQ(sincemark(),
              "0 0 newpath moveto\n10 20 30 20 40 0 curveto\n30 -20 10 -20 0 0 curveto\n"
              "closepath borderarea\n");
    setlogpar("border", false);
    mark();
    pspolyline(x, y, joinshape);
    EXPECT_EQ(splitlines(sincemark()).back(), "closepath area");
    const std::vector<double> x7 = {0, 1, 2, 3, 4, 5, 6}, y7 = {0, 9, 9, 0, -9, -9, 0};
    pspolyline(x7, y7, joincurve);
    EXPECT_EQ(sincemark(),
              "0 0 newpath moveto\n1 9 2 9 3 0 curveto\n4 -9 5 -9 6 0 curveto\nstroke\n");
    EXPECT_EQ(messages(), "");
}

TEST_F(Curves, PointCountsThatDoNotFit) {
    openplot();
    const std::vector<double> v = {0, 10, 20, 30, 40, 50, 60};
    struct Count {
        int type;
        std::size_t n;
        bool refused;
    };
    // The counts accepted are 4 or 7 for curves and 3 or 6 for shapes. The one unrefused count
    // here, a three-point shape, still writes nothing.
    const Count counts[] = {
        {joincurve, 2, true}, {joincurve, 3, true},  {joincurve, 5, true},
        {joincurve, 6, true}, {joinshape, 2, true},  {joinshape, 4, true},
        {joinshape, 5, true}, {joinshape, 3, false}, {joinshape, 7, true},
    };
    for (const auto& c : counts) {
        pspolyline(std::span(v).first(c.n), std::span(v).first(c.n), c.type);
        EXPECT_EQ(sincemark(), "") << c.type << " " << c.n;
        EXPECT_EQ(messages(), c.refused ? "*** ERROR: Illegal number of points.\n" : "")
            << c.type << " " << c.n;
    }
}

TEST_F(Curves, NotFinitePointsDrawNothing) {
    openplot();
    const std::vector<double> x = {0, 10, nan, 40}, y = {0, 20, 20, 0};
    pscurve(x, y, false);
    EXPECT_EQ(sincemark(), "");
    EXPECT_EQ(messages(), "");
    // With true the four points are refused as for a shape, before the not-finite check that
    // silences the call with false.
    pscurve(x, y, true);  // the count is judged first
    EXPECT_EQ(messages(), "*** ERROR: Illegal number of points.\n");
}

// The natural cubic spline through (0, 0), (100, 100), (200, 0): 150 b - 50 b^3 with b = x / 100
// on the left, mirrored on the right.
double arch(double x) {
    // b is the distance from the nearer end in hundreds. At b = 1 the value is 100 and the slope
    // 150 - 150 = 0, and the second derivative is 0 at both ends.
    double b = (x <= 100 ? x : 200 - x) / 100;
    return 150 * b - 50 * b * b * b;
}

struct Written {
    double x, y;
    std::string op;
};

// strtod reads two numbers and op keeps the rest, including its leading blank. A line such as
// stroke yields 0 0 and its whole text.
std::vector<Written> readpath(const std::string& text) {
    std::vector<Written> points;
    for (const auto& line : splitlines(text)) {
        char* end = nullptr;
        double x = std::strtod(line.c_str(), &end);
        double y = std::strtod(end, &end);
        points.push_back({x, y, std::string(end)});
    }
    return points;
}

TEST_F(Splines, SamplesLieOnTheNaturalSpline) {
    openplot();
    const std::vector<double> x = {0, 100, 200}, y = {0, 100, 0};
    pspolyline(x, y, joinspline);
    auto path = readpath(sincemark());
    ASSERT_GE(path.size(), 4u);
    ASSERT_LT(path.size(), 200u);  // thinned
    EXPECT_EQ(path.front().op, " newpath moveto");
    EXPECT_EQ(path.back().op, "stroke");
    // Drops the stroke line, leaving only coordinates.
    path.pop_back();
    EXPECT_EQ(path.front().x, 0);
    EXPECT_EQ(path.back().x, 200);
    EXPECT_EQ(path.back().y, 0);
    bool top = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto& p = path[i];
        // Each written sample must lie within 0.125 of the exact curve.
        EXPECT_NEAR(p.y, arch(p.x), 0.05 + 1.5 * 0.05) << p.x;
        if (i == 0) continue;
        EXPECT_EQ(p.op, " lineto");
        EXPECT_GT(p.x, path[i - 1].x);
        top = top || std::fabs(p.x - 100) < 1;
    }
    EXPECT_TRUE(top);  // the peak stays
    EXPECT_EQ(messages(), "");
}

TEST_F(Splines, StraightDataGiveTheirEnds) {
    openplot();
    const std::vector<double> x = {0, 100}, y = {0, 100};
    pspolyline(x, y, joinspline);
    EXPECT_EQ(sincemark(), "0 0 newpath moveto\n100 100 lineto\nstroke\n");
    // longspline samples the whole user x range and continues the end pieces.
    pspolyline(x, y, joinlongspline);
    // With no data beyond the two points, the line is simply continued across the user x range of
    // -250..250.
    EXPECT_EQ(sincemark(), "-250 -250 newpath moveto\n250 250 lineto\nstroke\n");
    const std::vector<double> hx = {-100, 0, 100}, hy = {0, 50, 0};
    pspolyline(hx, hy, joinlongspline);
    auto path = readpath(sincemark());
    ASSERT_GE(path.size(), 3u);
    path.pop_back();
    EXPECT_EQ(path.front().x, -250);
    EXPECT_EQ(path.back().x, 250);
    for (const auto& p : path) {
        // Outside -100..100 the end cubic continues: at x = -250, b = -1.5 and y = -112.5 + 84.375
        // = -28.125.
        double b = (p.x <= 0 ? p.x + 100 : 100 - p.x) / 100;
        EXPECT_NEAR(p.y, 75 * b - 25 * b * b * b, 0.1) << p.x;
    }
}

TEST_F(Splines, RefusedAndEmpty) {
    openplot();
    // Equal, decreasing and NaN x values all give the same refusal.
    const std::vector<std::vector<double>> xs = {{0, 0, 10}, {10, 5, 0}, {0, nan, 10}};
    const std::vector<double> y = {0, 1, 2};
    for (const auto& x : xs) {
        pspolyline(x, y, joinspline);
        EXPECT_EQ(messages(), "*** ERROR: x-values for spline are not increasing.\n");
    }
    const std::vector<double> one = {1};
    pspolyline(one, one, joinspline);
    const std::vector<double> x = {0, 10, 20}, ybad = {0, nan, 0};
    pspolyline(x, ybad, joinspline);
    // A single point and a NaN y are passed over without any message.
    EXPECT_EQ(messages(), "");
    // An error already pending in the statement: nothing more is drawn.
    seterrflag();
    pspolyline(x, y, joinspline);
    EXPECT_EQ(sincemark(), "");
}

TEST_F(Splines, NothingWithoutOutput) {
    const std::vector<double> x = {0, 10}, y = {0, 1};
    // No plot is open in this test, so both calls are refused.
    psspline(x, y, 0, 10);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    pscurve(x, y, false);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
}

}  // namespace
