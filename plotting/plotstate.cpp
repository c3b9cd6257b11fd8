#include "plotting/plotstate.h"

#include "foundation/units.h"
#include "plotting/grfreader.h"

void resetplotting() {
    closeunit(psunit);
    plotout = PlotOut{};
    plotstyle = PlotStyle{};
    plotlayout = PlotLayout{};
    textfont = TextFont{};
    resetplotrecords();
    closeunit(grfunit);
    grfinput = 0;
    listdata = ListData{};
}
