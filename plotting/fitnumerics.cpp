#include "plotting/fitnumerics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/messages.h"

namespace {

// A value not above tiny counts as zero in the decomposition: the square root of the smallest
// positive normal double.
constexpr double tiny = 1.4916681462400413e-154;
constexpr double epsilon = std::numeric_limits<double>::epsilon();
constexpr double svdcutoff = 1.0e-5f;      // singular values below this part of the largest are 0
constexpr double gammaaccuracy = 3.0e-7f;  // relative accuracy of the incomplete gamma function
constexpr double gcfcutoff = -50;          // log of a continued-fraction result taken as 0

// Column-major access to a matrix stored with column length ld.
struct ColMatrix {
    double* p;
    std::size_t ld;
    double& operator()(int i, int j) const {
        return p[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * ld];
    }
};

struct ConstColMatrix {
    const double* p;
    std::size_t ld;
    double operator()(int i, int j) const {
        return p[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * ld];
    }
};

// sqrt(a^2 + b^2), scaled when either magnitude is 1 or more so that the squares cannot overflow.
double hypotenuse(double a, double b) {
    double aa = std::abs(a), bb = std::abs(b);
    if (aa < 1 && bb < 1) return std::sqrt(aa * aa + bb * bb);
    double big = std::max(aa, bb), small = std::min(aa, bb);
    return big * std::sqrt(1 + (small / big) * (small / big));
}

double withsign(double magnitude, double sign) {
    return sign >= 0 ? std::abs(magnitude) : -std::abs(magnitude);
}

// A Householder reflection of the elements at(first) .. at(last - 1), made in place: they are
// divided by scale, the sum of their magnitudes, and the first is shifted by g. When scale is not
// above tiny nothing changes and g is 0.
struct Reflection {
    double scale = 0;
    double g = 0;
    double h = 0;  // the reflection's normalising product
};

template <class Element>
Reflection reflect(Element at, int first, int last) {
    Reflection r;
    for (int k = first; k < last; ++k) r.scale += std::abs(at(k));
    if (!(r.scale > tiny)) return r;
    double s = 0;
    for (int k = first; k < last; ++k) {
        at(k) /= r.scale;
        s += at(k) * at(k);
    }
    const double f = at(first);
    r.g = -withsign(std::sqrt(s), f);
    r.h = f * r.g - s;
    at(first) = f - r.g;
    return r;
}

// Householder reduction of a to upper bidiagonal form: the diagonal goes to w, the superdiagonal
// to e (e[0] = 0); returns the largest |w[i]| + |e[i]|.
double bidiagonalize(ColMatrix a, int m, int n, std::span<double> w, std::span<double> e) {
    double anorm = 0;
    Reflection row;  // of the row before
    for (int i = 0; i < n; ++i) {
        const int l = i + 1;
        e[i] = row.scale * row.g;
        const Reflection col = reflect([&](int k) -> double& { return a(k, i); }, i, m);
        if (col.scale > tiny) {
            for (int j = l; j < n; ++j) {
                double sum = 0;
                for (int k = i; k < m; ++k) sum += a(k, i) * a(k, j);
                double factor = sum / col.h;
                for (int k = i; k < m; ++k) a(k, j) += factor * a(k, i);
            }
            for (int k = i; k < m; ++k) a(k, i) *= col.scale;
        }
        w[i] = col.scale * col.g;
        row = Reflection{};
        if (i != n - 1) {
            row = reflect([&](int k) -> double& { return a(i, k); }, l, n);
            if (row.scale > tiny) {
                for (int k = l; k < n; ++k) e[k] = a(i, k) / row.h;
                for (int j = l; j < m; ++j) {
                    double sum = 0;
                    for (int k = l; k < n; ++k) sum += a(j, k) * a(i, k);
                    for (int k = l; k < n; ++k) a(j, k) += sum * e[k];
                }
                for (int k = l; k < n; ++k) a(i, k) *= row.scale;
            }
        }
        anorm = std::max(anorm, std::abs(w[i]) + std::abs(e[i]));
    }
    return anorm;
}

// Accumulates the right-hand transformations of the reduction into v.
void accumulateright(ColMatrix a, ColMatrix v, int n, std::span<const double> e) {
    double g = 0;
    int l = n;
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (std::abs(g) > tiny) {
                // The double division keeps a small g from underflowing the quotient.
                for (int j = l; j < n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
                for (int j = l; j < n; ++j) {
                    double s = 0;
                    for (int k = l; k < n; ++k) s += a(i, k) * v(k, j);
                    for (int k = l; k < n; ++k) v(k, j) += s * v(k, i);
                }
            }
            for (int j = l; j < n; ++j) v(i, j) = v(j, i) = 0;
        }
        v(i, i) = 1;
        g = e[i];
        l = i;
    }
}

