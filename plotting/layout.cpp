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

namespace {

// The panel that selecting p (below 1: the next one) makes current, from 1, and whether that
// begins a new page.
int panelafter(int p, bool& newpage) {
    const PlotLayout& l = plotlayout;
    // In 64 bits: a grid of many panels, or the panel after the largest one, stays exact.
    long long next = p < 1 ? static_cast<long long>(l.panel) + 1 : p;
    const long long n = static_cast<long long>(l.rows) * l.columns;
    newpage = next > n;
    return static_cast<int>(newpage ? (next - 1) % n + 1 : next);
}

// Sets the viewport of c to the plotting box of the panel, from 1.
void panelbox(int panel, PlotCoords& c) {
    const PlotLayout& l = plotlayout;
    const int k = panel - 1;
    const int col = k % l.columns, row = k / l.columns;
    c.viewx0 = l.areax0 + col * l.cellwidth + l.xgap;
    c.viewx1 = l.areax0 + col * l.cellwidth + l.cellwidth;
    c.viewy1 = l.areay1 - row * l.cellheight;
    c.viewy0 = c.viewy1 + l.ygap - l.cellheight;
}

}  // namespace

PlotCoords panelcoords(int p) {
    PlotCoords c = plotcoords;
    if (plotlayout.panel < 0) return c;
    bool newpage = false;
    panelbox(panelafter(p, newpage), c);
    return c;
}

void selectpanel(int p) {
    if (!psready()) return;
    PlotLayout& l = plotlayout;
    if (l.panel < 0) return;
    bool newpage = false;
    l.panel = panelafter(p, newpage);
    if (newpage) psnewpage(true);
    panelbox(l.panel, coordrecord);
}
