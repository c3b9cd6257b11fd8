/*
 * Tests the least-squares fit `linfit`, the decomposition `svd` with its solver `svdsolve`, and
 * the gamma functions `gammaq`, `gser` and `lngamma` against references built here. A `Problem`
 * holds the rows and a column-major basis and is built by `polynomial` or by hand. Its `fit`
 * result is compared with `normalequations`, which inverts the normal matrix with `inverse`, or
 * with closed forms. `checksvd` measures how well `U diag(w) V^T` rebuilds the input and how
 * orthonormal `U` and `V` are. `poissonq` gives `Q` for integer `a` as a Poisson sum. `Gauss` is
 * seeded in each test, so the noisy cases repeat exactly.
 */
#include "plotting/fitnumerics.h"
#include "foundation/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "foundation/messages.h"

namespace {

// These serve as bad uncertainties, as input that cannot be decomposed, as `gammaq` arguments, and
// as filler that would spoil a fit if it were read.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Normal deviates from a generator whose sequence the standard fixes.
class Gauss {
public:
    // Each test gives its own seed, so its deviates are the same on every run.
    explicit Gauss(std::uint64_t seed) : engine(seed) {}
    double operator()() {
        // `engine() >> 11` keeps 53 bits, a value from 0 to 2^53 - 1. Adding 0.5 before scaling
        // puts `u1` strictly inside (0, 1), so `log(u1)` stays finite.
        double u1 = (static_cast<double>(engine() >> 11) + 0.5) * 0x1p-53;
        // `u2` may be 0; it only feeds the cosine.
        double u2 = static_cast<double>(engine() >> 11) * 0x1p-53;
        // Box-Muller gives one standard normal deviate for each two draws; the sine partner is not
        // used.
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

private:
    std::mt19937_64 engine;
};

// A fit problem: rows of y and sigma and the basis stored by columns.
struct Problem {
    // `basis` holds column `j` at offsets `j * n` to `j * n + n - 1`. A `sigma` of 0 in row 0
    // marks the problem as unweighted.
    std::vector<double> y, sigma, basis;
    std::size_t n = 0;
    int m = 0;
    double f(std::size_t i, int j) const { return basis[i + static_cast<std::size_t>(j) * n]; }
    // The row count `n` is passed as the distance between basis columns; here the columns are
    // packed, so that distance equals the row count.
    FitSolution fit() const { return linfit(y, sigma, basis, n, m); }
};

// Rows at x = 0, 1, ... with the powers 0 .. m-1 of x as basis, y = poly(x) + sigma * noise.
Problem polynomial(std::size_t n, const std::vector<double>& coef, double sigma, Gauss* noise,
                   bool weighted) {
    Problem p;
    p.n = n;
    p.m = static_cast<int>(coef.size());
    p.basis.resize(n * coef.size());
    for (std::size_t i = 0; i < n; ++i) {
        // `x` runs from -2 in steps of `4 / n` and stops short of 2. For `n = 10` it gives -2,
        // -1.6, ..., 1.6.
        double x = static_cast<double>(i) / static_cast<double>(n) * 4 - 2, v = 0, power = 1;
        for (std::size_t j = 0; j < coef.size(); ++j) {
            p.basis[i + j * n] = power;
            v += coef[j] * power;
            power *= x;
        }
        // With no generator the data lie exactly on the polynomial, which the exact-fit tests rely
        // on.
        p.y.push_back(v + (noise ? sigma * (*noise)() : 0));
        // An unweighted problem stores `sigma` 0 in every row, so row 0 decides the weighting.
        p.sigma.push_back(weighted ? sigma : 0);
    }
    return p;
}

// The inverse of the m x m matrix g (stored by rows), by Gauss-Jordan elimination with pivoting.
std::vector<double> inverse(std::vector<double> g, int m) {
    // `g` is taken by value because the elimination reduces it to the identity, while the same row
    // steps turn `inv` from the identity into the inverse.
    std::vector<double> inv(static_cast<std::size_t>(m * m), 0.0);
    auto at = [m](std::vector<double>& a, int i, int j) -> double& { return a[i * m + j]; };
    for (int i = 0; i < m; ++i) at(inv, i, i) = 1;
    for (int c = 0; c < m; ++c) {
        // Partial pivoting picks the largest magnitude in column `c` at or below the diagonal.
        // Rows are swapped in both matrices so they stay paired.
        int piv = c;
        for (int r = c + 1; r < m; ++r)
            if (std::abs(at(g, r, c)) > std::abs(at(g, piv, c))) piv = r;
        for (int j = 0; j < m; ++j) {
            std::swap(at(g, c, j), at(g, piv, j));
            std::swap(at(inv, c, j), at(inv, piv, j));
        }
        double d = at(g, c, c);
        // Scaling the pivot row makes the diagonal entry 1 before it is used to clear the column.
        for (int j = 0; j < m; ++j) {
            at(g, c, j) /= d;
            at(inv, c, j) /= d;
        }
        // Rows above and below the pivot are cleared (Gauss-Jordan), so no back substitution is
        // needed after the last column.
        for (int r = 0; r < m; ++r) {
            if (r == c) continue;
            double f = at(g, r, c);
            for (int j = 0; j < m; ++j) {
                at(g, r, j) -= f * at(g, c, j);
                at(inv, r, j) -= f * at(inv, c, j);
            }
        }
    }
    return inv;
}

// The fit by the normal equations: parameters, errors from the covariance (scaled by the
// scatter when unweighted with spare rows) and chi-square.
struct Reference {
    std::vector<double> par, err;
    double chisq = 0;
};

// Forms `G = F^T W F` and `r = F^T W y`, with `W` the diagonal of `1/sigma^2` or the identity.
// Then `par = G^-1 r` and the covariance is `G^-1`.
Reference normalequations(const Problem& p) {
    const int m = p.m;
    // Only row 0 decides weighting, the same rule the bad-uncertainty cases expect of `linfit`.
    const bool weighted = p.sigma[0] > 0;
    std::vector<double> g(static_cast<std::size_t>(m * m), 0.0), r(static_cast<std::size_t>(m));
    for (std::size_t i = 0; i < p.n; ++i) {
        double w = weighted ? 1 / (p.sigma[i] * p.sigma[i]) : 1;
        for (int j = 0; j < m; ++j) {
            r[j] += w * p.f(i, j) * p.y[i];
            for (int k = 0; k < m; ++k) g[j * m + k] += w * p.f(i, j) * p.f(i, k);
        }
    }
    auto cov = inverse(g, m);
    Reference ref;
    for (int j = 0; j < m; ++j) {
        double s = 0;
        for (int k = 0; k < m; ++k) s += cov[j * m + k] * r[k];
        ref.par.push_back(s);
    }
    for (std::size_t i = 0; i < p.n; ++i) {
        double model = 0;
        for (int j = 0; j < m; ++j) model += ref.par[j] * p.f(i, j);
        double d = (p.y[i] - model) / (weighted ? p.sigma[i] : 1);
        ref.chisq += d * d;
    }
    double scale = 1;
    // The errors are scaled only for an unweighted fit with more rows than parameters. For the
    // mean of eight values with chi-square 32, scale is `sqrt(32 / 7)` and `err = scale *
    // sqrt(1/8)`. With rows equal to parameters no scatter can be estimated, so the errors stay
    // unscaled.
    if (!weighted && static_cast<std::size_t>(m) < p.n)
        scale = std::sqrt(ref.chisq / static_cast<double>(p.n - static_cast<std::size_t>(m)));
    for (int j = 0; j < m; ++j) ref.err.push_back(std::sqrt(cov[j * m + j]) * scale);
    return ref;
}

TEST(LinFit, StraightLineThroughExactPointsHasChisquareZero) {
    for (bool weighted : {false, true}) {
        auto p = polynomial(10, {3, -2}, 0.5, nullptr, weighted);
        auto fit = p.fit();
        ASSERT_EQ(fit.par.size(), 2u);
        EXPECT_NEAR(fit.par[0], 3, 1e-12) << weighted;
        EXPECT_NEAR(fit.par[1], -2, 1e-12) << weighted;
        EXPECT_LT(fit.chisq, 1e-20) << weighted;
        // Chi-square 0 over 8 degrees of freedom gives `Q(4, 0) = 1`.
        EXPECT_NEAR(fit.prob, 1, 1e-12) << weighted;
        // An ordinary fit must report no failed iteration, no bad row and no padding.
        EXPECT_EQ(fit.noconverge, 0);
        EXPECT_EQ(fit.badrow, 0);
        EXPECT_FALSE(fit.padded);
        // Unweighted errors scale with the scatter, here none; weighted ones do not.
        if (weighted) {
            auto ref = normalequations(p);
            EXPECT_NEAR(fit.err[0], ref.err[0], 1e-12);
            EXPECT_NEAR(fit.err[1], ref.err[1], 1e-12);
        } else {
            EXPECT_LT(fit.err[0], 1e-10);
        }
    }
}

TEST(LinFit, ParametersAndErrorsAgreeWithTheNormalEquations) {
    Gauss noise(7);
    for (bool weighted : {false, true}) {
        // Uncertainties differ by row, and the basis is not polynomial.
        Problem p;
        p.n = 30;
        p.m = 3;
        p.basis.resize(90);
        for (std::size_t i = 0; i < p.n; ++i) {
            // `x` runs from 0 to 8.7. `sigma` cycles through 0.05, 0.1, 0.15, 0.2, so the weighted
            // and unweighted fits differ.
            double x = 0.3 * static_cast<double>(i);
            double sigma = 0.05 * static_cast<double>(1 + i % 4);
            p.basis[i] = 1;
            p.basis[i + 30] = x;
            p.basis[i + 60] = std::sin(x);
            p.y.push_back(0.7 - 0.2 * x + 1.5 * std::sin(x) + sigma * noise());
            p.sigma.push_back(weighted ? sigma : 0);
        }
        auto fit = p.fit();
        auto ref = normalequations(p);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(fit.par[j], ref.par[j], 1e-10) << weighted << j;
            EXPECT_NEAR(fit.err[j], ref.err[j], 1e-10 * ref.err[j]) << weighted << j;
        }
        EXPECT_NEAR(fit.chisq, ref.chisq, 1e-9 * ref.chisq);
        // 30 rows and 3 parameters leave 27 degrees of freedom, hence `a = 13.5` and `x = chisq /
        // 2`.
        EXPECT_NEAR(fit.prob, gammaq(13.5, fit.chisq / 2), 1e-15);
    }
}

// Many fits of a parabola with noise of known sigma: chi-square averages the degrees of
// freedom, the probability is spread over (0, 1), and the truth lies within one error about
// two times in three.
TEST(LinFit, NoiseOfKnownSigmaGivesChisquareNearTheDegreesOfFreedom) {
    Gauss noise(2024);
    const std::vector<double> truth{1, 0.5, -0.25};
    const int fits = 400;
    double chisum = 0, probsum = 0;
    int within = 0;
    for (int k = 0; k < fits; ++k) {
        // 40 rows and 3 parameters give 37 degrees of freedom for each fit.
        auto p = polynomial(40, truth, 0.1, &noise, true);
        auto fit = p.fit();
        ASSERT_GT(fit.prob, 0);
        ASSERT_LT(fit.prob, 1);
        chisum += fit.chisq;
        probsum += fit.prob;
        for (int j = 0; j < 3; ++j)
            if (std::abs(fit.par[j] - truth[j]) < fit.err[j]) ++within;
    }
    EXPECT_NEAR(chisum / fits, 37, 0.6);  // the mean's spread is sqrt(2 * 37 / 400) = 0.43
    EXPECT_NEAR(probsum / fits, 0.5, 0.05);
    // For a normal error, `|par - truth| < err` holds with probability 0.683. Over 1200 checks, if
    // independent, the spread would be about 0.013, so 0.04 allows about three spreads.
    EXPECT_NEAR(within / (3.0 * fits), 0.683, 0.04);
}

// The mean is 5 and the squared deviations sum to 9+1+1+1+0+0+4+16 = 32. The error is the scatter
// `sqrt(32/7)` over `sqrt(8)`, and 7 degrees of freedom give `Q(3.5, 16)`.
TEST(LinFit, OneConstantGivesTheMeanWithItsStandardError) {
    Problem p;
    p.y = {2, 4, 4, 4, 5, 5, 7, 9};
    p.n = p.y.size();
    p.sigma.assign(p.n, 0);
    p.basis.assign(p.n, 1);
    p.m = 1;
    auto fit = p.fit();
    EXPECT_NEAR(fit.par[0], 5, 1e-14);
    EXPECT_NEAR(fit.chisq, 32, 1e-12);
    EXPECT_NEAR(fit.err[0], std::sqrt(32.0 / 7) / std::sqrt(8.0), 1e-14);
    EXPECT_NEAR(fit.prob, gammaq(3.5, 16), 1e-15);
}

TEST(LinFit, AsManyRowsAsParametersLeavesProbabilityOneAndErrorsUnscaled) {
    Problem p;
    p.n = 2;
    p.m = 2;
    p.y = {1, 5};
    p.sigma = {0, 0};
    // Column 0 is all ones and column 1 holds x, so the rows (0, 1) and (2, 5) fix the line `1 +
    // 2x` exactly.
    p.basis = {1, 1, 0, 2};  // x = 0 and 2
    auto fit = p.fit();
    EXPECT_NEAR(fit.par[0], 1, 1e-14);
    EXPECT_NEAR(fit.par[1], 2, 1e-14);
    EXPECT_EQ(fit.prob, 1);
    auto ref = normalequations(p);
    EXPECT_NEAR(fit.err[0], ref.err[0], 1e-14);
    EXPECT_NEAR(fit.err[1], ref.err[1], 1e-14);
}

TEST(LinFit, IdenticalBasisFunctionsShareTheSlope) {
    Problem p;
    p.n = 6;
    p.m = 2;
    for (std::size_t i = 0; i < 6; ++i) {
        p.y.push_back(3.0 * static_cast<double>(i) + (i % 2 ? 0.1 : -0.1));
        p.sigma.push_back(0);
    }
    for (int j = 0; j < 2; ++j)
        for (std::size_t i = 0; i < 6; ++i) p.basis.push_back(static_cast<double>(i));
    auto fit = p.fit();
    // With two equal columns, only the sum of the parameters is fixed; the test expects that sum
    // split evenly, with both errors finite and not 0.
    EXPECT_NEAR(fit.par[0], fit.par[1], 1e-12);
    EXPECT_NEAR(fit.par[0] + fit.par[1], 165.3 / 55, 1e-12);  // sum of x y over sum of x^2
    EXPECT_TRUE(std::isfinite(fit.err[0]) && std::isfinite(fit.err[1]));
    EXPECT_GT(fit.err[0], 0);
}

TEST(LinFit, FewerRowsThanParametersArePaddedWithZeroRows) {
    // Two rows at x = -2 and 0 against three parameters: the fit is flagged as padded and must
    // still pass through both rows.
    auto p = polynomial(2, {1, 2, 3}, 0, nullptr, false);
    auto fit = p.fit();
    EXPECT_TRUE(fit.padded);
    EXPECT_EQ(fit.prob, 1);
    EXPECT_LT(fit.chisq, 1e-20);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(fit.par[0] + fit.par[1] * p.f(i, 1) + fit.par[2] * p.f(i, 2), p.y[i], 1e-12);
    for (double e : fit.err) EXPECT_TRUE(std::isfinite(e));

    Problem none;
    none.m = 2;
    // With no rows at all, the fit still reports padding, all-zero parameters, chi-square 0 and
    // probability 1.
    auto empty = linfit(none.y, none.sigma, none.basis, 0, 2);
    EXPECT_TRUE(empty.padded);
    EXPECT_EQ(empty.par, (std::vector<double>{0, 0}));
    EXPECT_EQ(empty.chisq, 0);
    EXPECT_EQ(empty.prob, 1);
}

TEST(LinFit, WeightedFitRefusesAnUncertaintyNotAbovezero) {
    struct Case {
        std::vector<double> sigma;
        int badrow;
    };
    // `badrow` is the 1-based row of the first `sigma` not above 0, with NaN counted as bad, or 0
    // when the fit is accepted. A refused fit returns no parameters.
    const Case cases[] = {
        {{1, 0, 1}, 2},   {{1, 1, -0.5}, 3},
        {{1, nan, 1}, 2}, {{0, -1, 5}, 0},   // the first row makes the fit unweighted
        {{-1, 2, 2}, 0},  {{1, 2, inf}, 0},  // an infinite sigma is a weight of 0
    };
    for (const auto& c : cases) {
        std::vector<double> y{1, 2, 3}, basis{1, 1, 1};
        auto fit = linfit(y, c.sigma, basis, 3, 1);
        EXPECT_EQ(fit.badrow, c.badrow) << c.sigma[0] << " " << c.sigma[1] << " " << c.sigma[2];
        EXPECT_EQ(fit.par.size(), c.badrow ? 0u : 1u);
    }
}

TEST(LinFit, BasisColumnsAreReadWithTheirStoredLength) {
    auto p = polynomial(12, {1, -1, 0.5}, 0, nullptr, false);
    // Twelve rows are stored with 15 slots per column. The three NaN slots between columns would
    // make the parameters NaN if the fit read them as rows.
    const std::size_t ld = 15;
    std::vector<double> spaced(ld * 3, nan);
    for (int j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < p.n; ++i) spaced[i + j * ld] = p.f(i, j);
    auto fit = linfit(p.y, p.sigma, spaced, ld, 3);
    EXPECT_NEAR(fit.par[0], 1, 1e-12);
    EXPECT_NEAR(fit.par[1], -1, 1e-12);
    EXPECT_NEAR(fit.par[2], 0.5, 1e-12);
}

// A chi-square of some thousand degrees of freedom needs more than a hundred terms of the
// incomplete gamma function's series.
TEST(LinFit, FiveThousandRowsGiveAProbability) {
    Gauss noise(99);
    auto p = polynomial(5000, {2, 1, -1}, 0.3, &noise, true);
    auto fit = p.fit();
    // 4997 degrees of freedom. The tolerance is five standard deviations of a chi-square, `sqrt(2
    // * dof)` each.
    EXPECT_NEAR(fit.chisq, 4997, 5 * std::sqrt(2 * 4997.0));
    EXPECT_GT(fit.prob, 0);
    EXPECT_LT(fit.prob, 1);
}

// The relative error of U diag(w) V^T against the input, and the departure of U and V from
// orthonormal columns.
struct SvdCheck {
    // Each field holds a largest deviation: `product` relative to the largest input entry, and the
    // orthonormality ones absolute.
    double product = 0, uortho = 0, vortho = 0;
};

// `u` and `input` use leading dimension `mp`; `v` is `n` by `n`, stored by columns.
SvdCheck checksvd(const std::vector<double>& input, const std::vector<double>& u,
                  const std::vector<double>& w, const std::vector<double>& v, int m, int n,
                  int mp) {
    SvdCheck c;
    double norm = 0;
    for (double x : input) norm = std::max(norm, std::abs(x));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            // Rebuilds `a(i, j)` as the sum over `k` of `u(i, k) w(k) v(j, k)`.
            for (int k = 0; k < n; ++k) s += u[i + k * mp] * w[k] * v[j + k * n];
            c.product = std::max(c.product, std::abs(s - input[i + j * mp]) / norm);
        }
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            double su = 0, sv = 0;
            for (int i = 0; i < m; ++i) su += u[i + j * mp] * u[i + k * mp];
            for (int i = 0; i < n; ++i) sv += v[i + j * n] * v[i + k * n];
            double want = j == k ? 1 : 0;
            // A column of U for a zero singular value is zero.
            if (!(w[j] == 0 && j == k)) c.uortho = std::max(c.uortho, std::abs(su - want));
            c.vortho = std::max(c.vortho, std::abs(sv - want));
        }
    return c;
}