// Accumulates the left-hand transformations into a, which then holds U; over all n columns,
// which needs m >= n.
void accumulateleft(ColMatrix a, int m, int n, std::span<const double> w) {
    for (int i = n - 1; i >= 0; --i) {
        int l = i + 1;
        double g = w[i];
        for (int j = l; j < n; ++j) a(i, j) = 0;
        if (std::abs(g) > tiny) {
            g = 1 / g;
            for (int j = l; j < n; ++j) {
                double s = 0;
                for (int k = l; k < m; ++k) s += a(k, i) * a(k, j);
                double f = (s / a(i, i)) * g;
                for (int k = i; k < m; ++k) a(k, j) += f * a(k, i);
            }
            for (int j = i; j < m; ++j) a(j, i) *= g;
        } else {
            for (int j = i; j < m; ++j) a(j, i) = 0;
        }
        a(i, i) += 1;
    }
}

// Applies the plane rotation (c, s) to the columns p and q of a matrix of the given rows.
void rotate(ColMatrix a, int rows, int p, int q, double c, double s) {
    for (int r = 0; r < rows; ++r) {
        double y = a(r, p), z = a(r, q);
        a(r, p) = y * c + z * s;
        a(r, q) = z * c - y * s;
    }
}

// Diagonalises the bidiagonal form (w, e) by implicitly shifted QR sweeps, accumulating the
// rotations into u (m x n) and v (n x n). Returns the singular values that did not converge.
int diagonalize(ColMatrix u, ColMatrix v, int m, int n, std::span<double> w, std::span<double> e,
                double anorm) {
    // Negligible relative to the norm at the working precision: a bound as small as tiny would
    // be reached only after dozens of sweeps for a small singular value of an ill-conditioned
    // basis such as a polynomial of degree 6, and then never in 30.
    const double negligible = anorm * epsilon;
    int unconverged = 0;
    for (int k = n - 1; k >= 0; --k) {
        for (int sweep = 1; sweep <= svdsweeps; ++sweep) {
            // Splitting: l is the start of the unreduced block ending at k, 0 at the latest.
            bool cancel = true;
            int l = k;
            for (; l > 0; --l) {
                if (std::abs(e[l]) <= negligible) {
                    cancel = false;
                    break;
                }
                if (std::abs(w[l - 1]) <= negligible) break;
            }
            if (l == 0) cancel = false;
            if (cancel) {
                // w[l-1] is negligible: rotate e[l] away so that the block splits there.
                int nm = l - 1;
                double c = 0, s = 1;
                for (int i = l; i <= k; ++i) {
                    double f = s * e[i];
                    e[i] = c * e[i];
                    if (std::abs(f) <= negligible) break;
                    double g = w[i];
                    double h = hypotenuse(f, g);
                    w[i] = h;
                    h = 1 / h;
                    c = g * h;
                    s = -f * h;
                    rotate(u, m, nm, i, c, s);
                }
            }
            double z = w[k];
            if (l == k) {
                if (z < 0) {
                    w[k] = -z;
                    for (int j = 0; j < n; ++j) v(j, k) = -v(j, k);
                }
                break;
            }
            if (sweep == svdsweeps) ++unconverged;
            // The shift from the trailing 2 x 2 minor.
            double x = w[l];
            int nm = k - 1;
            double y = w[nm];
            double g = e[nm];
            double h = e[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = hypotenuse(f, 1);
            f = ((x - z) * (x + z) + h * ((y / (f + withsign(g, f))) - h)) / x;
            double c = 1, s = 1;
            for (int j = l; j <= nm; ++j) {
                int i = j + 1;
                g = e[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = hypotenuse(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                rotate(v, n, j, i, c, s);
                z = hypotenuse(f, h);
                w[j] = z;
                if (std::abs(z) > tiny) {  // otherwise the rotation may be any
                    z = 1 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotate(u, m, j, i, c, s);
            }
            e[l] = 0;
            e[k] = f;
            w[k] = x;
        }
    }
    return unconverged;
}

// The largest iteration count of the series and the continued fraction: both need about
// sqrt(a) terms where x is near a, so the fixed 100 would fail for a chi-square of a few
// thousand degrees of freedom.
int gammaiterations(double a, double x) {
    double size = std::max(a, x);
    return 100 + static_cast<int>(std::min(10 * std::sqrt(size), 1.0e8));
}

}  // namespace

int svd(std::span<double> a, int m, int n, int mp, int np, std::span<double> w,
        std::span<double> v) {
    if (n <= 0) return 0;
    ColMatrix u{a.data(), static_cast<std::size_t>(mp)};
    ColMatrix vm{v.data(), static_cast<std::size_t>(np)};
    std::vector<double> e(static_cast<std::size_t>(n));
    double anorm = bidiagonalize(u, m, n, w, e);
    accumulateright(u, vm, n, e);
    accumulateleft(u, m, n, w);
    return diagonalize(u, vm, m, n, w, e, anorm);
}

void svdsolve(std::span<const double> u, std::span<const double> w, std::span<const double> v,
              int m, int n, int mp, int np, std::span<const double> b, std::span<double> x) {
    ConstColMatrix um{u.data(), static_cast<std::size_t>(mp)};
    ConstColMatrix vm{v.data(), static_cast<std::size_t>(np)};
    std::vector<double> tmp(static_cast<std::size_t>(std::max(n, 0)));
    for (int j = 0; j < n; ++j) {
        if (std::abs(w[j]) <= epsilon) continue;
        double s = 0;
        for (int i = 0; i < m; ++i) s += um(i, j) * b[i];
        tmp[j] = s / w[j];
    }
    for (int j = 0; j < n; ++j) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += vm(j, k) * tmp[k];
        x[j] = s;
    }
}

FitSolution linfit(std::span<const double> y, std::span<const double> sigma,
                   std::span<const double> basis, std::size_t ld, int m) {
    FitSolution fit;
    const std::size_t n = y.size();
    const std::size_t np = static_cast<std::size_t>(std::max(m, 0));
    const bool weighted = n > 0 && sigma[0] > 0;
    if (weighted) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!(sigma[i] > 0)) {
                fit.badrow = static_cast<int>(i + 1);
                return fit;
            }
        }
    }
    std::vector<double> weight(n, 1.0);
    if (weighted)
        for (std::size_t i = 0; i < n; ++i) weight[i] = 1 / sigma[i];

    // Rows beyond n stay zero: they add nothing to the fit and let the decomposition run.
    const std::size_t rows = std::max(n, np);
    fit.padded = n < np;
    std::vector<double> a(rows * np, 0.0), b(rows, 0.0), s(np), v(np * np);
    for (std::size_t j = 0; j < np; ++j)
        for (std::size_t i = 0; i < n; ++i) a[i + j * rows] = basis[i + j * ld] * weight[i];
    for (std::size_t i = 0; i < n; ++i) b[i] = y[i] * weight[i];

    const int r = static_cast<int>(rows);
    fit.noconverge = svd(a, r, m, r, m, s, v);

    double smax = -std::numeric_limits<double>::infinity();
    for (double sj : s) smax = std::max(smax, sj);
    for (double& sj : s)
        if (sj < smax * svdcutoff) sj = 0;

    fit.par.assign(np, 0.0);
    svdsolve(a, s, v, r, m, r, m, b, fit.par);

    double chisq = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double model = 0;
        for (std::size_t j = 0; j < np; ++j) model += fit.par[j] * basis[i + j * ld];
        double d = (y[i] - model) * weight[i];
        chisq += d * d;
    }
    fit.chisq = chisq;
    if (np < n) {
        // The degrees of freedom are halved in single precision.
        double dof = static_cast<float>(n - np) / 2.0f;
        fit.prob = gammaq(dof, chisq / 2);
    }

    fit.err.assign(np, 0.0);
    for (std::size_t j = 0; j < np; ++j) {
        double sum = 0;
        for (std::size_t k = 0; k < np; ++k) {
            if (s[k] == 0) continue;
            double t = v[j + k * np] / s[k];
            sum += t * t;
        }
        fit.err[j] = std::sqrt(sum);
    }
    if (!weighted && np < n && np > 0) {
        double scatter = std::sqrt(chisq / static_cast<double>(n - np));
        for (double& e : fit.err) e *= scatter;
    }
    return fit;
}

