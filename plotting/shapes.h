#pragma once
// Rectangles and elliptic arcs in user coordinates: closed areas, filled with the current fill
// and outlined when the border is on. Each reports "No plot file open." and writes nothing when
// no output is open, and writes nothing for a coordinate that is not finite.

// The axis-parallel rectangle with the opposite corners (x1, y1) and (x2, y2).
void psrect(double x1, double y1, double x2, double y2);

// The arc about (x, y) with the radius a along x in user x units and b along y in user y units,
// or, for b 0 or less, a circle on the page of radius a measured along x; from angle t1 to t2 in
// degrees, counter-clockwise, closed when t2 - t1 is 359.9 or more. An arc whose radius on the
// page is written as 0 draws nothing (the prolog cannot scale by it), nor does one reaching
// beyond coordlimit points from the page centre.
void psarc(double x, double y, double a, double b, double t1, double t2);
