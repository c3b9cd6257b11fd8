#pragma once
// Smooth curves through lists of user points: piecewise cubic Bezier curves and shapes, and
// natural cubic splines sampled and thinned on the page. Reached through pspolyline.

#include <span>

// A Bezier path: the first point starts it and each following three points give two control
// points and the end of one piece; closed (a shape) adds one step back to the first point and
// fills the area. The number of steps (points less one, plus one when closed) must be a multiple
// of three, else "Illegal number of points."; a closed path of three points draws nothing. A
// path with a coordinate that is not finite draws nothing.
void pscurve(std::span<const double> x, std::span<const double> y, bool closed);

// The natural cubic spline through the points, sampled at 200 x values evenly spaced from xa to
// xb, thinned to the samples visible on the page, stroked. The x values must be finite and
// increasing, else "x-values for spline are not increasing."; fewer than two points, a y or an
// end of the range that is not finite, or samples that overflow draw nothing.
void psspline(std::span<const double> x, std::span<const double> y, double xa, double xb);
