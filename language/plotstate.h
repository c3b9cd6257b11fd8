#pragma once
// The plot writer's records that the built-in functions read. They are declared here, below the
// plot writer in the library graph, and written only by the plot writer.

#include <vector>

// The viewport in points from the page centre and the user coordinates at its edges; the start
// values are those of a new page.
struct PlotCoords {
    double viewx0 = -250, viewx1 = 250, viewy0 = -250, viewy1 = 250;  // left, right, bottom, top
    double plotx0 = -250, plotx1 = 250, ploty0 = -250, ploty1 = 250;  // user coordinates there
};
inline PlotCoords plotcoords;

// The result of the last least-squares fit; parameter i (from 1) at index i-1.
struct FitResult {
    int npar = 0;  // parameters of the last fit, 0 before the first
    double chisq = 0;
    double prob = 0;
    std::vector<double> par;
    std::vector<double> err;
};
inline FitResult fitresult;
