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

// The ink check finds texts that overlap, ink outside the page and texts of a frame on a frame
// box, and nothing else: the pieces of one text (font switches, raised and lowered parts, the
// measuring run of an aligned text) do not meet each other, and texts that only touch are no
// fault. Texts that frames placed (after a frame's statement line, up to the next one), of one
// frame or of two, keep a quarter of their size apart: 3 points at 12 (a "1" is 8.7 points high,
// its ink 2.9 points wide), the larger size where they differ. They keep off the lines of every
// frame box of their page (a box as the plot writer strokes it, its lines 1 point wide here),
// touching them neither, and out of the boxes; other texts are not held to boxes or to the gap.
// The turned y text of a frame whose statement gives its ygap is held like any other.
TEST_F(GsCheck, InkCheckFindsTextOnTextAndInkOutsideThePage) {
    struct Case {
        std::string body;
        const char* fault;  // a part of the report, nullptr: none
    };
    const std::string font = "/Helvetica findfont 12 scalefont setfont ";
    // A frame box with its lower left corner at x y, w wide and h high.
    auto box = [](int x, int y, int w, int h) {
        return "\n" + std::to_string(x) + " " + std::to_string(y) + " moveto " +
               std::to_string(x + w) + " " + std::to_string(y) + " lineto " +
               std::to_string(x + w) + " " + std::to_string(y + h) + " lineto " +
               std::to_string(x) + " " + std::to_string(y + h) + " lineto closepath stroke\n";
    };
    const std::string away = box(150, 150, 40, 40);  // clear of the texts below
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
        {"\n% frame\n10 10 moveto (1) show 10 20 moveto (1) show" + away,
         "\"1\" and \"1\" of frame 1 stand 1.34 pt apart, less than 3 pt"},
        {"\n% frame xtext=x\n10 10 moveto (1) show 14 20 moveto (1) show" + away,
         "\"1\" and \"1\" of frame 1 stand 1.34 pt apart, less than 3 pt"},
        {"\n% frame\n10 10 moveto (1) show 10 15 moveto (1) show" + away,
         "\"1\" and \"1\" of frame 1 overlap by 2.94 x 3.66 pt"},
        {"\n% frame\n10 10 moveto (1) show 10 22 moveto (1) show" + away, nullptr},
        {"\n% frame\n10 10 moveto (1) show 16 20 moveto (1) show" + away, nullptr},
        {"10 10 moveto (1) show 10 20 moveto (1) show", nullptr},
        {"\n% frame\n10 10 moveto (1) show" + away + "% text\n10 20 moveto (1) show", nullptr},
        // Texts of two frames keep the gap too, the larger one's where their sizes differ.
        {"\n% frame\n10 10 moveto (1) show" + away + "% frame\n10 20 moveto (1) show" +
             box(100, 150, 40, 40),
         "\"1\" of frame 1 and \"1\" of frame 2 stand 1.34 pt apart, less than 3 pt"},
        {"\n% frame\n10 10 moveto (1) show" + away + "% frame\n10 22 moveto (1) show" +
             box(100, 150, 40, 40),
         nullptr},
        {"\n% frame\n10 10 moveto (1) show" + away +
             "% frame\n/Helvetica findfont 24 scalefont setfont 10 22 moveto (1) show" +
             box(100, 150, 40, 40),
         "\"1\" of frame 1 and \"1\" of frame 2 stand 3.34 pt apart, less than 6 pt"},
        {"\n% framed\n10 10 moveto (1) show 10 20 moveto (1) show", nullptr},
        // The turned y text of a frame, placed by the frame or by its statement's ygap.
        {"\n% frame\n10 10 moveto (1) show 20 20 moveto 90 rotate (1) show -90 rotate" + away,
         "\"1\" and \"1\" of frame 1 stand 2.56 pt apart, less than 3 pt"},
        {"\n% frame ygap=0\n10 10 moveto (1) show 20 20 moveto 90 rotate (1) show -90 rotate" +
             away,
         "of frame 1 stand 2.56 pt apart"},
        {"\n% frame yg=20\n10 10 moveto (1) show 20 20 moveto 90 rotate (1) show -90 rotate" + away,
         "\"1\" and \"1\" of frame 1 stand 2.56 pt apart, less than 3 pt"},
        {"\n% frame yg=20\n10 10 moveto (1) show 20 16 moveto 90 rotate (1) show -90 rotate" + away,
         "\"1\" and \"1\" of frame 1 overlap by"},
        {"\n% frame yg=20\n10 10 moveto (1) show 28 20 moveto 90 rotate (1) show -90 rotate" + away,
         nullptr},
        // A frame's text below its box, on its bottom line (49.5 to 50.5), touching it (its ink
        // ends 0.04 pt under the line), a third of a point under it, and a frame whose texts
        // have no box to be held to.
        {"\n% frame\n60 30 moveto (1) show" + box(50, 50, 100, 100), nullptr},
        {"\n% frame\n60 45 moveto (1) show" + box(50, 50, 100, 100),
         "text \"1\" of frame 1 on the frame line of frame 1 by 2.94 x 4.16 pt"},
        {"\n% frame\n60 40.8 moveto (1) show" + box(50, 50, 100, 100),
         "text \"1\" of frame 1 on the frame line of frame 1, 0.04 pt from it"},
        {"\n% frame\n60 40.5 moveto (1) show" + box(50, 50, 100, 100), nullptr},
        {"\n% frame\n60 30 moveto (1) show", "frame 1 placed texts but drew no box"},
        // Texts of the second of two frames side by side: across the line of the first, inside
        // its box, on a text of the first; clear of it; and a text of other commands in a box.
        {"\n% frame" + box(20, 20, 70, 70) + "% frame\n86 60 moveto (11) show" +
             box(110, 20, 70, 70),
         "text \"11\" of frame 2 on the frame line of frame 1"},
        {"\n% frame" + box(20, 20, 70, 70) + "% frame\n50 60 moveto (11) show" +
             box(110, 20, 70, 70),
         "text \"11\" of frame 2 inside the box of frame 1"},
        {"\n% frame\n95 100 moveto (11) show" + box(20, 20, 70, 70) +
             "% frame\n99 102 moveto (11) show" + box(110, 20, 70, 70),
         "\"11\" of frame 1 overlaps \"11\" of frame 2"},
        {"\n% frame\n95 100 moveto (11) show" + box(20, 20, 70, 70) +
             "% frame\n95 120 moveto (11) show" + box(110, 20, 70, 70),
         nullptr},
        {"\n% frame" + box(20, 20, 70, 70) + "% text\n50 60 moveto (11) show", nullptr},
        // A frame's text off the page, and a turned y text of a given ygap on its own frame line
        // and inside the box of another frame.
        {"\n% frame\n190 100 moveto (wide) show" + box(20, 20, 70, 70),
         "text \"wide\" of frame 1 outside the page"},
        {"\n% frame yg=20\n25 50 moveto 90 rotate (1) show -90 rotate" + box(20, 20, 70, 70),
         "text \"1\" of frame 1 on the frame line of frame 1"},
        {"\n% frame" + box(20, 20, 70, 70) +
             "% frame yg=90\n50 60 moveto 90 rotate (1) show -90 rotate" + box(110, 20, 70, 70),
         "text \"1\" of frame 2 inside the box of frame 1"},
        // A rectangle of another statement is no frame box; the boxes of a page hold on it only.
        {"\n% rect" + box(20, 20, 70, 70) + "% frame\n50 60 moveto (11) show" + away, nullptr},
        {"\n% frame\n50 100 moveto (11) show" + box(20, 20, 70, 70) +
             " showpage\n% frame\n50 60 moveto (11) show" + away,
         nullptr},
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

// Given nothing to check, the ink check fails: no box, no file, no page shown (Ghostscript shows
// the page of an encapsulated file that lacks showpage, a plain PostScript file not).
TEST_F(GsCheck, InkCheckFailsOnAFileWithoutPages) {
    std::ofstream(dir / "nobox.eps") << "%!PS\nshowpage\n";
    EXPECT_NE(inkcheck(dir / "nobox.eps"), "");
    EXPECT_NE(inkcheck(dir / "missing.eps"), "");
    std::ofstream(dir / "nopage.eps") << "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 200 200\n"
                                      << "10 10 moveto 20 20 lineto stroke\n";
    EXPECT_NE(inkcheck(dir / "nopage.eps").find("no page shown"), std::string::npos);
    fs::remove(dir / "nobox.eps");
    fs::remove(dir / "nopage.eps");
}

// The report stops after 40 faults unless all are asked for.
TEST_F(GsCheck, InkCheckReportsAllFaultsWhenAsked) {
    std::string body;
    for (int k = 0; k < 45; ++k) body += "10 10 moveto (one) show ";
    auto file = dir / "many.eps";
    std::ofstream(file) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n"
                        << "/Helvetica findfont 12 scalefont setfont " << body << "showpage\n";
    EXPECT_EQ(countof(inkcheck(file), "\n"), 41);
    EXPECT_EQ(countof(inkcheck(file), "more faults not shown"), 1);
    EXPECT_EQ(countof(inkcheck(file, true), "\n"), 45 * 44 / 2);
    fs::remove(file);
}

}  // namespace
