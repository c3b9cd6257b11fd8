#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "plotting/clip.h"
#include "plotting/frames.h"
#include "plotting/layout.h"
#include "plotting/pages.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/pswriter.h"
#include "pstest.h"

namespace {

using Frames = PlotTest;

struct LabelCase {
    const char* text;
    double position;
    const char* label;
};
const LabelCase labelcases[] = {
    {"@n", 2.5, "2.5"},
    {"@n", 1000, "1000"},
    {"@n", 0.0004, "0.0004"},
    {"@n", -3, "-3"},
    {"@n", 1e15, "********************"},
    {"@n", -1e13, "********************"},
    {"@e", 1500, "1.5 x 10@^3@N"},
    {"@e", 100000, "10@^5@N"},
    {"@e", 0, "0"},
    {"@e", 1e-4, "10@^-4@N"},
    {"@e", -2.5e-300, "-2.5 x 10@^-300@N"},
    {"x = @n m", 2.5, "x = 2.5 m"},
    // One code: the one that starts last of the three first ones; "@N" is no code.
    {"@n and @e", 20, "@n and 2 x 10@^1@N"},
    {"@N@E 7", 1, "@N@E 7"},
    {"plain words", 1, "plain words"},
    // Formats: fixed or exponent form in a field, the field's leading blanks dropped.
    {"@(F8.3)", 3.14159, "3.142"},
    {"@(f5.1) V", -2.25, "-2.2 V"},
    {"@(F4)", 3.7, "4"},
    {"@( F 6 . 2 )", 1, "1.00"},
    {"@(E10.2)", 1500, "1.50E+03"},
    {"@(e12.3)", -1.5e-200, "-1.500E-200"},
    {"@(F5.1)", 12345.6, "*****"},
    {"@(F32.2)", 1e300, "********************************"},
    {"t=@(F8.3)s", 0.5, "t=0.500s"},
    // Only the first 32 characters count, before and after the number.
    {"0123456789012345678901234567@n", 1, "01234567890123456789012345671"},
    {"abcdefghijklmnopqrstuvwxyz @n tail", 123456, "abcdefghijklmnopqrstuvwxyz 12345"},
};

TEST_F(Frames, LabelTexts) {
    for (const auto& c : labelcases) {
        std::string label;
        EXPECT_TRUE(labeltext(c.text, c.position, label)) << c.text;
        EXPECT_EQ(label, c.label) << c.text << " at " << c.position;
    }
}

// A format is parsed as this notation and nothing else: never handed to a formatter as it is.
TEST_F(Frames, RefusedFormats) {
    openplot();
    const char* refused[] = {"@()",      "@(F8.3",   "@(I5)",   "@(%s)",   "@(%n%n%n)",
                             "@(F0.1)",  "@(F40.2)", "@(F8.8)", "@(F8.)",  "@(F-1.2)",
                             "@(F8.3X)", "@(A10)",   "@(F)",    "@(.2F8)", "@(F8.3,E8.1)"};
    setstrpar("align", "right,top");
    setlogpar("rotate", true);
    for (const char* text : refused) {
        std::string label;
        EXPECT_FALSE(labeltext(text, 1, label)) << text;
        pslabel(labelbottom, 1, std::string("ab ") + text + "  ");
        EXPECT_EQ(messages(), std::string("*** ERROR: Illegal label format \"") + text + "\".\n");
    }
    EXPECT_EQ(sincemark(), "");
    EXPECT_EQ(plotstyle.halign, 2);
    EXPECT_EQ(plotstyle.valign, 2);
    EXPECT_TRUE(plotstyle.rotate);
}

TEST_F(Frames, LabelOnEachEdge) {
    openplot();
    setstrpar("align", "right,top");
    setlogpar("rotate", true);
    pslabel(labelbottom, 100, "@n");
    EXPECT_EQ(sincemark(),
              "100 -256.8 newpath moveto\n100 -250.8 lineto\nstroke\n\n100 -270 moveto\n"
              "/text {\n/Helvetica 12 font\n(100) process\n} def\n"
              "/process { stringwidth pop add } def\ngsave 0 text grestore -0.5 mul 0 rmoveto\n"
              "/process { show } def text\n");
    pslabel(labeltop, -50, "top");
    EXPECT_EQ(sincemark(),
              "-50 250.8 newpath moveto\n-50 256.8 lineto\nstroke\n\n-50 261.6 moveto\n"
              "/text {\n(top) process\n} def\n/process { stringwidth pop add } def\n"
              "gsave 0 text grestore -0.5 mul 0 rmoveto\n/process { show } def text\n");
    pslabel(labelleft, 20, "L");
    EXPECT_EQ(sincemark(),
              "-256.8 20 newpath moveto\n-250.8 20 lineto\nstroke\n\n-261.6 15.8 moveto\n"
              "/text {\n(L) process\n} def\n/process { stringwidth pop add } def\n"
              "gsave 0 text grestore -1 mul 0 rmoveto\n/process { show } def text\n");
    pslabel(labelright, 20, "R");
    EXPECT_EQ(sincemark(),
              "250.8 20 newpath moveto\n256.8 20 lineto\nstroke\n\n261.6 15.8 moveto\n"
              "(R) show\n");
    // A blank label: a shorter tick and no text; an unknown axis: nothing at all.
    pslabel(labelbottom, 0, "   ");
    EXPECT_EQ(sincemark(), "0 -254.4 newpath moveto\n0 -250.8 lineto\nstroke\n");
    pslabel(0, 0, "x");
    pslabel(3, 0, "x");
    EXPECT_EQ(sincemark(), "");
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(plotstyle.halign, 2);
    EXPECT_EQ(plotstyle.valign, 2);
    EXPECT_TRUE(plotstyle.rotate);
}

// Ticks and numbers of the x axis over typical and awkward ranges: every second tick numbered,
// fixed-point from 0.001 below 10000, otherwise in exponent form.
struct RangeCase {
    double lo, hi;
    int ticks;
    std::vector<std::string> labels;
};
const RangeCase rangecases[] = {
    {-250, 250, 11, {"-200", "-100", "0", "100", "200"}},
    {0, 10, 11, {"0", "2", "4", "6", "8", "10"}},
    {0, 3, 16, {"0", "0.4", "0.8", "1.2", "1.6", "2", "2.4", "2.8"}},
    {1, 1.5, 11, {"1", "1.1", "1.2", "1.3", "1.4", "1.5"}},
    {0, 0.0005, 11, {"0", "10^-4", "2 x 10^-4", "3 x 10^-4", "4 x 10^-4", "5 x 10^-4"}},
    {0, 20000, 11, {"0", "4 x 10^3", "8 x 10^3", "1.2 x 10^4", "1.6 x 10^4", "2 x 10^4"}},
    {0, 9999, 10, {"0", "2000", "4000", "6000", "8000"}},
    {-7e-12,
     -3e-12,
     9,
     {"-7 x 10^-12", "-6 x 10^-12", "-5 x 10^-12", "-4 x 10^-12", "-3 x 10^-12"}},
    {1e300, 5e300, 9, {"10^300", "2 x 10^300", "3 x 10^300", "4 x 10^300", "5 x 10^300"}},
    // Reversed: the ticks over the ordered ends, on the mirrored axis.
    {10, 0, 11, {"0", "2", "4", "6", "8", "10"}},
    // No ticks: a single value.
    {3, 3, 0, {}},
    // Tick indices beyond 32 bits, numbers with the decimals that tell them apart.
    {1,
     1 + 1e-10,
     11,
     {"1", "1.00000000002", "1.00000000004", "1.00000000006", "1.00000000008", "1.0000000001"}},
};

TEST_F(Frames, TicksOverTypicalAndAwkwardRanges) {
    openplot();
    for (const auto& c : rangecases) {
        if (&c != rangecases) psnewpage(true);  // a page each, so that no numbers meet
        setrealpar("X0", c.lo);
        setrealpar("X1", c.hi);
        mark();
        psframe(" ", " ", true, false, true, false, 0, 0, false, false);
        std::string out = sincemark();
        std::string what = std::to_string(c.lo) + ".." + std::to_string(c.hi);
        EXPECT_EQ(countof(out, "newpath moveto"), c.ticks) << what;
        EXPECT_EQ(alignedtexts(out), c.labels) << what;
        // The box lies along the viewport whatever the range.
        EXPECT_NE(out.find("-250.5 -250.5 250.5 250.5 rect borderarea\n"), std::string::npos)
            << what << "\n"
            << out;
        EXPECT_NE(out.find("gsave -250 -250 250 250 rect gsave area grestore clip\n"),
                  std::string::npos)
            << what;
    }
    EXPECT_EQ(plotcoords.plotx0, 1);  // the range of the last case stays
    EXPECT_EQ(messages(), "");
}

// A range whose width, or whose points per unit on the panel's viewport, are no finite numbers
// is refused before the panel is selected: nothing is drawn and the layout stays where it was.
TEST_F(Frames, RangesThatCannotBeDrawnAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x0, x1, y0, y1;
        const char* message;
    };
    const Case cases[] = {
        {0, 1e-310, 0, 1,
         "*** ERROR: Illegal range 0.0 to 1.0E-310 for plot parameters \"X0\" and \"X1\".\n"},
        {-1e308, 1e308, 0, 1,
         "*** ERROR: Illegal range -1.0E+308 to 1.0E+308 for plot parameters \"X0\" and "
         "\"X1\".\n"},
        {nan, 1, 0, 1,
         "*** ERROR: Illegal range NaN to 1.0 for plot parameters \"X0\" and \"X1\".\n"},
        {0, 1, 0, inf,
         "*** ERROR: Illegal range 0.0 to Infinity for plot parameters \"Y0\" and \"Y1\".\n"},
        // 500 points over 1E-306 are too many for a real; the 133 points of a panel are not.
        {0, 1e-306, 0, 1,
         "*** ERROR: Illegal range 0.0 to 1.0E-306 for plot parameters \"X0\" and \"X1\".\n"},
    };
    openplot();
    for (const auto& c : cases) {
        setrealpar("X0", c.x0), setrealpar("X1", c.x1);
        setrealpar("Y0", c.y0), setrealpar("Y1", c.y1);
        mark();
        psframe("x", "y", true, true, true, true, 0, 0, true, true);
        EXPECT_EQ(messages(), c.message) << c.x0 << ".." << c.x1;
        EXPECT_EQ(sincemark(), "") << c.x0 << ".." << c.x1;
    }
    pslayout(0, 1, 3, -250, 250, -325, 325, 0.2, 0.2, 1);
    psframe(" ", " ", true, true, true, true, 0, 3, false, false);
    EXPECT_EQ(messages(), "");
    setrealpar("X1", 1e-310);
    mark();
    psframe(" ", " ", true, true, true, true, 0, 0, false, false);
    EXPECT_NE(messages(), "");
    EXPECT_EQ(sincemark(), "");
    EXPECT_EQ(plotlayout.panel, 3);
    EXPECT_EQ(plotout.pagecount, 1);
}

