#pragma once
// The numerical part of the spline and the thinning of sampled lines: the second derivatives of a
// cubic spline, its value at one x, its evenly spaced samples, and the thinning of a polyline
// down to the points that are visible on the page. None of these routines writes output.

#include <cstddef>
#include <span>

#include "language/plotview.h"

constexpr double naturalslope = 0.99e30f;  // an end slope above this asks for a natural end
constexpr int splinesamples = 200;         // samples of one drawn spline

// True when every x is a number, not infinite and above the one before it: the data points
// that a spline can pass through.
bool splineready(std::span<const double> x);

// Fills y2 with the second derivatives of the cubic spline through the points (x, y) (all of the
// size of x, x increasing). yp1 and ypn are the first derivatives wanted at the two ends; a value
// above naturalslope gives a natural end (second derivative 0) instead. One or no point gives
// zeros; two points with natural ends give the straight line.
void splinecoef(std::span<const double> x, std::span<const double> y, double yp1, double ypn,
                std::span<double> y2);

// The value at xv of the spline whose second derivatives splinecoef gave; beyond the first and
// last x the end pieces continue. Ends the program when the interval of xv has equal ends
// (including fewer than two points).
double splineval(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                 double xv);

// Samples the spline at splinesamples x values evenly spaced from xa to xb (running backwards
// when xb < xa) into xs and ys, each of at least splinesamples values.
void splinesample(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                  double xa, double xb, std::span<double> xs, std::span<double> ys);

// Thins the polyline (xs, ys) in user coordinates in place, judging the points on the page of
// coords: repeatedly drops every point within half a point of the line through its neighbours
// unless it is a peak or a valley in page y. Keeps the first and the last point and the order;
// returns the number of points kept, now at the start of the two spans. Allocates nothing.
std::size_t thinline(std::span<double> xs, std::span<double> ys, const PlotCoords& coords);
