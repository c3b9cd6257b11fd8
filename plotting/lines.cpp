#include "plotting/lines.h"

#include <algorithm>
#include <string>

#include "plotting/coords.h"
#include "plotting/curves.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"

namespace {

void writepoint(double x, double y, std::string_view op) {
    std::string& line = psbuffer();
    addpair(line, devx(x), devy(y));
    line += op;
    psemit(line);
}

// One line per point: the first opens the path, each further one draws to it. A point that is
// not finite is left out; after it an open line starts a new piece, a closed one goes straight
// on to the next point.
void writepath(std::span<const double> x, std::span<const double> y, bool closed) {
    std::size_t finite = 0;
    for (std::size_t i = 0; i < x.size(); ++i) finite += finitepoint(x[i], y[i]) ? 1 : 0;
    if (finite < 2) return;
    bool started = false, broken = false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!finitepoint(x[i], y[i])) {
            broken = !closed;
            continue;
        }
        writepoint(x[i], y[i], !started ? " newpath moveto" : broken ? " moveto" : " lineto");
        started = true;
        broken = false;
    }
    if (closed)
        psclosearea();
    else
        psemit("stroke");
}

}  // namespace

void psclosearea() { psemit(plotstyle.border ? "closepath borderarea" : "closepath area"); }

void pssegment(double x1, double y1, double x2, double y2) {
    if (!psready()) return;
    if (!finitepoint(x1, y1) || !finitepoint(x2, y2)) return;
    writepoint(x1, y1, " newpath moveto");
    writepoint(x2, y2, " lineto");
    psemit("stroke");
}

void pspolyline(std::span<const double> x, std::span<const double> y, int type) {
    if (!psready()) return;
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2) return;
    x = x.first(n);
    y = y.first(n);
    switch (type) {
        case joinline:
            writepath(x, y, false);
            break;
        case joinpolygon:
            writepath(x, y, true);
            break;
        case joincurve:
            pscurve(x, y, false);
            break;
        case joinshape:
            pscurve(x, y, true);
            break;
        case joinspline:
            psspline(x, y, x[0], x[n - 1]);
            break;
        case joinlongspline:
            psspline(x, y, plotcoords.plotx0, plotcoords.plotx1);
            break;
        default:
            break;
    }
}