// The y text stands left of the widest number, or ygap points from the frame.
TEST_F(Frames, AxisTexts) {
    openplot();
    setrealpar("x0", -200);  // room for the y text on the page
    setrealpar("X0", -200);
    psframe("time", "y", false, true, false, true, 0, 0, false, false);
    std::string out = sincemark();
    // Centred below the frame, aligned at its top: 3 half marks and 1.2 text sizes lower.
    EXPECT_NE(out.find("\n25 -282.3 moveto\n/text {\n(time) process\n"), std::string::npos) << out;
    // Widest number "-200": 4 digits of 0.72 text sizes, 3.5 half marks and half the line.
    EXPECT_NE(out.find("\n-245.6 0 moveto 90 rotate\n/text {\n(y) process\n"), std::string::npos)
        << out;
    psnewpage(true);  // a page each, so that the texts do not meet
    mark();
    psframe(" ", "y", false, true, false, false, 20, 0, false, false);  // 20 points: no numbers
    EXPECT_NE(sincemark().find("\n-220 0 moveto 90 rotate\n"), std::string::npos);
    // Numbers in exponent form are measured without their raising commands.
    setrealpar("Y0", 0);
    setrealpar("Y1", 20000);
    psnewpage(true);
    mark();
    psframe(" ", "y", false, true, false, true, 0, 0, false, false);
    // "1.2 x 10@^4@N": 13 characters, 6 counted.
    EXPECT_NE(sincemark().find("\n-262.8 0 moveto 90 rotate\n"), std::string::npos);
    EXPECT_FALSE(plotstyle.rotate);
}

