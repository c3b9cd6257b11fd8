#pragma once
// User coordinates to points on the page, and the short number texts in which every coordinate,
// size, width and angle reaches the PostScript output. Points are measured from the centre of the
// page, x to the right and y upwards.

#include <string>
#include <string_view>

#include "foundation/numtext.h"
#include "language/plotview.h"

constexpr double coordlimit = 99999;  // largest magnitude written, in points
constexpr int maxshorttext = 32;      // longest result of shrink

// The page coordinate in points of a user coordinate. Equal edges give an infinite value or NaN,
// which the texts below write as +-99999.
inline double devx(double x) {
    const PlotCoords& c = plotcoords;
    return c.viewx0 + (c.viewx1 - c.viewx0) / (c.plotx1 - c.plotx0) * (x - c.plotx0);
}
inline double devy(double y) {
    const PlotCoords& c = plotcoords;
    return c.viewy0 + (c.viewy1 - c.viewy0) / (c.ploty1 - c.ploty0) * (y - c.ploty0);
}

// A length in points expressed in user units of x, respectively y.
inline double userlenx(double d) {
    const PlotCoords& c = plotcoords;
    return (c.plotx1 - c.plotx0) / (c.viewx1 - c.viewx0) * d;
}
inline double userleny(double d) {
    const PlotCoords& c = plotcoords;
    return (c.ploty1 - c.ploty0) / (c.viewy1 - c.viewy0) * d;
}

// True when the user range of each axis of c can be drawn onto its viewport: the ends are
// equal (every coordinate is then written as +-99999), or the width of the range and the points
// per user unit are finite numbers. Otherwise reports the error
// 'Illegal range 0.0 to 1.0E-310 for plot parameters "X0" and "X1".' (or "Y0" and "Y1") for the
// first axis that cannot be drawn and returns false.
bool drawableranges(const PlotCoords& c);

// The short text of a value in points: its magnitude limited to 99999 (NaN counts as +99999),
// rounded to one decimal, a ".0" dropped, no minus before a zero. At most 8 characters, in buf.
std::string_view coordstr(double v, NumText& buf);

// The short texts of x and y joined by one blank, in buf.
std::string_view pairstr(double x, double y, NumText& buf);

// Append those texts to a line being composed; nothing is allocated once the line has room.
void addcoord(std::string& line, double v);
void addpair(std::string& line, double x, double y);

// Appends the value in fixed notation with the given decimals (0 to 9), right-aligned in width
// characters: the fields of the bounding box, the tints and the colour components.
void addfixed(std::string& line, double value, int decimals, std::size_t width);

// The shortest form of the first word of a number text, in buf: trailing zeros of the fraction
// dropped, the point with them when nothing else follows it, an exponent kept whole; a word
// without a point stays as it is; "0E+00" becomes "0". A result longer than maxshorttext
// characters is a fatal error.
std::string_view shrink(std::string_view text, NumText& buf);