double lngamma(double z) {
    double x = z - 1;
    double t = x + 5.5;
    t = (x + 0.5) * std::log(t) - t;
    double s = 1 + 76.18009173 / (x + 1) - 86.50532033 / (x + 2) + 24.01409822 / (x + 3) -
               1.231739516 / (x + 4) + 0.120858003e-2 / (x + 5) - 0.536382e-5 / (x + 6);
    return t + std::log(2.50662827465 * s);
}

double gser(double a, double x) {
    if (x < 0) fatalmsg("Illegal argument to GSER.");
    if (x == 0) return 0;
    const int limit = gammaiterations(a, x);
    double ap = a;
    double term = 1 / a, sum = term;
    for (int k = 1; k <= limit; ++k) {
        ap += 1;
        term *= x / ap;
        sum += term;
        if (std::abs(term) < std::abs(sum) * gammaaccuracy)
            return sum * std::exp(-x + a * std::log(x) - lngamma(a));
    }
    fatalmsg("No convergence in GSER.");
}

double gcf(double a, double x) {
    const int limit = gammaiterations(a, x);
    double gold = 0, g = 0;
    double a0 = 1, a1 = x, b0 = 0, b1 = 1, f = 1;
    for (int k = 1; k <= limit; ++k) {
        double ka = k - a;
        a0 = (a1 + a0 * ka) * f;
        b0 = (b1 + b0 * ka) * f;
        a1 = x * a0 + k * f * a1;
        b1 = x * b0 + k * f * b1;
        if (a1 == 0) continue;
        f = 1 / a1;
        g = b1 * f;
        if (std::abs((g - gold) / g) < gammaaccuracy) {
            double lnfactor = a * std::log(x) - x - lngamma(a);
            if (lnfactor < gcfcutoff) return 0;
            return std::exp(-x + a * std::log(x) - lngamma(a)) * g;
        }
        gold = g;
    }
    fatalmsg("No convergence in GCF.");
}

double gammaq(double a, double x) {
    if (std::isnan(a) || std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x < 0 || a <= 0) fatalmsg("Illegal argument to incomplete gamma function.");
    if (std::isinf(x)) return 0;
    if (x < a + 1) return 1 - gser(a, x);
    return gcf(a, x);
}
