/*
 * Runs a linear least-squares fit over list data columns. It packs the basis columns into one
 * column-major block, lets linfit solve it, and reports row and convergence problems. The results
 * are stored in fitrecord and written as messages only when the decomposition converged.
 */
#include "plotting/fit.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "language/plotrecords.h"
#include "plotting/fitnumerics.h"

namespace {

constexpr int fitmsglevel = infonormal;
constexpr int firstbasis = 3;  // words before the basis functions: x, y, sigma

void writeresults(const FitSolution& fit) {
    std::string line = "chi^2 = ";
    line += pushreal(fit.chisq, 2);
    line += ", probability = ";
    line += pushreal(100 * fit.prob, 1);
    line += " %%";
    writemsg(fitmsglevel, line);
    for (std::size_t j = 0; j < fit.par.size(); ++j) {
        std::string parline = "a";
        parline += pushint(static_cast<int>(j + 1));
        parline += " = ";
        parline += pushexp(fit.par[j], 0, 2);
        parline += " +/- ";
        parline += pushreal(fit.err[j], 2);
        writemsg(fitmsglevel, parline);
    }
}

}  // namespace

void fitcmd(std::span<const std::span<const double>> args, int nwords, int rows) {
    // npar is set before any check, so it changes even when the fit is refused.
    fitrecord.npar = nwords - firstbasis;
    if (nwords <= firstbasis) {
        errormsg("Missing parameter.");
        return;
    }
    const auto n = static_cast<std::size_t>(std::max(rows, 0));
    if (n == 0 || args.size() < static_cast<std::size_t>(nwords) ||
        std::any_of(args.begin(), args.end(), [n](auto col) { return col.size() < n; })) {
        errormsg("Missing list data for fitting.");
        return;
    }
    const int m = nwords - firstbasis;
    // Column j of the basis starts at j * n: with 4 rows, column 1 fills basis[4] to basis[7], and
    // n is passed as its column length.
    std::vector<double> basis(n * static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
        auto col = args[static_cast<std::size_t>(firstbasis + j)].first(n);
        std::copy(col.begin(), col.end(), basis.begin() + static_cast<std::ptrdiff_t>(j * n));
    }
    // args[0], the x values, is not needed here; y and sigma are args[1] and args[2].
    FitSolution fit = linfit(args[1].first(n), args[2].first(n), basis, n, m);
    if (fit.badrow > 0) {
        errormsg("Uncertainty not above 0 in row " + pushint(fit.badrow) + " of a weighted fit.");
        return;
    }
    if (fit.padded)
        warnmsg("Fit of " + pushint(m) + " parameters to " + pushint(rows) +
                " rows: the parameters are not all determined.");
    // One error is reported for each unconverged singular value.
    for (int k = 0; k < fit.noconverge; ++k) errormsg(svdnoconvergence);
    fitrecord.chisq = fit.chisq;
    fitrecord.prob = fit.prob;
    fitrecord.par = fit.par;
    fitrecord.err = fit.err;
    if (fit.noconverge == 0) writeresults(fit);
}
