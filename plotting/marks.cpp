/*
 * Draws point marks and error bars out of the drawing routines of lines and shapes. A mark's name
 * is looked up in a fixed table; its half size in points, plotstyle.halfmark, is turned into a
 * user length on each axis, so that the mark is built at that size from an arc, a rectangle, a
 * polygon or segments. Both routines first check for an open output through psready.
 */
#include "plotting/marks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "plotting/coords.h"
#include "plotting/lines.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"
#include "plotting/shapes.h"

namespace {

// The first six enumerators follow marknames in order, so a table index converts straight to a
// Mark; none is index 6, the position std::find returns for a name not in the table.
enum class Mark { dot, square, caro, plus, cross, triangle, none };
constexpr std::array<std::string_view, 6> marknames = {"dot",  "square", "caro",
                                                       "plus", "cross",  "triangle"};

constexpr double sqrt2 = 1.4142135381698608;  // the square root of 2 in single precision
constexpr double sqrt3 = 1.7320507764816284;  // the square root of 3 in single precision

// For example "caro  " trims to "caro", index 2, Mark::caro; "circle" finds nothing and gives 6,
// Mark::none.
Mark findmark(std::string_view name) {
    name = trimright(name);
    auto at = std::find(marknames.begin(), marknames.end(), name);
    return static_cast<Mark>(at - marknames.begin());
}

}  // namespace

void psmark(double x, double y, std::string_view marktype) {
    if (!psready()) return;
    const Mark mark = findmark(marktype);
    if (mark == Mark::none) {
        errormsg("Illegal mark type " + pushqstr(trimright(marktype)) + ".");
        return;
    }
    if (!finitepoint(x, y)) return;
    const double h = plotstyle.halfmark;
    // The half size is converted per axis, so a mark keeps its size on the page even when the x
    // and y scales differ.
    const double hx = userlenx(h), hy = userleny(h);
    switch (mark) {
        case Mark::dot:
            psarc(x, y, hx, 0, 0, 360);
            break;
        case Mark::square:
            psrect(x - hx, y - hy, x + hx, y + hy);
            break;
        case Mark::caro: {
            // Corners at sqrt2 times the half size give a diagonal of 2·sqrt2·h and so an area of
            // 4h², the same as the square mark of side 2h.
            const std::array<double, 4> xs = {x, x + sqrt2 * hx, x, x - sqrt2 * hx};
            const std::array<double, 4> ys = {y - sqrt2 * hy, y, y + sqrt2 * hy, y};
            pspolyline(xs, ys, joinpolygon);
            break;
        }
        case Mark::plus: {
            // The arms reach sqrt2 times the half size, as far as the caro's corners.
            pssegment(x, y - sqrt2 * hy, x, y + sqrt2 * hy);
            const std::array<double, 2> xs = {x - sqrt2 * hx, x + sqrt2 * hx};
            const std::array<double, 2> ys = {y, y};
            pspolyline(xs, ys, joinline);
            break;
        }
        case Mark::cross:
            pssegment(x - hx, y - hy, x + hx, y + hy);
            pssegment(x - hx, y + hy, x + hx, y - hy);
            break;
        case Mark::triangle: {
            // With r = h/sqrt3 the base lies r below y and the apex 2r above it: an equilateral
            // triangle of side 2h and height sqrt3·h whose centroid is at (x, y); uy turns points
            // into user y.
            const double r = h / sqrt3, uy = userleny(1);
            const std::array<double, 3> xs = {x - hx, x + hx, x};
            const std::array<double, 3> ys = {y - r * uy, y - r * uy, y + 2 * r * uy};
            pspolyline(xs, ys, joinpolygon);
            break;
        }
        case Mark::none:
            break;
    }
}

void pserrorbar(double x, double y1, double y2) {
    if (!psready()) return;
    if (!std::isfinite(x) || !std::isfinite(y1) || !std::isfinite(y2)) return;
    const double hx = userlenx(plotstyle.halfmark);
    pssegment(x - hx, y1, x + hx, y1);
    pssegment(x - hx, y2, x + hx, y2);
    pssegment(x, y1, x, y2);
}
