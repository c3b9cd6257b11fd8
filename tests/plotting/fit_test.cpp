#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "language/plotview.h"
#include "plotting/fit.h"
#include "pstest.h"

namespace {

using Fit = PlotTest;

// The words of one fit statement, evaluated over the rows: x, y, sigma, f1 .. fm.
struct FitWords {
    std::vector<std::vector<double>> cols;

    void run() const {
        std::vector<std::span<const double>> args(cols.begin(), cols.end());
        const int rows = cols.empty() ? 0 : static_cast<int>(cols[0].size());
        fitcmd(args, static_cast<int>(cols.size()), rows);
    }
};

std::vector<double> filled(std::size_t n, double v) { return std::vector<double>(n, v); }

// The mean of 1, 2, 3, 4 as a fit of the constant 1: its error is the standard error of the
// mean, and the lines report what the fit found.
TEST_F(Fit, MeanWithItsStandardErrorAndTheReport) {
    std::vector<double> x = {1, 2, 3, 4};
    FitWords{{x, x, filled(4, 0), filled(4, 1)}}.run();
    EXPECT_EQ(messages(),
              "    chi^2 = 5.0, probability = 17.2 %\n"
              "    a1 = 2.50E+00 +/- 0.65\n");
    EXPECT_EQ(fitresult.npar, 1);
    EXPECT_NEAR(fitresult.par[0], 2.5, 1e-12);
    EXPECT_NEAR(fitresult.err[0], std::sqrt(5.0 / 3 / 4), 1e-12);
    EXPECT_NEAR(fitresult.chisq, 5, 1e-12);
    // Q(3/2, 5/2) = erfc(sqrt(2.5)) + 2 sqrt(2.5 / pi) exp(-2.5)
    double q = std::erfc(std::sqrt(2.5)) + 2 * std::sqrt(2.5 / M_PI) * std::exp(-2.5);
    EXPECT_NEAR(fitresult.prob, q, 1e-6);
}

TEST_F(Fit, StraightLineThroughExactPoints) {
    std::vector<double> x = {0, 1, 2, 3, 4, 5}, y;
    for (double v : x) y.push_back(3 - 2 * v);
    FitWords{{x, y, filled(6, 0), filled(6, 1), x}}.run();
    EXPECT_NEAR(fitresult.par[0], 3, 1e-12);
    EXPECT_NEAR(fitresult.par[1], -2, 1e-12);
    EXPECT_NEAR(fitresult.chisq, 0, 1e-20);
    EXPECT_NEAR(fitresult.prob, 1, 1e-12);
    EXPECT_NEAR(fitresult.err[1], 0, 1e-9);
    EXPECT_FALSE(msgstate.error);
}

// A weighted line: its parameters and errors against the closed form of the normal equations.
TEST_F(Fit, WeightedLineAgainstTheNormalEquations) {
    std::vector<double> x = {1, 2, 3, 4, 5, 6, 7}, y = {2.1, 3.9, 6.2, 7.8, 10.3, 11.9, 14.2};
    std::vector<double> sigma = {0.1, 0.2, 0.1, 0.3, 0.2, 0.1, 0.4};
    FitWords{{x, y, sigma, filled(7, 1), x}}.run();
    double s = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        double w = 1 / (sigma[i] * sigma[i]);
        s += w, sx += w * x[i], sxx += w * x[i] * x[i], sy += w * y[i], sxy += w * x[i] * y[i];
    }
    double delta = s * sxx - sx * sx;
    EXPECT_NEAR(fitresult.par[0], (sxx * sy - sx * sxy) / delta, 1e-10);
    EXPECT_NEAR(fitresult.par[1], (s * sxy - sx * sy) / delta, 1e-10);
    // Weighted: the errors are not scaled by the scatter.
    EXPECT_NEAR(fitresult.err[0], std::sqrt(sxx / delta), 1e-10);
    EXPECT_NEAR(fitresult.err[1], std::sqrt(s / delta), 1e-10);
    double chisq = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        double d = (y[i] - fitresult.par[0] - fitresult.par[1] * x[i]) / sigma[i];
        chisq += d * d;
    }
    EXPECT_NEAR(fitresult.chisq, chisq, 1e-9);
}

