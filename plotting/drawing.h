#pragma once
// The drawing routines of the plot writer: polylines and their smooth and closed forms,
// rectangles, arcs, marks and error bars, all in user coordinates. Each reports "No plot file
// open." and draws nothing when no output is open.

#include <span>
#include <string_view>

// Polyline types: how the points are joined.
constexpr int joinline = 0;         // straight segments (line)
constexpr int joinpolygon = 1;      // straight segments, closed (polygon)
constexpr int joincurve = 2;        // a smooth curve (curve)
constexpr int joinshape = 3;        // a smooth closed shape (shape)
constexpr int joinspline = -1;      // a cubic spline through the points (spline)
constexpr int joinlongspline = -2;  // (longspline)

// Draws the points (x[i], y[i]) for i below the shorter of the two spans, joined as the type
// says; fewer than two points draw nothing.
void pspolyline(std::span<const double> x, std::span<const double> y, int type);

// A rectangle with the corners (x1, y1) and (x2, y2).
void psrect(double x1, double y1, double x2, double y2);

// An elliptic arc about (x, y) with the semi-axes a and b (b 0: a circle of radius a measured on
// the x axis) from angle t1 to angle t2 in degrees.
void psarc(double x, double y, double a, double b, double t1, double t2);

// A mark at (x, y): dot, square, caro, plus, cross or triangle.
void psmark(double x, double y, std::string_view marktype);

// An error bar at x from y1 to y2.
void pserrorbar(double x, double y1, double y2);
