#pragma once
// The plot parameters: four setters, one per kind of value. Each checks that an output is open,
// the name and the value, stores the value in plotstyle or plotcoords and, for the settings of
// the PostScript graphics state (colour, dash, line width, fill), writes the line that puts it
// into effect. Names are compared exactly (x0 and X0 differ), without trailing blanks. Failures
// are reported through errormsg and change nothing, except where said.

#include <string_view>

#include "plotting/plotstate.h"

// font (Times, Helvetica, Courier, Symbol), color (a name of the colour table or an unambiguous
// beginning of one, or three numbers 0..1 separated by commas or blanks), dash (solid, dotted,
// dashed, dot-dashed, or a list of up to 20 numbers separated by commas), align (left, center,
// right, bottom, middle, top, or two of them separated by a comma; the first part stays applied
// when the second fails), autoscale (on, off, x, y, "x,y", "y,x"; both off after a bad value).
void setstrpar(std::string_view name, std::string_view value);

// linewidth, textsize, marksize (not below 0; marksize stores half the value); x0, y0, x1, y1
// (the viewport) and X0, Y0, X1, Y1 (the user coordinates), without a check.
void setrealpar(std::string_view name, double value);

// bold, italic, rotate, border.
void setlogpar(std::string_view name, bool value);

// fill: 0 none, 1..8 the current colour lightened, 9..15 hatched.
void setfill(std::string_view name, int value);

// The settings of the graphics state as plotstyle holds them.
PsInk currentink();

// Writes the line join and every setting of the graphics state again.
void pswriteink();

// Writes again the settings of plotstyle that differ from those in force in the interpreter.
void psreapply(const PsInk& inforce);
