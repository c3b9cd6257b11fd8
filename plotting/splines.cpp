#include "plotting/splines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/messages.h"

namespace {

// Page coordinates in points of a user point, by the transform of the drawing routines.
struct PagePoint {
    double x, y;
};

PagePoint topage(const PlotCoords& c, double x, double y) {
    return {c.viewx0 + (c.viewx1 - c.viewx0) / (c.plotx1 - c.plotx0) * (x - c.plotx0),
            c.viewy0 + (c.viewy1 - c.viewy0) / (c.ploty1 - c.ploty0) * (y - c.ploty0)};
}

constexpr double visibledistance2 = 0.25;  // squared distance on the page below half a point

// True when p1 stays beside its neighbours p0 and p2: farther than half a point from the line
// through them, or above or below both. With p0 and p2 on one page point the distance is not a
// number and only a peak or a valley stays.
bool visible(PagePoint p0, PagePoint p1, PagePoint p2) {
    double dx = p2.x - p0.x, dy = p2.y - p0.y;
    double cross = (p1.x - p0.x) * dy - (p1.y - p0.y) * dx;
    double d2 = cross * cross / (dx * dx + dy * dy);
    return d2 > visibledistance2 || p1.y > std::max(p0.y, p2.y) || p1.y < std::min(p0.y, p2.y);
}

// One thinning pass over the first m points; returns the number kept.
std::size_t thinpass(std::span<double> xs, std::span<double> ys, std::size_t m,
                     const PlotCoords& coords) {
    std::size_t i = 0, j = 0;  // last kept point (read position) and its stored position
    while (i + 2 < m) {
        PagePoint p0 = topage(coords, xs[i], ys[i]);
        PagePoint p1 = topage(coords, xs[i + 1], ys[i + 1]);
        PagePoint p2 = topage(coords, xs[i + 2], ys[i + 2]);
        // A dropped point's successor is kept untested.
        i += visible(p0, p1, p2) ? 1 : 2;
        ++j;
        xs[j] = xs[i];
        ys[j] = ys[i];
    }
    if (i != m - 1) {
        ++j;
        xs[j] = xs[m - 1];
        ys[j] = ys[m - 1];
    }
    return j + 1;
}

}  // namespace

bool splineready(std::span<const double> x) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i])) return false;
        if (i > 0 && !(x[i] > x[i - 1])) return false;
    }
    return true;
}

void splinecoef(std::span<const double> x, std::span<const double> y, double yp1, double ypn,
                std::span<double> y2) {
    const std::size_t n = x.size();
    std::fill_n(y2.begin(), n, 0.0);
    if (n < 2) return;
    std::vector<double> u(n);
    if (yp1 > naturalslope) {
        y2[0] = u[0] = 0;
    } else {
        y2[0] = -0.5;
        u[0] = (3 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        double p = sig * y2[i - 1] + 2;
        y2[i] = (sig - 1) / p;
        u[i] =
            (6 * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) /
                 (x[i + 1] - x[i - 1]) -
             sig * u[i - 1]) /
            p;
    }
    double qn = 0, un = 0;
    if (!(ypn > naturalslope)) {
        qn = 0.5;
        un = (3 / (x[n - 1] - x[n - 2])) * (ypn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1);
    for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
}

double splineval(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                 double xv) {
    if (x.size() < 2) fatalmsg("Illegal parameter for spline.");
    std::size_t klo = 0, khi = x.size() - 1;
    while (khi - klo > 1) {
        std::size_t k = (khi + klo) / 2;
        if (x[k] > xv)
            khi = k;
        else
            klo = k;
    }
    double h = x[khi] - x[klo];
    if (h == 0) fatalmsg("Illegal parameter for spline.");
    double a = (x[khi] - xv) / h;
    double b = (xv - x[klo]) / h;
    return a * y[klo] + b * y[khi] +
           ((a * a * a - a) * y2[klo] + (b * b * b - b) * y2[khi]) * (h * h) / 6;
}

void splinesample(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                  double xa, double xb, std::span<double> xs, std::span<double> ys) {
    const double spacing = (xb - xa) / (splinesamples - 1);
    for (int k = 0; k < splinesamples; ++k) {
        xs[k] = k * spacing + xa;
        ys[k] = splineval(x, y, y2, xs[k]);
    }
}

std::size_t thinline(std::span<double> xs, std::span<double> ys, const PlotCoords& coords) {
    std::size_t m = std::min(xs.size(), ys.size());
    if (m < 3) return m;
    for (;;) {
        std::size_t kept = thinpass(xs, ys, m, coords);
        if (kept == m) return m;
        m = kept;
    }
}
