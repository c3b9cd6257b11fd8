#include "plotting/plotstate.h"

#include "foundation/units.h"

void resetplotting() {
    closeunit(psunit);
    plotout = PlotOut{};
    plotcoords = PlotCoords{};
    plotstyle = PlotStyle{};
    plotlayout = PlotLayout{};
    textfont = TextFont{};
    fitresult = FitResult{};
}
