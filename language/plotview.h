#pragma once
// The plot writer's records that the built-in functions read: the viewport with the user
// coordinates, and the last fit. The plot writer owns them and writes them through
// language/plotrecords.h; every other file reads them here, where they are const.

#include <vector>

// The viewport in points from the page centre and the user coordinates at its edges.
struct PlotCoords {
    double viewx0 = 0, viewx1 = 0, viewy0 = 0, viewy1 = 0;  // left, right, bottom, top in points
    double plotx0 = 0, plotx1 = 1, ploty0 = 0, ploty1 = 1;  // user coordinates at those edges

    bool operator==(const PlotCoords&) const = default;
};

// The result of the last least-squares fit; parameter i (from 1) at index i-1.
struct FitResult {
    int npar = 0;  // parameters of the last fit, 0 before the first
    double chisq = 0;
    double prob = 0;
    std::vector<double> par;
    std::vector<double> err;
};

// The records, read only.
extern const PlotCoords& plotcoords;
extern const FitResult& fitresult;