TEST(Svd, DecomposesFullAndRankDeficientMatrices) {
    Gauss gauss(5);
    enum Kind { full, samecolumns, zerocolumn, dependent, powers };
    for (int trial = 0; trial < 300; ++trial) {
        // Trials cover `n` from 1 to 6, `m` from `n` to `n + 3`, and `mp` from `m` to `m + 2`, so
        // the storage sometimes has spare rows below `m`.
        const int n = 1 + trial % 6, m = n + (trial / 6) % 4, mp = m + trial % 3;
        const Kind kind = static_cast<Kind>(trial % 5);
        // Scales run from 1e-60 to 1e60 in steps of 1e20.
        const double scale = std::pow(10.0, 20 * (trial % 7) - 60);
        std::vector<double> a(static_cast<std::size_t>(mp * n));
        for (auto& x : a) x = gauss() * scale;
        for (int i = 0; i < m; ++i) {
            // The dependent kinds need enough columns: `samecolumns` needs `n > 1` and `dependent`
            // needs `n > 2`. Otherwise the matrix stays full.
            if (kind == samecolumns && n > 1) a[i + (n - 1) * mp] = a[i];
            if (kind == zerocolumn) a[i] = 0;
            if (kind == dependent && n > 2) a[i + 2 * mp] = a[i] - a[i + mp];
            if (kind == powers)
                for (int j = 0; j < n; ++j) a[i + j * mp] = scale * std::pow(i + 1.0, j);
        }
        const auto input = a;
        std::vector<double> w(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n * n));
        // `svd` overwrites `a` with `U` and returns 0 on success; the copy `input` is kept for
        // `checksvd`.
        ASSERT_EQ(svd(a, m, n, mp, n, w, v), 0) << trial;
        for (double s : w) EXPECT_GE(s, 0) << trial;
        for (int i = m; i < mp; ++i)  // rows below m are left alone
            for (int j = 0; j < n; ++j) EXPECT_EQ(a[i + j * mp], input[i + j * mp]);
        auto c = checksvd(input, a, w, v, m, n, mp);
        EXPECT_LT(c.product, 1e-13) << trial;
        EXPECT_LT(c.uortho, 1e-12) << trial;
        EXPECT_LT(c.vortho, 1e-12) << trial;
    }
}

