#pragma once
// Straight lines in user coordinates: one segment, and the polyline, the entry for every drawn
// list of points, which draws open lines and polygons itself and hands smooth curves to the
// Bezier and spline routines. Each routine reports "No plot file open." and writes nothing when
// no output is open. A point with a coordinate that is not a finite number is never written.

#include <cmath>
#include <span>

// Polyline types: how the points are joined.
constexpr int joinline = 0;         // straight segments, stroked (line)
constexpr int joinpolygon = 1;      // straight segments, closed and filled (polygon)
constexpr int joincurve = 2;        // Bezier pieces, stroked (curve)
constexpr int joinshape = 3;        // Bezier pieces, closed and filled (shape)
constexpr int joinspline = -1;      // a spline from the first to the last x (spline)
constexpr int joinlongspline = -2;  // a spline over the whole user x range (longspline)

// True when both coordinates of the point are finite numbers: the points that are written.
inline bool finitepoint(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Writes the line that ends a closed path: "closepath borderarea" (fill with the current fill,
// then stroke the outline) when the border is on, else "closepath area" (fill only).
void psclosearea();

// Strokes the segment from (x1, y1) to (x2, y2); writes nothing when a coordinate is not finite.
void pssegment(double x1, double y1, double x2, double y2);

// Draws the points (x[i], y[i]), i below the shorter of the two spans, joined as the type says;
// fewer than two points draw nothing. Lines and polygons write every point in its order, except
// that a point with a non-finite coordinate is left out (an open line is broken there). Closed
// figures are filled with the current fill and outlined when the border is on.
void pspolyline(std::span<const double> x, std::span<const double> y, int type);
