#include "plotting/plotstate.h"

#include "foundation/units.h"
#include "plotting/grfreader.h"

void resetplotting() {
    closeunit(psunit);
    plotout = PlotOut{};
    plotcoords = PlotCoords{};
    plotstyle = PlotStyle{};
    plotlayout = PlotLayout{};
    textfont = TextFont{};
    fitresult = FitResult{};
    closeunit(grfunit);
    grfinput = 0;
    listdata = ListData{};
}