// The powers 0 to 6 of 1 to 11: singular values from 2e6 down to 0.04, which a splitting test
// near the smallest normal number would not reach in 30 sweeps.
TEST(Svd, ConvergesForAnIllConditionedBasis) {
    const int m = 11, n = 7;
    std::vector<double> a;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) a.push_back(std::pow(i + 1.0, j));
    const auto input = a;
    std::vector<double> w(n), v(n * n);
    ASSERT_EQ(svd(a, m, n, m, n, w, v), 0);
    EXPECT_NEAR(*std::min_element(w.begin(), w.end()), 0.0442151, 1e-7);
    auto c = checksvd(input, a, w, v, m, n, m);
    EXPECT_LT(c.product, 1e-13);
    EXPECT_LT(c.uortho, 1e-10);
}

TEST(Svd, UndecomposableInputEndsInBoundedTime) {
    std::vector<double> a{1, nan, 3, 4, 5, 6}, w(2), v(4);
    // A NaN entry cannot be decomposed; `svd` must return a positive value rather than iterate
    // without end.
    EXPECT_GT(svd(a, 3, 2, 3, 2, w, v), 0);
}

TEST(SvdSolve, SkipsSingularValuesAtMachinePrecision) {
    // `U` is the identity and `V` swaps the two entries, so `x = (7 / w2, 4 / 2)` unless `w2` is
    // skipped. A `w2` of 0 or 2.2e-16 gives `x[0] = 0`; a `w2` of 1e-15 is kept and gives `7 /
    // 1e-15 = 7e15`.
    const std::vector<double> u{1, 0, 0, 1}, v{0, 1, 1, 0}, b{4, 7};
    struct Case {
        double w2;
        double x0;
    };
    for (auto c : {Case{0, 0}, Case{2.220446049250313e-16, 0}, Case{1e-15, 7e15}}) {
        std::vector<double> w{2, c.w2}, x(2);
        svdsolve(u, w, v, 2, 2, 2, 2, b, x);
        EXPECT_EQ(x[1], 2);
        EXPECT_NEAR(x[0], c.x0, 1e-6 * c.x0) << c.w2;
    }
}