TEST_F(Frames, GridAndZeroLines) {
    openplot();
    setrealpar("X0", -5);
    setrealpar("X1", 25);
    setrealpar("Y0", 1);
    setrealpar("Y1", 9);
    setstrpar("dash", "1,2,3,4,5,6,7,8,9,10,11,12,13,14");  // longer than 32 characters
    setrealpar("linewidth", 2);
    mark();
    // Zero alone: the line x = 0 only (0 is no tick of the y axis).
    psframe(" ", " ", false, false, false, false, 0, 0, false, true);
    std::string out = sincemark();
    EXPECT_NE(out.find("0.5 setlinewidth\n[ 1 8 ] 0 setdash\n"
                       "-166.7 -250 newpath moveto\n-166.7 250 lineto\nstroke\n"
                       "2 setlinewidth\n[ 1 2 3 4 5 6 7 8 9 10 11 12 13 14 ] 0 setdash\n"),
              std::string::npos)
        << out;
    // The grid without ticks: the lines of the numbered ticks of both axes.
    psframe(" ", " ", false, false, false, false, 0, 0, true, false);
    out = sincemark();
    EXPECT_EQ(countof(out, "newpath moveto"), 8 + 4);  // x -4, 0, .. 24; y 2, 4, 6, 8
    EXPECT_EQ(plotstyle.dash, "1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    EXPECT_EQ(plotstyle.linewidth, 2);
}

// The frame changes settings for its own drawing only, ends earlier clipping first and clips to
// the plot area last.
TEST_F(Frames, SettingsComeBackAndClippingFollows) {
    openplot();
    setfill("fill", 3);
    setlogpar("border", false);
    setstrpar("align", "right,middle");
    setlogpar("rotate", true);
    psclip(clipnew, 0, 0, 10, 10);
    mark();
    psframe("x", " ", false, false, false, false, 0, 0, false, false);
    std::string out = sincemark();
    EXPECT_TRUE(out.starts_with("grestore\n")) << out;
    EXPECT_TRUE(
        out.ends_with("/fillmode { } def\n-250.5 -250.5 250.5 250.5 rect borderarea\n"
                      "gsave -250 -250 250 250 rect gsave area grestore clip\n"
                      "/fillmode { 0.30 paint } def\n"))
        << out;
    EXPECT_TRUE(plotout.clip);
    EXPECT_EQ(plotstyle.fillmode, 3);
    EXPECT_FALSE(plotstyle.border);
    EXPECT_EQ(plotstyle.halign, 2);
    EXPECT_EQ(plotstyle.valign, 1);
    EXPECT_TRUE(plotstyle.rotate);
    EXPECT_EQ(messages(), "");
}

TEST_F(Frames, PanelsOfALayout) {
    openplot();
    // Without a layout the viewport stays, whatever the panel.
    setrealpar("x0", -100);
    psframe(" ", " ", false, false, false, false, 0, 5, false, false);
    EXPECT_EQ(plotcoords.viewx0, -100);
    pslayout(0, 2, 3, -250, 250, -325, 325, 0.2, 0.2, 0);
    psframe(" ", " ", false, false, false, false, 0, 0, false, false);
    EXPECT_EQ(plotlayout.panel, 1);
    EXPECT_DOUBLE_EQ(plotcoords.viewx0, -250 + 0.2 * 500 / 3);
    psframe(" ", " ", false, false, false, false, 0, 12, false, false);
    EXPECT_EQ(plotlayout.panel, 6);
    EXPECT_EQ(plotout.pagecount, 2);
    // The page's clipping ended with it; the frame's own clipping is on.
    EXPECT_TRUE(plotout.clip);
    psframe(" ", " ", false, false, false, false, 0, 0, false, false);
    EXPECT_EQ(plotlayout.panel, 1);
    EXPECT_EQ(plotout.pagecount, 3);
}

// Hard ranges on both axes of the panels of layouts of one to three columns, at text sizes from
// 7 to 18, with axis texts that descend and rise: no text meets another of its frame and none
// stands on its frame's line (the ink check of every file), and no tick lies outside its frame.
// Numbers as wide as those of the narrow ranges need the room of one column; beside a panel of
// two or three columns, numbers and titles wider than its gap (a fifth of its cell) reach onto
// the next panel, and the frames whose texts the ink check finds on another panel or off the
// page are those that warn of it.
struct HardRange {
    double lo, hi;
};
const HardRange shortnumbers[] = {
    {0, 3e-12},        {1e-300, 5e-300}, {0, 2e15},       {1e300, 5e300},
    {-7e-12, -3e-12},  {-250, -50},      {-1e6, -2e5},    {-250, 250},
    {-0.0004, 0.0016}, {-3e7, 5e7},      {-1.5e-5, 2e-5}, {1000.0011, 1000.0020},
};
const HardRange longnumbers[] = {
    {100.0000012, 100.0000020},
    {11261.0747, 11261.0803},
    {1e12, 1e12 + 1},
    {1, 1 + 1e-10},
};
struct LayoutCase {
    std::span<const HardRange> ranges;
    int columns;
    std::vector<double> textsizes;
};
const LayoutCase layoutcases[] = {
    {shortnumbers, 1, {7, 10, 14, 18}},
    {shortnumbers, 2, {7, 10}},
    {shortnumbers, 3, {7, 10}},
    {longnumbers, 1, {7}},
};

// The frames (counted from 1 in the file) that the ink check blames for a text on another panel
// or off the page: the frame of the text; of two texts that overlap or come within their gap,
// the later frame, which placed its text beside the other. Any other fault of the report is
// returned in others.
std::set<int> blamedframes(const std::string& report, std::string& others) {
    std::set<int> blamed;
    for (const auto& line : splitlines(report)) {
        std::vector<int> frames;
        for (auto at = line.find(" of frame "); at != std::string::npos;
             at = line.find(" of frame ", at + 1))
            frames.push_back(std::atoi(line.c_str() + at + 10));
        const bool offpage = line.find(" outside the page by ") != std::string::npos;
        if (offpage && frames.size() == 1) {
            blamed.insert(frames[0]);
        } else if (frames.size() == 2 && frames[0] != frames[1]) {
            blamed.insert(line.find(": text \"") != std::string::npos
                              ? frames[0]
                              : std::max(frames[0], frames[1]));
        } else {
            others += line + "\n";
        }
    }
    return blamed;
}

TEST_F(Frames, HardRangesInLayouts) {
    int file = 0;
    for (const auto& l : layoutcases) {
        const std::string name = path("layout" + std::to_string(++file) + ".ps");
        psopen(name, "ps", "portrait", "a4");
        const auto count = l.ranges.size();
        std::set<int> warned;
        int frame = 0;
        for (double textsize : l.textsizes) {
            if (plotlayout.panel > 0) psnewpage(false);
            pslayout(0, 2, l.columns, -250, 250, -325, 325, 0.2, 0.2, 0);
            setrealpar("textsize", textsize);
            for (std::size_t k = 0; k < count; ++k) {
                const HardRange x = l.ranges[k], y = l.ranges[(k + 3) % count];
                setrealpar("X0", x.lo), setrealpar("X1", x.hi);
                setrealpar("Y0", y.lo), setrealpar("Y1", y.hi);
                mark();
                pscomment("frame");  // as the plot command writes it: the ink check knows the
                                     // frame's texts by it and wants their gap
                psframe("V [m@^3@N]", "p@vgas@N [Pa]", true, true, true, true, 0, 0, false, false);
                ++frame;
                const std::string said = messages();
                if (!said.empty()) {
                    warned.insert(frame);
                    EXPECT_TRUE(said.starts_with("*** WARNING: The frame of panel ")) << said;
                    EXPECT_EQ(countof(said, "***"), 1) << said;
                }
                // Every tick lies within the frame, up to the width of its line.
                const PlotCoords& c = plotcoords;
                for (const auto& line : splitlines(sincemark())) {
                    double px = 0, py = 0;
                    if (!line.ends_with(" newpath moveto") ||
                        std::sscanf(line.c_str(), "%lf %lf", &px, &py) != 2)
                        continue;
                    const bool xtick = py < c.viewy0;
                    const double along = xtick ? px : py;
                    const double lo = xtick ? c.viewx0 : c.viewy0, hi = xtick ? c.viewx1 : c.viewy1;
                    EXPECT_GE(along, lo - 1) << x.lo << ".." << x.hi << " " << y.lo << ".." << y.hi;
                    EXPECT_LE(along, hi + 1) << x.lo << ".." << x.hi << " " << y.lo << ".." << y.hi;
                }
            }
        }
        psclose();
        std::string others;
        EXPECT_EQ(blamedframes(inkcheck(name, true), others), warned) << name;
        EXPECT_EQ(others, "") << name;
        std::filesystem::remove(name);  // checked here, with the faults that its frames warn of
    }
}

TEST_F(Frames, NothingWithoutOutput) {
    psframe("x", "y", true, true, true, true, 0, 0, true, true);
    pslabel(labelbottom, 0, "@(I5)");
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n*** ERROR: No plot file open.\n");
}

}  // namespace
