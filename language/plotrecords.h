#pragma once
// The writable plot-state records of language/plotview.h. The plot writer owns them: only the
// files of plotting/ include this header (and the tests that set up a plot range or a fit);
// cmake/checklayers.sh refuses it anywhere else.

#include "language/plotview.h"

extern PlotCoords coordrecord;  // plotcoords
extern FitResult fitrecord;     // fitresult

// Puts both back to their start; resetplotting calls it, and the tests of the language layer,
// which cannot reach the plot writer.
void resetplotrecords();