// Q(a, x) for integer a is the probability of fewer than a events of a Poisson process of mean x.
double poissonq(int a, double x) {
    long double sum = 0;
    for (int k = 0; k < a; ++k)
        sum += std::exp(static_cast<long double>(-x + k * std::log(x) - std::lgamma(k + 1.0)));
    return static_cast<double>(sum);
}

TEST(GammaQ, AgreesWithThePoissonSumOverAWideRange) {
    for (int a : {1, 2, 5, 17, 100, 2500, 40000}) {
        for (double r : {0.01, 0.2, 0.7, 0.95, 1.0, 1.05, 1.3, 2.5}) {
            double x = a * r;
            double ref = poissonq(a, x);
            double q = gammaq(a, x);
            // The series gives P, so Q is accurate relative to P there, and relative to Q else;
            // the tail that the convergence test leaves grows with sqrt(a); a Q whose logarithm
            // is below -50 is 0.
            double scale = x < a + 1 ? std::max(1 - ref, ref) : ref;
            // The tolerance grows with `sqrt(a)` and is relative to the smaller of `P` and `Q`, as
            // the comment above explains.
            double tolerance = 3e-7 * (10 + std::sqrt(a)) * scale;
            EXPECT_NEAR(q, ref, ref < 1e-21 ? 1e-21 : tolerance) << "a " << a << " x " << x;
        }
    }
}

