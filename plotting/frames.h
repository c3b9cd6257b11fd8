#pragma once
// Frames of the plot writer: the box of a panel with tick marks, number labels, axis texts, grid
// and zero lines, and single labels at an edge of the plot area.

#include <string>
#include <string_view>

// Axis codes of pslabel.
constexpr int labelbottom = 1;
constexpr int labelleft = 2;
constexpr int labeltop = -1;
constexpr int labelright = -2;

// Draws a tick mark at the position (a user coordinate along the edge) on the edge that the axis
// code names, and the label beside it, outside the plot area; another code draws nothing. Only
// the first labellen characters of the text count. The text may hold one number code, replaced
// by the position: "@n" fixed-point, "@e" exponent form with the exponent raised, or
// "@(" format ")" with the format F or E, a width w of 1 to 32 and optionally "." and decimals
// d below w ("@(F8.3)", "@(E10.2)", letters in either case, blanks ignored): fixed-point or one
// digit before the point and an exponent of at least two digits, w asterisks when the number
// does not fit into w characters. Any other format is the error 'Illegal label format "%As".',
// and nothing is drawn. A blank label gets a shorter tick. Leaves every setting as it was.
void pslabel(int axis, double position, std::string_view text);

// The label of pslabel with its number code replaced by the number text of the position, cut to
// labellen characters. Returns false when the code is "@(" with a format that is refused.
bool labeltext(std::string_view text, double position, std::string& label);

// Draws the frame of the viewport, first selecting the panel (0: the next one) when a layout is in
// force: ticks along the bottom and left edges where ticsx and ticsy say, numbers at every second
// tick where labelsx and labelsy say, the axis texts below and turned left of the plot (ygap: the
// distance of the y text from the frame in points, 0 chooses it from the widest number), the grid
// lines at every second tick and the lines through 0 when asked for, the box, and clipping to the
// plot area. Two texts that the frame places side by side keep a quarter of the text size between
// the inks of their pieces, across or along: neighbouring numbers thin out to every fourth, tenth,
// twentieth, fortieth, hundredth, ... tick, with more decimals (or the exponent form) where
// neighbours would read alike; a number past the edge of the page along its axis, or within the
// gap (less the tolerance of the ink check) of a text of another panel's frame drawn before on
// the page, is left out; where fewer than two numbers are left, the numbers at every fifth tick,
// or else the first and the last of those in the panel's room (the page and its half of each gap
// towards a panel beside it), where two of them keep the gap, else one number; numbers whose ink
// would reach their frame line (a raised exponent beside short marks) move off it by the gap, all
// of the axis alike; an x and a y number at the corner that come closer leave out the one of the
// axis with more numbers (the y number when both have as many). An axis that the texts of other
// panels leave with fewer than two numbers, where the frame drawn alone shows two or more, is
// chosen again among them where its numbers stand once moved off the line; where that leaves it
// short too, the warning says so ("keeps one x number beside the y numbers of panels 10 and 11;
// widen ygap": a wider ygap where the number would stand above or below such a text of a panel
// in another row, xgap beside one of another column). A title that comes closer to its
// numbers moves below them (the x text) or left of them (the y text, when ygap is 0; also off
// its frame line where no numbers stand beside it, left of an x number, and of the x text where
// that place is clear, that it reaches down to, with the warning 'The y title "..." crosses the x
// title of its frame; shorten one of them.', or "stands 1.7 pt from", where it is not). A y text
// that ygap places stays there; where it crosses or comes within the gap of its frame's line,
// numbers or x text, the frame says so ('The y title "..." that ygap places crosses the y
// numbers of its frame; widen ygap.'). An axis whose user coordinates are too coarse for the
// offsets of its ticks and texts is drawn in points. One warning names the texts that the frame
// sets past an edge of the page, on another panel of the layout, on another frame or its texts,
// or within the gap of another panel's texts (with how close they come), the panels in their
// order, the axes left short, and what to widen, move or shorten ("its y numbers, x title and y
// title onto panel 1"); a frame on a page after the first names its page.
// A range that cannot be drawn onto the panel's viewport (drawableranges of coords.h) is refused
// with its error before anything is selected or drawn; an axis whose user range or viewport is
// empty gets no ticks and is framed along its viewport. Leaves every setting as it was.
void psframe(std::string_view xtext, std::string_view ytext, bool ticsx, bool ticsy, bool labelsx,
             bool labelsy, double ygap, int panel, bool grid, bool zero);
