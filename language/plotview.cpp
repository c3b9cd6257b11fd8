/*
 * Defines the writable plot records, their const views, and their reset.
 */
#include "language/plotrecords.h"

PlotCoords coordrecord;
FitResult fitrecord;
const PlotCoords& plotcoords = coordrecord;
const FitResult& fitresult = fitrecord;

void resetplotrecords() {
    coordrecord = PlotCoords{};
    fitrecord = FitResult{};
}