TEST(GammaQ, GivesTheChisquareTableProbabilities) {
    struct Case {
        double dof, chisq, prob;
    };
    // Each entry is a degrees-of-freedom count, a chi-square value and its upper-tail probability.
    // `gammaq` is called with `dof / 2` and `chisq / 2`.
    const Case table[] = {{1, 3.841459, 0.05},      {1, 6.634897, 0.01}, {2, 5.991465, 0.05},
                          {10, 18.307038, 0.05},    {10, 9.341818, 0.5}, {100, 124.342113, 0.05},
                          {1000, 1074.679449, 0.05}};
    for (auto c : table)
        EXPECT_NEAR(gammaq(c.dof / 2, c.chisq / 2), c.prob, 5e-6 * c.prob)
            << c.dof << " " << c.chisq;
    // Half-integer a = 1/2: Q is the complementary error function of sqrt(x).
    for (double x : {1e-6, 0.1, 0.5, 1.0, 1.5, 2.0, 10.0})
        EXPECT_NEAR(gammaq(0.5, x), std::erfc(std::sqrt(x)), 1e-6 * std::erfc(std::sqrt(x))) << x;
}

TEST(GammaQ, EndsAndSpecialArguments) {
    // `Q` is 1 at `x = 0` and 0 at infinity. A NaN in either argument must come back as NaN, not
    // end the program.
    EXPECT_EQ(gammaq(3, 0), 1);
    EXPECT_EQ(gammaq(3, inf), 0);
    EXPECT_TRUE(std::isnan(gammaq(3, nan)));
    EXPECT_TRUE(std::isnan(gammaq(nan, 3)));
    EXPECT_EQ(gammaq(1, 60), 0);  // e^-60 lies below the continued fraction's cut-off
    EXPECT_NEAR(gammaq(1, 40), std::exp(-40.0), 1e-6 * std::exp(-40.0));
    // At `a = x = 1e6`, `Q` is near one half and both the series and the Poisson sum need many
    // terms.
    EXPECT_NEAR(gammaq(1e6, 1e6), poissonq(1000000, 1e6), 1e-4);
}

