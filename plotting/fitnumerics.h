#pragma once
// The numerical kernels of the least-squares fit: the fit computation, the singular value
// decomposition and its solver, and the incomplete gamma function that turns a chi-square into
// a probability. Matrices are stored by columns: element (i, j), both from 0, of a matrix with
// the stored column length ld is at index i + j * ld. None of these routines writes output;
// only the incomplete gamma routines end the program, for arguments no fit passes them.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// The error that the caller writes once for every singular value counted in noconverge.
constexpr std::string_view svdnoconvergence = "SVD: No convergence in 30 iterations";

constexpr int svdsweeps = 30;  // most QR sweeps for one singular value

// The outcome of linfit.
struct FitSolution {
    std::vector<double> par;  // the m fitted parameters
    std::vector<double> err;  // their standard errors
    double chisq = 0;
    double prob = 1;      // probability of a chi-square at least this large; 1 without spare rows
    int badrow = 0;       // weighted fit: first row (from 1) whose uncertainty is not above 0
    int noconverge = 0;   // singular values still unconverged when their last sweep began
    bool padded = false;  // fewer rows than parameters: solved with zero rows added
};

// Fits par[0..m-1] so that the sum over the rows i of ((y[i] - sum of par[j] * f_j(i)) / sigma[i])
// squared is least; the rows are n = y.size(), f_j(i) = basis[i + j * ld] (ld >= n), sigma holds
// at least n values. The fit is weighted with 1 / sigma when sigma[0] > 0, else unweighted, and
// then its errors are scaled by the scatter of the data. A weighted fit with a sigma not above 0
// (or not a number) in any row sets badrow and nothing else. With n < m the missing rows are
// zero rows and padded is set; the chi-square is the sum over the n given rows.
FitSolution linfit(std::span<const double> y, std::span<const double> sigma,
                   std::span<const double> basis, std::size_t ld, int m);

// Singular value decomposition of the m x n part (m >= n) of a, stored with column length mp:
// on return a holds U (m x n), w[0..n-1] the singular values (not negative, not sorted) and v,
// stored with column length np, the n x n matrix V, so that the input is U diag(w) V^T.
// Returns how many singular values had not converged when their last sweep began.
int svd(std::span<double> a, int m, int n, int mp, int np, std::span<double> w,
        std::span<double> v);

// x[0..n-1] := V diag(1 / w) U^T b for the decomposition of svd; a singular value of magnitude
// up to the double precision's epsilon contributes nothing.
void svdsolve(std::span<const double> u, std::span<const double> w, std::span<const double> v,
              int m, int n, int mp, int np, std::span<const double> b, std::span<double> x);

// The complemented incomplete gamma function Q(a, x) = 1 - P(a, x). Not a number when either
// argument is not a number, 0 for an infinite x; ends the program when x < 0 or a <= 0.
double gammaq(double a, double x);

// P(a, x) by its series (for x < a + 1) and Q(a, x) by its continued fraction (for x >= a + 1),
// accurate to about 3e-7. Both end the program when they do not converge; their iteration limit
// grows with the square root of a and x, so that happens only for arguments that are not numbers.
double gser(double a, double x);
double gcf(double a, double x);

// The natural logarithm of the gamma function for z > 0, accurate to about 2e-10.
double lngamma(double z);
