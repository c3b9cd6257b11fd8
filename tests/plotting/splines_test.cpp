#include "plotting/splines.h"
#include "foundation/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

#include "foundation/messages.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double natural = 1e30;

// The default page: viewport and user coordinates both -250 to 250, so user units are points.
constexpr PlotCoords pointpage{-250, 250, -250, 250, -250, 250, -250, 250};

std::vector<double> coefs(const std::vector<double>& x, const std::vector<double>& y,
                          double yp1 = natural, double ypn = natural) {
    std::vector<double> y2(x.size());
    splinecoef(x, y, yp1, ypn, y2);
    return y2;
}

TEST(Spline, NaturalSplineThroughThreePoints) {
    // With unit spacing the middle equation is (2/3) y2 = (0 - 1) - (1 - 0).
    const std::vector<double> x{0, 1, 2}, y{0, 1, 0};
    auto y2 = coefs(x, y);
    EXPECT_EQ(y2[0], 0);
    EXPECT_DOUBLE_EQ(y2[1], -3);
    EXPECT_EQ(y2[2], 0);
    EXPECT_DOUBLE_EQ(splineval(x, y, y2, 0.5), 0.6875);
    EXPECT_DOUBLE_EQ(splineval(x, y, y2, 1.5), 0.6875);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(splineval(x, y, y2, x[i]), y[i]);
}

// The natural spline's second derivatives solve the tridiagonal system of continuous slopes.
TEST(Spline, NaturalEndsAtUnevenKnotsAgreeWithTheDirectSystem) {
    const std::vector<double> x{-3, -1.5, 0.2, 0.9, 2.5, 6}, y{1, -2, 0.5, 3, 2.2, -1};
    const std::size_t n = x.size(), k = n - 2;
    // Dense system for y2[1..n-2], solved by elimination without pivoting (diagonally dominant).
    std::vector<std::vector<double>> g(k, std::vector<double>(k + 1, 0.0));
    for (std::size_t r = 0; r < k; ++r) {
        std::size_t i = r + 1;
        double hl = x[i] - x[i - 1], hr = x[i + 1] - x[i];
        if (r > 0) g[r][r - 1] = hl / 6;
        g[r][r] = (hl + hr) / 3;
        if (r + 1 < k) g[r][r + 1] = hr / 6;
        g[r][k] = (y[i + 1] - y[i]) / hr - (y[i] - y[i - 1]) / hl;
    }
    for (std::size_t c = 0; c < k; ++c)
        for (std::size_t r = c + 1; r < k; ++r) {
            double f = g[r][c] / g[c][c];
            for (std::size_t j = c; j <= k; ++j) g[r][j] -= f * g[c][j];
        }
    std::vector<double> want(n, 0.0);
    for (std::size_t r = k; r-- > 0;) {
        double s = g[r][k];
        for (std::size_t j = r + 1; j < k; ++j) s -= g[r][j] * want[j + 1];
        want[r + 1] = s / g[r][r];
    }
    auto y2 = coefs(x, y);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(y2[i], want[i], 1e-12) << i;
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(splineval(x, y, y2, x[i]), y[i], 1e-13);
}

// With the true end slopes the spline through points of a cubic is that cubic, also beyond
// the ends, where the end pieces continue.
TEST(Spline, GivenEndSlopesReproduceACubic) {
    auto f = [](double t) { return 2 - t + 0.5 * t * t - 0.25 * t * t * t; };
    auto df = [](double t) { return -1 + t - 0.75 * t * t; };
    const std::vector<double> x{-2, -0.5, 0, 1.25, 3};
    std::vector<double> y;
    for (double t : x) y.push_back(f(t));
    auto y2 = coefs(x, y, df(-2), df(3));
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y2[i], 1 - 1.5 * x[i], 1e-12);
    for (double t = -4; t <= 5; t += 0.37) EXPECT_NEAR(splineval(x, y, y2, t), f(t), 1e-11) << t;
}