TEST(LnGamma, AgreesWithTheLibrary) {
    // The tolerance combines an absolute part, which governs near the zeros of `lgamma` at 1 and
    // 2, with a relative part for large `z`, where `lgamma` reaches about 1.7e9.
    for (double z : {0.1, 0.5, 1.0, 1.5, 2.0, 3.7, 10.0, 171.5, 1e4, 1e8})
        EXPECT_NEAR(lngamma(z), std::lgamma(z), 3e-10 + 1e-15 * std::abs(std::lgamma(z))) << z;
}

TEST(GammaQDeathTest, IllegalArgumentsEndTheProgram) {
    struct Case {
        double a, x;
        bool series;
        const char* message;
    };
    const Case cases[] = {
        {1, -1, false, "Illegal argument to incomplete gamma function\\."},
        {0, 1, false, "Illegal argument to incomplete gamma function\\."},
        {-2, 1, false, "Illegal argument to incomplete gamma function\\."},
        {1, -1, true, "Illegal argument to GSER\\."},
    };
    for (auto c : cases) {
        // Each case runs in a child process. `screenrecord` is pointed at `std::cerr` there, so
        // the fatal message reaches the stream that the regex is matched against. Exit code 1 is
        // expected. A negative `x` is refused with a different message by `gammaq` than by `gser`.
        EXPECT_EXIT(
            {
                screenrecord = &std::cerr;
                if (c.series)
                    gser(c.a, c.x);
                else
                    gammaq(c.a, c.x);
            },
            testing::ExitedWithCode(1), std::string("^\\*\\*\\* FATAL ERROR: ") + c.message);
    }
}

}  // namespace
