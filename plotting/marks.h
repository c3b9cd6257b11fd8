#pragma once
// Point marks and error bars, sized in points on the page by the current mark size, whatever the
// user coordinates. Each reports "No plot file open." and writes nothing when no output is open,
// and draws nothing at a coordinate that is not finite.

#include <string_view>

// A mark centred at (x, y): "dot" (a filled circle), "square", "caro" (a square on its corner),
// "plus", "cross" or "triangle" (point up), the mark size across; trailing blanks are ignored.
// Another type is the error 'Illegal mark type "type".'
void psmark(double x, double y, std::string_view marktype);

// The vertical error bar at x from y1 to y2, with end ticks as wide as a mark.
void pserrorbar(double x, double y1, double y2);
