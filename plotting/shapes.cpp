#include "plotting/shapes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plotting/coords.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"

namespace {

// True when the value is written as the text "0".
bool writtenzero(double v) {
    NumText buf;
    return coordstr(v, buf) == "0";
}

}  // namespace

void psrect(double x1, double y1, double x2, double y2) {
    if (!psready()) return;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    const double ax = devx(x1), bx = devx(x2), ay = devy(y1), by = devy(y2);
    std::string& line = psbuffer();
    addpair(line, std::min(ax, bx), std::min(ay, by));
    line += ' ';
    addpair(line, std::max(ax, bx), std::max(ay, by));
    line += plotstyle.border ? " rect borderarea" : " rect area";
    psemit(line);
}

void psarc(double x, double y, double a, double b, double t1, double t2) {
    if (!psready()) return;
    for (double v : {x, y, a, b, t1, t2})
        if (!std::isfinite(v)) return;
    const double cx = devx(x), cy = devy(y);
    const double ra = devx(x + a) - cx;
    const double rb = b > 0 ? devy(y + b) - cy : ra;
    // The prolog's arcpath divides by both radii as written.
    if (writtenzero(ra) || writtenzero(rb)) return;
    // Like every point, the arc stays within the clamp: interpreters refuse arcs reaching far
    // beyond it.
    if (!(std::abs(cx) + std::abs(ra) <= coordlimit && std::abs(cy) + std::abs(rb) <= coordlimit))
        return;
    std::string& line = psbuffer();
    addpair(line, cx, cy);
    line += ' ';
    addpair(line, ra, rb);
    line += ' ';
    addpair(line, t1, t2);
    line += plotstyle.border ? " arcpath borderarea" : " arcpath area";
    psemit(line);
}
