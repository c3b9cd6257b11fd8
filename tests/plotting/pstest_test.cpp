#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pstest.h"

namespace fs = std::filesystem;

namespace {

using GsCheck = PlotTest;

// The check the other tests rely on finds each kind of fault.
TEST_F(GsCheck, RefusesErrorsAndDrawingsOutsideTheBox) {
    struct Case {
        const char* body;
        bool good;
    };
    const Case cases[] = {
        {"newpath 10 10 moveto 100 100 lineto stroke showpage", true},
        {"showpage", true},
        {"newpath 10 10 moveto 100 100 lineto stroke undefinedname showpage", false},
        {"newpath 10 10 moveto 300 100 lineto stroke showpage", false},
        {"newpath -10 10 moveto 100 100 lineto stroke showpage", false},
    };
    int k = 0;
    for (const auto& c : cases) {
        auto file = dir / ("case" + std::to_string(++k) + ".eps");
        std::ofstream(file) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n"
                            << c.body << "\n";
        EXPECT_EQ(gscheck(file).empty(), c.good) << c.body << "\n" << gscheck(file);
    }
    auto nobox = dir / "nobox.eps";
    std::ofstream(nobox) << "%!PS\nshowpage\n";
    EXPECT_NE(gscheck(nobox), "");
}

// The ink check finds texts that overlap and ink outside the page, and nothing else: the pieces
// of one text (font switches, raised and lowered parts, the measuring run of an aligned text)
// do not meet each other, and texts that only touch are no fault. Texts that one frame placed
// (after its statement line, up to the next one) keep a quarter of their size apart: 3 points
// at 12 (a "1" is 8.7 points high, its ink 2.9 points wide).
TEST_F(GsCheck, InkCheckFindsTextOnTextAndInkOutsideThePage) {
    struct Case {
        const char* body;
        const char* fault;  // a part of the report, nullptr: none
    };
    const std::string font = "/Helvetica findfont 12 scalefont setfont ";
    const Case cases[] = {
        {"10 10 moveto (one) show 10 100 moveto (two) show", nullptr},
        {"10 10 moveto (one) show 20 14 moveto (two) show", "\"one\" overlaps \"two\""},
        // One text of three pieces, the second raised and overlapping the first's box.
        {"10 10 moveto (m) show -3 4 rmoveto (3) show 0 -4 rmoveto (x) show", nullptr},
        // Measured, then shown: once.
        {"10 10 moveto /t { (ab) show } def gsave (ab) stringwidth pop pop grestore t", nullptr},
        // Side by side, the second starting where the first's advance ends.
        {"10 10 moveto (11) show 10 (11) stringwidth pop add 10 moveto (11) show", nullptr},
        {"190 10 moveto (wide) show", "text \"wide\" outside the page"},
        // Clipped by a path inside the page: only what shows counts.
        {"0 0 100 100 rectclip 90 10 moveto (wide) show", nullptr},
        // Clipped by the page itself: what is cut off lies outside the page.
        {"0 0 200 200 rectclip 190 10 moveto (wide) show", "text \"wide\" outside the page"},
        {"newpath 10 10 moveto 10 -5 lineto stroke", "a line outside the page"},
        {"\n% frame\n10 10 moveto (1) show 10 20 moveto (1) show",
         "\"1\" and \"1\" of one frame stand 1.34 pt apart, less than 3 pt"},
        {"\n% frame xtext=x\n10 10 moveto (1) show 14 20 moveto (1) show",
         "\"1\" and \"1\" of one frame stand 1.34 pt apart, less than 3 pt"},
        {"\n% frame\n10 10 moveto (1) show 10 22 moveto (1) show", nullptr},
        {"\n% frame\n10 10 moveto (1) show 16 20 moveto (1) show", nullptr},
        {"10 10 moveto (1) show 10 20 moveto (1) show", nullptr},
        {"\n% frame\n10 10 moveto (1) show\n% text\n10 20 moveto (1) show", nullptr},
        {"\n% frame\n10 10 moveto (1) show\n% frame\n10 20 moveto (1) show", nullptr},
        {"\n% framed\n10 10 moveto (1) show 10 20 moveto (1) show", nullptr},
        // The turned y text of a frame whose statement places it (ygap) must only not overlap.
        {"\n% frame\n10 10 moveto (1) show 20 20 moveto 90 rotate (1) show -90 rotate",
         "\"1\" and \"1\" of one frame stand 2.56 pt apart, less than 3 pt"},
        {"\n% frame ygap=0\n10 10 moveto (1) show 20 20 moveto 90 rotate (1) show -90 rotate",
         "of one frame stand 2.56 pt apart"},
        {"\n% frame yg=20\n10 10 moveto (1) show 20 20 moveto 90 rotate (1) show -90 rotate",
         nullptr},
        {"\n% frame yg=20\n10 10 moveto (1) show 20 16 moveto 90 rotate (1) show -90 rotate",
         "\"1\" overlaps \"1\""},
    };
    int k = 0;
    for (const auto& c : cases) {
        auto file = dir / ("ink" + std::to_string(++k) + ".eps");
        std::ofstream(file) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n"
                            << font << c.body << " showpage\n";
        std::string report = inkcheck(file);
        if (!c.fault)
            EXPECT_EQ(report, "") << c.body;
        else
            EXPECT_NE(report.find(c.fault), std::string::npos) << c.body << "\n" << report;
        fs::remove(file);
    }
}

}  // namespace