TEST(Spline, TwoPointsGiveTheStraightLine) {
    const std::vector<double> x{1, 3}, y{2, 8};
    auto y2 = coefs(x, y);
    for (double t : {-1.0, 1.0, 2.2, 3.0, 5.0}) EXPECT_DOUBLE_EQ(splineval(x, y, y2, t), 3 * t - 1);
    EXPECT_EQ(coefs({4}, {1}), std::vector<double>{0});
}

TEST(Spline, SamplesRunEvenlyFromTheFirstToTheLastX) {
    const std::vector<double> x{0, 100, 200}, y{0, 100, 0};
    auto y2 = coefs(x, y);
    std::vector<double> xs(splinesamples), ys(splinesamples);
    for (auto [xa, xb] : {std::pair{0.0, 200.0}, std::pair{-250.0, 250.0}, {200.0, 0.0}}) {
        splinesample(x, y, y2, xa, xb, xs, ys);
        EXPECT_EQ(xs.front(), xa);
        EXPECT_NEAR(xs.back(), xb, 1e-12);
        for (int k = 0; k < splinesamples; ++k) {
            EXPECT_NEAR(xs[k], xa + k * (xb - xa) / 199, 1e-12);
            EXPECT_EQ(ys[k], splineval(x, y, y2, xs[k]));
        }
    }
}

