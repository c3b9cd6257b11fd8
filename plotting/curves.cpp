/*
 * Writes PostScript paths for smooth curves given in user coordinates. pscurve emits the points as
 * Bezier pieces directly. psspline first fits a natural cubic spline, samples it, thins the
 * samples to those needed on the page, and draws them as straight segments. Both write nothing
 * while psready reports no output.
 */
#include "plotting/curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "plotting/coords.h"
#include "plotting/lines.h"
#include "plotting/pswriter.h"
#include "plotting/splines.h"

namespace {

constexpr double naturalend = 1e30;  // an end slope that asks for a natural end

bool allfinite(std::span<const double> v) {
    return std::all_of(v.begin(), v.end(), [](double a) { return std::isfinite(a); });
}

void addpoint(std::string& line, std::span<const double> x, std::span<const double> y,
              std::size_t i) {
    addpair(line, devx(x[i]), devy(y[i]));
}

}  // namespace

void pscurve(std::span<const double> x, std::span<const double> y, bool closed) {
    if (!psready()) return;
    const std::size_t n = std::min(x.size(), y.size());
    // A closed path counts one more step, the return to point 0: six points closed make six steps,
    // and seven points open also make six.
    const long steps = static_cast<long>(n) - 1 + (closed ? 1 : 0);
    if (steps % 3 != 0) {
        errormsg("Illegal number of points.");
        return;
    }
    // This is reached after the count check, so three closed points pass it and still draw
    // nothing.
    if (n < 4) return;
    x = x.first(n);
    y = y.first(n);
    if (!allfinite(x) || !allfinite(y)) return;

    std::string& first = psbuffer();
    addpoint(first, x, y, 0);
    first += " newpath moveto";
    psemit(first);
    // Piece k runs through the points 3k+1 and 3k+2 to 3k+3; a shape's last piece ends at the
    // first point.
    for (std::size_t i = 1; i < static_cast<std::size_t>(steps); i += 3) {
        std::string& line = psbuffer();
        addpoint(line, x, y, i);
        line += ' ';
        addpoint(line, x, y, i + 1);
        line += ' ';
        // The modulus wraps only for the closing piece: with six closed points, the pieces use
        // points 1, 2, 3 and then 4, 5, 0.
        addpoint(line, x, y, (i + 2) % n);
        line += " curveto";
        psemit(line);
    }
    if (closed)
        psclosearea();
    else
        psemit("stroke");
}

void psspline(std::span<const double> x, std::span<const double> y, double xa, double xb) {
    if (!psready()) return;
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2) return;
    x = x.first(n);
    y = y.first(n);
    if (!splineready(x)) {
        errormsg("x-values for spline are not increasing.");
        return;
    }
    if (!allfinite(y) || !std::isfinite(xa) || !std::isfinite(xb)) return;

    std::vector<double> y2(n);
    splinecoef(x, y, naturalend, naturalend, y2);
    std::array<double, splinesamples> xs, ys;
    splinesample(x, y, y2, xa, xb, xs, ys);
    if (errflag() || !allfinite(ys)) return;
    // Only the first kept samples of xs and ys are drawn, as one moveto followed by linetos.
    const std::size_t kept = thinline(xs, ys, plotcoords);

    for (std::size_t i = 0; i < kept; ++i) {
        std::string& line = psbuffer();
        addpoint(line, xs, ys, i);
        line += i == 0 ? " newpath moveto" : " lineto";
        psemit(line);
    }
    psemit("stroke");
}
