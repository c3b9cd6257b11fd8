#pragma once
// The plot writer's records: the output file, the drawing settings, the panel grid, the font
// last selected, the list data and the plot file being read. The viewport and user coordinates and
// the last fit are declared lower, in language/plotrecords.h, because the built-in functions read
// them (as the const plotcoords and fitresult); the plot writer alone writes them, as coordrecord
// and fitrecord. resetplotting() puts all of them back to their start. Only the plot writer's
// files include this header (and the tests and benchmarks, to set up a case); cmake/checklayers.sh
// refuses it anywhere else.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "foundation/arrays.h"
#include "language/plotrecords.h"

constexpr int maxfonts = 20;  // PostScript font names the trailer can list

// The settings held in the PostScript interpreter's graphics state, as the setters wrote them.
struct PsInk {
    std::string color = "0 0 0";  // components of the last colour line, as written
    double linewidth = 1;
    std::string dash;  // the dash list, blank for solid
    int fillmode = 0;
};

// The clipping rectangle of none: xmin above xmax.
constexpr std::array<double, 4> nocliprect{0, 0, -1, 0};

// The encapsulated PostScript output on psunit.
struct PlotOut {
    bool noplotfile = true;  // no output open: every writing routine refuses
    int pagecount = 0;       // pages begun in the current output
    bool portrait = true;
    double pagewidth = 595;  // points; a4 595 x 842, letter 612 x 792
    double pageheight = 842;
    std::vector<std::string> fonts;  // every font the document used, in the order of first use
    bool fontstale = true;  // the next text must write its font line: none written on this page
                            // yet, or the graphics state that held it was restored
    long fontlines = 0;     // font lines written so far in the run
    bool clip = false;      // a clipping gsave waits for its grestore
    std::array<double, 4> cliprect = nocliprect;  // xmin ymin xmax ymax in points
    PsInk clipink;           // the settings in force where the clipping gsave was written
    long clipfontlines = 0;  // fontlines at that gsave
};
inline PlotOut plotout;

// The current drawing settings; the page setup gives them their defaults.
struct PlotStyle {
    double linewidth = 1;            // points
    double textsize = 12;            // points
    double halfmark = 3;             // half the mark size, points
    std::string font = "Helvetica";  // Times, Helvetica, Courier or Symbol
    bool bold = false;
    bool italic = false;
    bool rotate = false;  // text turned by 90 degrees; kept across page setups
    int halign = 0;       // 0 left, 1 center, 2 right
    int valign = 0;       // 0 bottom, 1 middle, 2 top
    std::string dash;     // the dash list in force, whole; blank for solid
    int fillmode = 0;     // 0 none, 1..8 tints, 9..15 hatches
    bool border = true;   // outlines of filled shapes are stroked
    bool autoscalex = true;
    bool autoscaley = true;
    std::string color = "0 0 0";  // components of the colour in force, as its line writes them

    bool operator==(const PlotStyle&) const = default;
};
inline PlotStyle plotstyle;

// The panel grid of the page.
struct PlotLayout {
    int panel = -1;  // -1 no layout, 0 none selected yet, else the current panel from 1
    int rows = 1;
    int columns = 1;
    double areax0 = 0;  // left edge of the layout area, points from the page centre
    double areay1 = 0;  // top edge
    double cellwidth = 0;
    double cellheight = 0;
    double xgap = 0;  // points left free at the left of each cell
    double ygap = 0;  // points left free at the bottom of each cell
};
inline PlotLayout plotlayout;

// A box on the page in points from the page centre, and the panel of the layout it belongs to (0
// without a layout); for a piece of a frame's text also the text size it was drawn in and which
// of the frame's texts it is (its x numbers, y numbers, x title or y title: 0 to 3).
struct PanelInk {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int panel = 0;
    double textsize = 0;
    int text = 0;
};

// What the frames drew on the current page, which the texts of a later frame are checked against:
// the pieces of their texts' ink and their boxes with the width of their lines. A new page
// empties it.
struct FramePage {
    std::vector<PanelInk> texts;
    std::vector<PanelInk> boxes;
};
inline FramePage framepage;

// The font of the last font line written by the text writer.
struct TextFont {
    std::string family = "Helvetica";
    double size = 0;
    bool bold = false;
    bool italic = false;
};
inline TextFont textfont;

// The list data: the last block of data rows read by the plot-file reader.
struct ListData {
    bool mode = false;     // list mode: drawing commands evaluate their words over the rows
    int ycols = 0;         // y columns of the last block (its columns less one, at least 1)
    int rows = 0;          // rows of the last block
    Array2<double> table;  // rows x columns, column-major: column 1 x, column k+1 yk; a block of
                           // one column is stored as x = row number and y1 = the value
};
inline ListData listdata;

// The unit of the plot file open for reading: grfunit, or 0 when none is.
inline int grfinput = 0;

// Column col of the list data (from 0: x, then y1, y2, ...): its listdata.rows values. The
// column must be one the table holds.
std::span<const double> listcolumn(int col);

// The y columns of the list data that the list variables and the list forms without words see:
// listdata.ycols, at most the table's columns less x; 0 before the first block.
int listycols();

// Puts every record above and the viewport and last fit (resetplotrecords) back to their start,
// closes the output file without completing it and the plot file being read. Tests call only this.
void resetplotting();
