/*
 * Puts every plot writer record back to its start and reads columns and the y-column count of the
 * list data table.
 */
#include "plotting/plotstate.h"

#include <algorithm>

#include "foundation/units.h"

void resetplotting() {
    closeunit(psunit);
    plotout = PlotOut{};
    plotstyle = PlotStyle{};
    plotlayout = PlotLayout{};
    framepage = FramePage{};
    textfont = TextFont{};
    resetplotrecords();
    closeunit(grfunit);
    grfinput = 0;
    listdata = ListData{};
}

// The table is column-major, so column col begins at col times ext[0]. With ext[0] 10 and col 2,
// the span starts at element 20 and holds listdata.rows values.
std::span<const double> listcolumn(int col) {
    const Array2<double>& t = listdata.table;
    const auto ld = static_cast<std::size_t>(t.ext[0]);
    return std::span<const double>(t.elems).subspan(static_cast<std::size_t>(col) * ld,
                                                    static_cast<std::size_t>(listdata.rows));
}

// With 3 table columns and ycols 5 this gives 2, and an empty table (ext[1] 0) gives 0.
int listycols() { return std::clamp(listdata.ycols, 0, std::max(listdata.table.ext[1] - 1, 0)); }
