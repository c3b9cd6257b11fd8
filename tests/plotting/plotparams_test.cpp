/*
 * Tests the plot parameter setters against the PostScript lines they write and the style fields
 * they keep. Each test opens the fixture's output, sets values, and compares what was written
 * since the mark and the messages on the screen record. Tables of cases cover accepted and refused
 * strings for colour, dash and fill. The other tests cover alignment, autoscale, fonts, reals,
 * logicals, unknown names and setting with no output open. The fixture's TearDown also runs every
 * written .ps file through Ghostscript, so these pages must draw within their box.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/messages.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"
#include "pstest.h"

namespace {

using PlotParams = PlotTest;

// The exact error text for a refused string value, quoted. Refused numbers are reported without
// quotes, as FillLines and RealsAndLogicals expect.
std::string illegal(const std::string& value, const std::string& name) {
    return "*** ERROR: Illegal value \"" + value + "\" for plot parameter \"" + name + "\".\n";
}

// One setting and the PostScript line expected after the mark, without its newline.
struct LineCase {
    const char* name;
    const char* value;
    const char* line;  // what is written; nullptr: the value is refused
};

// Named colours give fixed triples. A numeric list needs three numbers between 0 and 1, separated
// by commas or blanks, and is written with three decimals, so 0.1234 gives 0.123. Numbers after
// the third are dropped: "1,0,0,0.5" is written as red. Some shortened names pass ("bla",
// "lightb") while others are refused ("gre", "b"). Case must match. Fewer than three numbers,
// values outside 0..1, words, inf and "1.." are all refused.
constexpr LineCase colorcases[] = {
    {"color", "darkyellow", "0.0 0.6 0.6 setrgbcolor"},
    {"color", "bla", "0 0 0 setrgbcolor"},
    {"color", "grey", "0.7 0.7 0.7 setrgbcolor"},
    {"color", "lightb", "0.3 0.7 1.0 setrgbcolor"},
    {"color", "1,0,0,0.5", " 1.000 0.000 0.000 setrgbcolor"},
    {"color", "0.25,0.5,1", " 0.250 0.500 1.000 setrgbcolor"},
    {"color", "0.25 .5  1.", " 0.250 0.500 1.000 setrgbcolor"},
    {"color", "-0, +1, 0.1234", " 0.000 1.000 0.123 setrgbcolor"},
    {"color", "1e-1,0,0", " 0.100 0.000 0.000 setrgbcolor"},
    {"color", "gre", nullptr},
    {"color", "b", nullptr},
    {"color", "Black", nullptr},
    {"color", "1,0", nullptr},
    {"color", "1.5,0,0", nullptr},
    {"color", "0,-0.1,0", nullptr},
    {"color", "0,x,0", nullptr},
    {"color", "0,0,inf", nullptr},
    {"color", "0,0,1..", nullptr},
};

// Numbers are written with one decimal, and a whole number loses its ".0", so 2.26 gives 2.3 and 1
// gives 1. Values are capped: 123456 gives 99999. Blanks inside a field are dropped, so " 1 0 ,2"
// gives 10 and 2. A field of blanks alone counts as 0, while an empty field, or a comma at either
// end, is refused. A value of blanks only means solid.
constexpr LineCase dashcases[] = {
    {"dash", "dashed", "[ 5 4 ] 0 setdash"},
    {"dash", "dotted", "[ 1 ] 0 setdash"},
    {"dash", "dot-dashed", "[ 5 2 1 2 ] 0 setdash"},
    {"dash", "solid", "[ ] 0 setdash"},
    {"dash", "   ", "[ ] 0 setdash"},
    {"dash", "2.26,1", "[ 2.3 1 ] 0 setdash"},
    {"dash", "5, ,4", "[ 5 0 4 ] 0 setdash"},
    {"dash", " 1 0 ,2", "[ 10 2 ] 0 setdash"},
    {"dash", "123456", "[ 99999 ] 0 setdash"},
    {"dash", "3.14159265358979", "[ 3.1 ] 0 setdash"},
    {"dash", "12345.678,0.5", "[ 12345.7 0.5 ] 0 setdash"},
    {"dash", "5,,4", nullptr},
    {"dash", ",5", nullptr},
    {"dash", "5,", nullptr},
    {"dash", "5,x", nullptr},
    {"dash", "Dashed", nullptr},
    // Patterns PostScript refuses: a number below 0, or every number 0.
    {"dash", "-5,4", nullptr},
    {"dash", "0", nullptr},
    {"dash", "0,0.04", nullptr},
};

// Modes 1 to 8 fill with paint, which lightens the current colour by the given amount. Mode 0
// defines no fill. Modes 9 and up paint with 1 first and then draw hatch lines, whose arguments
// are line width, spacing and angle as the prolog's hatch takes them. Mode 13 crosses two hatches
// at 45 and -45 degrees.
constexpr LineCase fillcases[] = {
    {"fill", "0", "/fillmode { } def"},
    {"fill", "1", "/fillmode { 0.00 paint } def"},
    {"fill", "2", "/fillmode { 0.10 paint } def"},
    {"fill", "3", "/fillmode { 0.30 paint } def"},
    {"fill", "7", "/fillmode { 0.97 paint } def"},
    {"fill", "8", "/fillmode { 1.00 paint } def"},
    {"fill", "9", "/fillmode { 1 paint 2.2 5.2 45 hatch } def"},
    {"fill", "12", "/fillmode { 1 paint 1.7 4 0 hatch } def"},
    {"fill", "13", "/fillmode { 1 paint 0.5 5.5 45 hatch 0.5 5.5 -45 hatch } def"},
    {"fill", "15", "/fillmode { 1 paint 0.5 5.5 -45 hatch } def"},
};

TEST_F(PlotParams, ColourLines) {
    openplot();
    for (const auto& c : colorcases) {
        // The colour is taken before each case, so a refused value is compared with the colour of
        // the last accepted case.
        std::string before = plotstyle.color;
        setstrpar(c.name, c.value);
        if (c.line) {
            EXPECT_EQ(sincemark(), std::string(c.line) + "\n") << c.value;
            EXPECT_EQ(messages(), "") << c.value;
            // The stored colour is the very text that precedes setrgbcolor in the written line.
            EXPECT_EQ(plotstyle.color + " setrgbcolor", c.line);
        } else {
            EXPECT_EQ(sincemark(), "") << c.value;
            EXPECT_EQ(messages(), illegal(c.value, "color"));
            EXPECT_EQ(plotstyle.color, before);
        }
    }
}

TEST_F(PlotParams, DashLines) {
    openplot();
    for (const auto& c : dashcases) {
        std::string before = plotstyle.dash;
        setstrpar(c.name, c.value);
        if (c.line) {
            EXPECT_EQ(sincemark(), std::string(c.line) + "\n") << c.value;
            EXPECT_EQ(messages(), "") << c.value;
        } else {
            EXPECT_EQ(sincemark(), "") << c.value;
            EXPECT_EQ(messages(), illegal(c.value, "dash"));
            EXPECT_EQ(plotstyle.dash, before) << c.value;  // kept only when it parsed
        }
    }
}

// Twenty numbers from 10001.25 to 10020.25 are written with one decimal each, so the first appears
// as 10001.2. A twenty-first number makes the whole list refused, and the stored twenty stay. A
// named pattern is stored as its numbers: "dashed" becomes "5,4".
TEST_F(PlotParams, DashListsAreKeptAndWrittenWhole) {
    openplot();
    std::string twenty, expected = "[";
    for (int i = 1; i <= 20; ++i) {
        std::string number = std::to_string(10000 + i);
        if (i > 1) twenty += ',';
        twenty.append(number).append(".25");
        expected.append(" ").append(number).append(".2");
    }
    setstrpar("dash", twenty);
    EXPECT_EQ(sincemark(), expected + " ] 0 setdash\n");
    EXPECT_EQ(plotstyle.dash, twenty);
    setstrpar("dash", twenty + ",1");
    EXPECT_EQ(messages(), illegal(twenty + ",1", "dash"));
    EXPECT_EQ(plotstyle.dash, twenty);
    setstrpar("dash", "dashed");
    EXPECT_EQ(plotstyle.dash, "5,4");
}

TEST_F(PlotParams, FillLines) {
    openplot();
    for (const auto& c : fillcases) {
        setfill(c.name, std::stoi(c.value));
        EXPECT_EQ(sincemark(), std::string(c.line) + "\n") << c.value;
        EXPECT_EQ(plotstyle.fillmode, std::stoi(c.value));
    }
    // 16 and -1 are just outside 0..15. Both are refused, nothing is written, and the mode stays
    // 15 from the last table case.
    for (int bad : {16, -1}) {
        setfill("fill", bad);
        EXPECT_EQ(messages(), "*** ERROR: Illegal value " + std::to_string(bad) +
                                  " for plot parameter \"fill\".\n");
    }
    EXPECT_EQ(plotstyle.fillmode, 15);
    EXPECT_EQ(sincemark(), "");
}

// Every setting drawn on one page: Ghostscript runs each colour, dash, width and fill.
TEST_F(PlotParams, EverySettingDrawsOnAPage) {
    openplot();
    int k = 0;
    // k counts only accepted colours, so each one is paired with the dash case of the same index.
    // The first nine dash cases are all accepted. Line k stands at x = -240 + 20k with width 0.5k:
    // the ninth is at x = -80, 4 points wide.
    for (const auto& c : colorcases) {
        if (!c.line) continue;
        setstrpar(c.name, c.value);
        setstrpar("dash", dashcases[k].value);
        setrealpar("linewidth", 0.5 * k);
        psputline(std::to_string(-240 + 20 * k++) + " -200 moveto 0 400 rlineto stroke");
    }
    // Each mode gets a box 20 points wide from y 210 to 240, 30 points to the right of the last.
    // Even modes draw with border on through borderarea, odd modes without it through area.
    for (int mode = 0; mode <= 15; ++mode) {
        setfill("fill", mode);
        setlogpar("border", mode % 2 == 0);
        std::string x = std::to_string(-240 + 30 * mode);
        psputline(x + " 210 " + x + " 20 add 240 rect " + (mode % 2 ? "area" : "borderarea"));
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(PlotParams, Alignment) {
    openplot();
    struct Case {
        const char* value;
        int halign, valign;
        bool ok;
    };
    // The words are applied in order until one is refused, and earlier words keep their effect. So
    // "right,up" sets halign 2 and then fails. "center, top" sets 1 and fails on " top" because of
    // its leading blank. "left,right" ends at 2, and "middle" changes only valign.
    const Case cases[] = {
        {"c", 1, 0, true},         {"center,top", 1, 2, true},
        {"top,right", 2, 2, true}, {"left,right", 2, 2, true},
        {"middle", 2, 1, true},    {"l,b", 0, 0, true},
        {",top", 0, 0, false},     {"right,up", 2, 0, false},
        {"Left", 2, 0, false},     {"center, top", 1, 0, false},
    };
    for (const auto& c : cases) {
        setstrpar("align", c.value);
        EXPECT_EQ(plotstyle.halign, c.halign) << c.value;
        EXPECT_EQ(plotstyle.valign, c.valign) << c.value;
        EXPECT_EQ(messages(), c.ok ? "" : illegal(c.value, "align")) << c.value;
    }
    EXPECT_EQ(sincemark(), "");
}

TEST_F(PlotParams, AutoscaleAndFont) {
    openplot();
    struct Case {
        const char* value;
        bool x, y, ok;
    };
    // A refused value leaves autoscale off on both axes: "yes" follows "on" yet gives false,
    // false. The axes may be named in either order.
    const Case cases[] = {
        {"off", false, false, true}, {"y,x", true, true, true},  {"x", true, false, true},
        {"y", false, true, true},    {"on", true, true, true},   {"yes", false, false, false},
        {"x,y", true, true, true},   {"X", false, false, false},
    };
    for (const auto& c : cases) {
        setstrpar("autoscale", c.value);
        EXPECT_EQ(plotstyle.autoscalex, c.x) << c.value;
        EXPECT_EQ(plotstyle.autoscaley, c.y) << c.value;
        EXPECT_EQ(messages(), c.ok ? "" : illegal(c.value, "autoscale")) << c.value;
    }
    for (const char* font : {"Times", "Courier", "Symbol", "Helvetica"}) {
        setstrpar("font", font);
        EXPECT_EQ(plotstyle.font, font);
    }
    // Font names must match exactly, with case. A refused name keeps the font last accepted,
    // Helvetica.
    for (const char* font : {"times", "Helv", "Palatino"}) {
        setstrpar("font", font);
        EXPECT_EQ(messages(), illegal(font, "font"));
    }
    EXPECT_EQ(plotstyle.font, "Helvetica");
    EXPECT_EQ(sincemark(), "");
}

TEST_F(PlotParams, RealsAndLogicals) {
    openplot();
    setrealpar("linewidth", 0);
    setrealpar("linewidth", 0.04);
    setrealpar("linewidth  ", 2.25);
    // Widths are written with one decimal and no trailing ".0", so 0.04 gives 0 and 2.25 gives
    // 2.2. Trailing blanks in the name are accepted.
    EXPECT_EQ(sincemark(), "0 setlinewidth\n0 setlinewidth\n2.2 setlinewidth\n");
    EXPECT_EQ(plotstyle.linewidth, 2.25);  // every digit kept
    setrealpar("marksize", 6);
    setrealpar("textsize", 9.5);
    // The mark size is kept as its half: 6 gives 3.
    EXPECT_EQ(plotstyle.halfmark, 3);
    EXPECT_EQ(plotstyle.textsize, 9.5);
    // Lower-case names set the view edges and upper-case names set the plot edges. Each is set to
    // 7 plus its index, and no line is written.
    const char* names[] = {"x0", "x1", "y0", "y1", "X0", "X1", "Y0", "Y1"};
    double PlotCoords::*fields[] = {&PlotCoords::viewx0, &PlotCoords::viewx1, &PlotCoords::viewy0,
                                    &PlotCoords::viewy1, &PlotCoords::plotx0, &PlotCoords::plotx1,
                                    &PlotCoords::ploty0, &PlotCoords::ploty1};
    for (int i = 0; i < 8; ++i) {
        setrealpar(names[i], 7 + i);
        EXPECT_EQ(plotcoords.*fields[i], 7 + i) << names[i];
    }
    setrealpar("X1", 7);  // equal edges are accepted here
    EXPECT_EQ(plotcoords.plotx1, 7);
    for (const char* name : {"bold", "italic", "rotate", "border"}) setlogpar(name, true);
    EXPECT_TRUE(plotstyle.bold && plotstyle.italic && plotstyle.rotate && plotstyle.border);
    setlogpar("border", false);
    EXPECT_FALSE(plotstyle.border);
    EXPECT_EQ(sincemark(), "");
    EXPECT_EQ(messages(), "");

    // Negative sizes and NaN are refused. The value is shown with at least one decimal, and each
    // field keeps its earlier value.
    setrealpar("linewidth", -1);
    setrealpar("textsize", -0.5);
    setrealpar("marksize", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(messages(),
              "*** ERROR: Illegal value -1.0 for plot parameter \"linewidth\".\n"
              "*** ERROR: Illegal value -0.5 for plot parameter \"textsize\".\n"
              "*** ERROR: Illegal value NaN for plot parameter \"marksize\".\n");
    EXPECT_EQ(plotstyle.linewidth, 2.25);
    EXPECT_EQ(plotstyle.textsize, 9.5);
    EXPECT_EQ(plotstyle.halfmark, 3);
    EXPECT_EQ(sincemark(), "");
}

// Each setter knows only its own names, exactly spelled. A name with changed case, a near spelling
// or the wrong kind is reported as an unknown parameter, in a format without a value.
TEST_F(PlotParams, UnknownNames) {
    openplot();
    setstrpar("colour", "red");
    setrealpar("Linewidth", 1);
    setrealpar("x2", 1);
    setlogpar("shadow", true);
    setfill("fillmode", 1);
    EXPECT_EQ(messages(),
              "*** ERROR: Illegal plot parameter \"colour\".\n"
              "*** ERROR: Illegal plot parameter \"Linewidth\".\n"
              "*** ERROR: Illegal plot parameter \"x2\".\n"
              "*** ERROR: Illegal plot parameter \"shadow\".\n"
              "*** ERROR: Illegal plot parameter \"fillmode\".\n");
}

// No output is opened here, so every setter, including X0, which writes nothing, reports the
// missing file once and sets the error flag. None of them changes the style or the coordinates.
TEST_F(PlotParams, NothingChangesWithoutOutput) {
    PlotStyle before = plotstyle;
    double x0 = plotcoords.plotx0;
    setstrpar("color", "red");
    setstrpar("dash", "dashed");
    setrealpar("linewidth", 2);
    setrealpar("X0", 2);
    setlogpar("bold", true);
    setfill("fill", 3);
    std::string nofile = "*** ERROR: No plot file open.\n";
    EXPECT_EQ(messages(), nofile + nofile + nofile + nofile + nofile + nofile);
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(plotstyle.color, before.color);
    EXPECT_EQ(plotstyle.dash, before.dash);
    EXPECT_EQ(plotstyle.linewidth, before.linewidth);
    EXPECT_EQ(plotstyle.bold, before.bold);
    EXPECT_EQ(plotstyle.fillmode, before.fillmode);
    EXPECT_EQ(plotcoords.plotx0, x0);
}

}  // namespace