TEST(Spline, ReadyOnlyForFiniteIncreasingX) {
    struct Case {
        std::vector<double> x;
        bool ready;
    };
    const Case cases[] = {
        {{0, 1, 2.5}, true}, {{}, true},        {{7}, true},       {{0, 0, 1}, false},
        {{2, 1}, false},     {{0, nan}, false}, {{0, inf}, false}, {{-inf, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(splineready(c.x), c.ready) << c.x.size();
}

TEST(SplineDeathTest, AnIntervalWithEqualEndsEndsTheProgram) {
    const std::vector<double> one{1}, same{2, 2}, y{0, 1}, y2{0, 0};
    for (const auto* x : {&one, &same}) {
        EXPECT_EXIT(
            {
                screenrecord = &std::cerr;
                splineval(*x, y, y2, 1.5);
            },
            testing::ExitedWithCode(1), "^\\*\\*\\* FATAL ERROR: Illegal parameter for spline\\.");
    }
}

struct Polyline {
    std::vector<double> x, y;
};

// True when every inner kept point lies farther than half a point from the line through its
// kept neighbours on the page, or above or below both of them.
bool allvisible(const Polyline& p, std::size_t m, const PlotCoords& c) {
    auto px = [&](std::size_t i) {
        return c.viewx0 + (c.viewx1 - c.viewx0) / (c.plotx1 - c.plotx0) * (p.x[i] - c.plotx0);
    };
    auto py = [&](std::size_t i) {
        return c.viewy0 + (c.viewy1 - c.viewy0) / (c.ploty1 - c.ploty0) * (p.y[i] - c.ploty0);
    };
    for (std::size_t i = 1; i + 1 < m; ++i) {
        double dx = px(i + 1) - px(i - 1), dy = py(i + 1) - py(i - 1);
        double cross = (px(i) - px(i - 1)) * dy - (py(i) - py(i - 1)) * dx;
        bool far = cross * cross / (dx * dx + dy * dy) > 0.25;
        bool peak = py(i) > std::max(py(i - 1), py(i + 1));
        bool valley = py(i) < std::min(py(i - 1), py(i + 1));
        if (!far && !peak && !valley) return false;
    }
    return true;
}

// True when the first m points of kept are points of the original in their order, the first
// and the last among them.
bool keptinorder(const Polyline& original, const Polyline& kept, std::size_t m) {
    if (m == 0) return original.x.empty();
    if (kept.x[0] != original.x[0] || kept.y[0] != original.y[0]) return false;
    if (kept.x[m - 1] != original.x.back() || kept.y[m - 1] != original.y.back()) return false;
    std::size_t j = 0;
    for (std::size_t i = 0; i < original.x.size() && j < m; ++i)
        if (original.x[i] == kept.x[j] && original.y[i] == kept.y[j]) ++j;
    return j == m;
}

TEST(ThinLine, StraightSamplesKeepOnlyTheirEnds) {
    const std::vector<double> x{0, 100}, y{0, 100};
    auto y2 = coefs(x, y);
    Polyline p{std::vector<double>(splinesamples), std::vector<double>(splinesamples)};
    splinesample(x, y, y2, 0, 100, p.x, p.y);
    ASSERT_EQ(thinline(p.x, p.y, pointpage), 2u);
    EXPECT_EQ(p.x[0], 0);
    EXPECT_EQ(p.y[0], 0);
    EXPECT_NEAR(p.x[1], 100, 1e-12);
    EXPECT_NEAR(p.y[1], 100, 1e-12);
}

TEST(ThinLine, AnArcKeepsItsEndsAndItsTop) {
    const std::vector<double> x{0, 100, 200}, y{0, 100, 0};
    auto y2 = coefs(x, y);
    Polyline p{std::vector<double>(splinesamples), std::vector<double>(splinesamples)};
    splinesample(x, y, y2, 0, 200, p.x, p.y);
    const Polyline original = p;
    auto m = thinline(p.x, p.y, pointpage);
    EXPECT_LT(m, 60u);
    EXPECT_TRUE(keptinorder(original, p, m));
    EXPECT_TRUE(allvisible(p, m, pointpage));
    double top = *std::max_element(original.y.begin(), original.y.end());
    EXPECT_EQ(*std::max_element(p.y.begin(), p.y.begin() + static_cast<std::ptrdiff_t>(m)), top);
}

TEST(ThinLine, NoisyLinesKeepAVisibleSubsequence) {
    std::mt19937_64 engine(11);
    for (std::size_t size : {3u, 4u, 10u, 1000u, 20000u}) {
        Polyline p;
        double y = 0;
        for (std::size_t i = 0; i < size; ++i) {
            y += static_cast<double>(engine() % 2001) / 1000 - 1;  // steps of -1 to 1 point
            p.x.push_back(0.01 * static_cast<double>(i));
            p.y.push_back(y);
        }
        const Polyline original = p;
        auto m = thinline(p.x, p.y, pointpage);
        EXPECT_LE(m, size);
        EXPECT_GE(m, 2u);
        EXPECT_TRUE(keptinorder(original, p, m)) << size;
        EXPECT_TRUE(allvisible(p, m, pointpage)) << size;
    }
}

TEST(ThinLine, ShortAndDegenerateLines) {
    struct Case {
        Polyline line;
        std::size_t kept;
    };
    const Case cases[] = {
        {{{}, {}}, 0},
        {{{1}, {2}}, 1},
        {{{1, 2}, {2, 2}}, 2},
        {{{0, 1, 2}, {0, 0, 0}}, 2},
        {{{0, 1, 2}, {0, 0.01, 0}}, 3},     // a peak stays however small
        {{{0, 10, 0}, {0, 0, 0}}, 2},       // ends on one page point: only a peak could stay
        {{{0, 0, 0}, {0, 10, 0}}, 3},       // ... and this one is
        {{{0, 1, 2}, {0, 0.2, 2}}, 3},      // 0.57 points off the line
        {{{0, 1, 2}, {0, 0.8, 2}}, 2},      // 0.14 points off the line
        {{{0, 1, 2, 3}, {0, 1, 2, 3}}, 2},  // a second pass drops what the first kept untested
        {{{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}}, 2},
    };
    for (const auto& c : cases) {
        Polyline p = c.line;
        EXPECT_EQ(thinline(p.x, p.y, pointpage), c.kept) << p.x.size();
        EXPECT_TRUE(keptinorder(c.line, p, c.kept));
    }
}

// The distance is judged on the page: a bend of 0.007 user units is 0.7 points at 100 points per
// unit and invisible at 1 point per unit.
TEST(ThinLine, JudgesDistancesInPoints) {
    const PlotCoords magnified{-250, 250, -250, 250, -2.5, 2.5, -2.5, 2.5};
    const Polyline bend{{0, 0.01, 0.02}, {0, 0.02, 0.02}};
    Polyline p = bend;
    EXPECT_EQ(thinline(p.x, p.y, pointpage), 2u);
    p = bend;
    EXPECT_EQ(thinline(p.x, p.y, magnified), 3u);
}

}  // namespace
