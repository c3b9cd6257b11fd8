// The console report and the plot file of a run.
#pragma once

#include <string_view>

// Reports one call of the run: (0, 0) at the start (opens the plot file, prints the banner),
// (n, 0) at the start of stage n, (n, s) after step s of stage n, and (-1, NSTEPS + 1) at the
// end (totals, closing plot commands, the commands run at the end). plotfile is PLOTFILE.
void reporter(int stage, int step, std::string_view plotfile);