// A parabola with noise of known sigma over many rows: the chi-square comes near the degrees of
// freedom and its probability lies inside (0, 1); the probability's iteration must not give up.
TEST_F(Fit, NoisyPolynomialOverManyRows) {
    const std::size_t n = 5000;
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, 0.5);
    std::vector<double> x(n), y(n), x2(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = -1 + 2.0 * static_cast<double>(i) / (n - 1);
        x2[i] = x[i] * x[i];
        y[i] = 1 + 2 * x[i] - 3 * x2[i] + noise(gen);
    }
    FitWords{{x, y, filled(n, 0.5), filled(n, 1), x, x2}}.run();
    EXPECT_NEAR(fitresult.chisq, n - 3, 5 * std::sqrt(2.0 * (n - 3)));
    EXPECT_GT(fitresult.prob, 0);
    EXPECT_LT(fitresult.prob, 1);
    EXPECT_NEAR(fitresult.par[0], 1, 5 * fitresult.err[0]);
    EXPECT_NEAR(fitresult.par[1], 2, 5 * fitresult.err[1]);
    EXPECT_NEAR(fitresult.par[2], -3, 5 * fitresult.err[2]);
    EXPECT_FALSE(msgstate.error);
}

TEST_F(Fit, TooFewWordsKeepTheLastResults) {
    std::vector<double> x = {1, 2, 3, 4};
    FitWords{{x, x, filled(4, 0), filled(4, 1)}}.run();
    messages();
    FitWords{{x, x}}.run();
    EXPECT_EQ(messages(), "*** ERROR: Missing parameter.\n");
    EXPECT_EQ(fitresult.npar, -1);  // the built-ins refuse every index now
    EXPECT_NEAR(fitresult.chisq, 5, 1e-12);
    EXPECT_EQ(fitresult.par.size(), 1u);
}

TEST_F(Fit, NoListRowsIsRefused) {
    fitcmd({}, 5, 0);
    EXPECT_EQ(messages(), "*** ERROR: Missing list data for fitting.\n");
    EXPECT_EQ(fitresult.npar, 2);
    EXPECT_TRUE(fitresult.par.empty());
}

// The first row's sigma makes the fit weighted; a later sigma of 0 or below is an error, never
// an infinite weight.
TEST_F(Fit, WeightedFitWithAnUncertaintyNotAbove0) {
    std::vector<double> x = {1, 2, 3, 4};
    for (double bad : {0.0, -1.0, std::nan("")}) {
        FitWords{{x, x, {0.1, 0.1, bad, 0.1}, filled(4, 1), x}}.run();
        EXPECT_EQ(messages(), "*** ERROR: Uncertainty not above 0 in row 3 of a weighted fit.\n")
            << bad;
        EXPECT_TRUE(fitresult.par.empty());
    }
}

TEST_F(Fit, FewerRowsThanParametersIsWarnedAndSolved) {
    std::vector<double> x = {1, 2};
    FitWords{{x, {3, 5}, filled(2, 0), filled(2, 1), x, {1, 4}}}.run();
    std::string text = messages();
    EXPECT_EQ(text.rfind("*** WARNING: Fit of 3 parameters to 2 rows: the parameters are not all "
                         "determined.\n",
                         0),
              0u)
        << text;
    ASSERT_EQ(fitresult.par.size(), 3u);
    // The least-norm solution reproduces both rows exactly.
    for (int i = 0; i < 2; ++i) {
        double xi = x[static_cast<std::size_t>(i)];
        double model = fitresult.par[0] + fitresult.par[1] * xi + fitresult.par[2] * xi * xi;
        EXPECT_NEAR(model, i == 0 ? 3 : 5, 1e-9);
    }
    EXPECT_EQ(fitresult.prob, 1);
    for (double e : fitresult.err) EXPECT_TRUE(std::isfinite(e));
}

// Two identical basis functions share the slope, and both errors stay finite.
TEST_F(Fit, IdenticalBasisFunctionsShareTheSlope) {
    std::vector<double> x = {1, 2, 3, 4, 5}, y = {2, 4.1, 5.9, 8.2, 9.8};
    FitWords{{x, y, filled(5, 0), x, x}}.run();
    EXPECT_NEAR(fitresult.par[0], fitresult.par[1], 1e-12);
    double slope = 0, xx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) slope += x[i] * y[i], xx += x[i] * x[i];
    EXPECT_NEAR(fitresult.par[0] + fitresult.par[1], slope / xx, 1e-12);
    EXPECT_TRUE(std::isfinite(fitresult.err[0]) && std::isfinite(fitresult.err[1]));
}

}  // namespace
