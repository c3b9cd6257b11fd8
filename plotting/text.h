#pragma once
// Text of the plot writer, with its embedded text commands: "@" followed by T, H, C or S selects
// the family Times, Helvetica, Courier or Symbol, b and i bold and italic, ^ and v a superscript
// and a subscript, N the settings at the start of the text.

#include <string_view>
#include <vector>

// Writes the text at the point (x, y) in user coordinates, in the font, size, alignment and
// rotation of plotstyle, cut into pieces at its commands. A font line is written before a piece
// whose font is not the one in force in the output; the font joins the fonts of the document.
// Leaves plotstyle as it found it and textfont describing the last font line. Without an output
// it reports "No plot file open." and writes nothing.
void pstext(double x, double y, std::string_view text);

// A box on the page, in points.
struct InkBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The ink of a text as pstext draws it, in points: its advance along the base line, the box of
// its ink and the box of each piece with ink (a run of characters that one show draws: the text
// between its font changes, superscripts and subscripts); ink is false when nothing of it is
// visible (a blank text). Two texts stand as close as their nearest pieces.
struct TextInk {
    double advance = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool ink = false;
    std::vector<InkBox> pieces;
};

// The ink of the text in the style of plotstyle, from its start point on the base line, not
// aligned and not turned.
TextInk measuretext(std::string_view text);

// The box, in points from the page centre, of the ink that pstext(x, y, text) would draw with
// the alignment and rotation of plotstyle.
TextInk placedtext(double x, double y, std::string_view text);

// The PostScript name of a font family with bold and italic ("Times-BoldItalic").
std::string_view psfontname(std::string_view family, bool bold, bool italic);
