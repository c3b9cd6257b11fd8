#include "plotting/layout.h"

#include <algorithm>
#include <cmath>

#include "plotting/pages.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"

namespace {

constexpr double fullcell = 300;      // points of a cell that keeps the default sizes
constexpr double sizepower = 0.6f;    // sizes shrink with this power of the cell's size
constexpr double leastscale = 0.33f;  // the smallest scale of the sizes

}  // namespace

void pslayout(int panel, int rows, int columns, double x0, double x1, double y0, double y1,
              double xgap, double ygap, double aspect) {
    if (!psready()) return;
    if (rows < 1) {
        selectpanel(panel);
        return;
    }
    PlotLayout& l = plotlayout;
    l.panel = panel;
    if (panel < 0) return;
    l.columns = std::max(columns, 1);
    l.areax0 = x0;
    l.cellwidth = (x1 - x0) / l.columns;
    l.xgap = xgap * l.cellwidth;
    l.areay1 = y1;
    l.rows = rows;
    l.cellheight = aspect > 0 ? (l.cellwidth - l.xgap) * aspect / (1 - ygap) : (y1 - y0) / rows;
    l.ygap = ygap * l.cellheight;

    // A cell that is empty, inverted or not a number gives the smallest scale.
    double f = std::min(std::min(l.cellwidth, l.cellheight) / fullcell, 1.0);
    f = std::pow(f, sizepower);
    if (!(f >= leastscale)) f = leastscale;
    const PlotStyle page;  // the sizes of the page setup, which a full cell keeps
    plotstyle.halfmark = page.halfmark * f;
    plotstyle.textsize = std::round(page.textsize * f);
    setrealpar("linewidth", f);
}

void selectpanel(int p) {
    if (!psready()) return;
    PlotLayout& l = plotlayout;
    if (l.panel < 0) return;
    // In 64 bits: a grid of many panels, or the panel after the largest one, stays exact.
    long long next = p < 1 ? static_cast<long long>(l.panel) + 1 : p;
    const long long n = static_cast<long long>(l.rows) * l.columns;
    if (next > n) {
        l.panel = static_cast<int>((next - 1) % n + 1);
        psnewpage(true);
    } else {
        l.panel = static_cast<int>(next);
    }
    const int k = l.panel - 1;
    const int c = k % l.columns, r = k / l.columns;
    PlotCoords& v = coordrecord;
    v.viewx0 = l.areax0 + c * l.cellwidth + l.xgap;
    v.viewx1 = l.areax0 + c * l.cellwidth + l.cellwidth;
    v.viewy1 = l.areay1 - r * l.cellheight;
    v.viewy0 = v.viewy1 + l.ygap - l.cellheight;
}
