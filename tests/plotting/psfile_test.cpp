/*
 * Tests opening, writing and closing the PostScript output. The expected document is assembled
 * from the three fixed texts below: header, first page and trailer. The tests cover page sizes and
 * orientations, refused formats and files, and switching from one output to another. Further tests
 * cover how raw lines and comments are trimmed and how control characters are made blank, and the
 * font list of the trailer. Death tests check the conditions on which the program exits. The
 * fixture reads the files back from its test directory and captures messages from the screen
 * record.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/units.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/pswriter.h"
#include "pstest.h"

namespace {

// The prolog psopen writes for an a4 page. It defines, in its own dictionary, the procedures the
// plot writer calls: font, arc and rectangle paths, the two area fills, and paint and hatch for
// fill modes.
constexpr const char* header = R"(%!PS-Adobe-3.0 EPSF-3.0
%%Creator: Vyrdel
%%Pages: (atend)
%%DocumentFonts: (atend)
%%BoundingBox:    0    0  595  842
%%EndComments
%%BeginProlog
%
% ------ Definitions ------
%
/vyrdeldict 20 dict def
vyrdeldict begin
/font { exch findfont exch scalefont setfont } def
/arcpath { /te exch def /tb exch def /b exch def
           /a exch def /y exch def /x exch def newpath
           x y translate 1 b a div scale 0 0 a tb te arc
           1 a b div scale 0 x sub 0 y sub translate
           te tb sub 359.9 ge { closepath } if } def
/rect { newpath 4 copy moveto pop exch lineto 3 copy
        pop lineto exch lineto pop closepath } def
/area { fillmode } def
/borderarea { gsave fillmode grestore stroke } def
/paint { gsave /sat exch def currentrgbcolor sat add
         exch sat add 3 -1 roll sat add 3 1 roll exch
         setrgbcolor fill grestore } def
/hatch { gsave /angle exch def /spacing exch def 
         setlinewidth clip pathbbox
         2 { 3 index 2 index add 2 div } repeat
         translate angle rotate
         2 { 3 index 2 index sub } repeat
         dup mul exch dup mul add sqrt 2 div 
         /delta exch def pop pop pop pop
         delta -1 mul spacing delta {
         newpath dup delta -1 mul exch moveto
         delta exch lineto stroke } for grestore } def
end
%%EndProlog
)";

// The setup restores the default style: black, width 1, solid, no fill. It then clips to the page
// less 0.1 point at each edge and moves the origin to the page centre, half of 595 by 842, which
// is 297.5 421.
constexpr const char* firstpage = R"(
% ------ Page 1 ------

%%Page: 1 1
/saveobj save def

% ------ Initializations ------

%%BeginSetup
1 setlinejoin
0 0 0 setrgbcolor
1 setlinewidth
[ ] 0 setdash
/fillmode { } def
%%EndSetup
vyrdeldict begin
0.1 0.1 594.9 841.9 rect clip newpath
297.5 421 translate
)";

// The font list is empty because no font line was written.
constexpr const char* trailer = R"(end
saveobj restore
showpage

% ------ Trailer ------

%%Trailer
%%Pages: 1
%%DocumentFonts: 
)";

using PsFile = PlotTest;
using PsFileDeathTest = PlotTest;

TEST_F(PsFile, AWholeDocumentOfOneEmptyPage) {
    // Trailing blanks on the file name, format, orientation and size are ignored. Closing releases
    // the unit, and a closed output is again marked as no plot file.
    psopen(path("plot.ps") + "   ", "ps  ", "portrait ", "a4 ");
    EXPECT_FALSE(plotout.noplotfile);
    EXPECT_EQ(plotout.pagecount, 1);
    psclose();
    EXPECT_TRUE(plotout.noplotfile);
    EXPECT_FALSE(unitholdsfile(psunit));
    EXPECT_EQ(filetext(), std::string(header) + firstpage + trailer);
    EXPECT_EQ(messages(), "");
}

TEST_F(PsFile, PageSizesGiveTheBoundingBoxWhateverTheOrientation) {
    struct Case {
        const char* orientation;
        const char* size;
        const char* box;
        const char* centre;
    };
    // The BoundingBox is always the fifth line. Landscape keeps the portrait box, so letter gives
    // 612 by 792 and the centre 306 396 in both orientations. "legal" is expected to give the a4
    // box.
    const Case cases[] = {
        {"portrait", "letter", "%%BoundingBox:    0    0  612  792", "306 396 translate"},
        {"landscape", "letter", "%%BoundingBox:    0    0  612  792", "306 396 translate"},
        {"landscape", "a4", "%%BoundingBox:    0    0  595  842", "297.5 421 translate"},
        {"portrait", "legal", "%%BoundingBox:    0    0  595  842", "297.5 421 translate"},
    };
    int k = 0;
    for (const auto& c : cases) {
        std::string name = path("size" + std::to_string(++k) + ".ps");
        psopen(name, "ps", c.orientation, c.size);
        psclose();
        auto lines = splitlines(filetext("size" + std::to_string(k) + ".ps"));
        EXPECT_EQ(lines.at(4), c.box) << c.orientation << " " << c.size;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.centre), lines.end()) << c.size;
    }
    EXPECT_EQ(messages(), "");
}

// Each refusal sets the error flag and keeps the output opened by openplot, still portrait.
// Nothing is written to it, and the named file is never created.
TEST_F(PsFile, RefusedFormatOrOrientationLeavesTheOpenOutputAlone) {
    openplot();
    psopen(path("other.ps"), "mif", "portrait", "a4");
    psopen(path("other.ps"), "ps", "sideways", "a4");
    EXPECT_EQ(messages(),
              "*** ERROR: Illegal plot format \"mif\".\n"
              "*** ERROR: Illegal plot orientation \"sideways\".\n");
    EXPECT_TRUE(msgstate.error);
    EXPECT_FALSE(plotout.noplotfile);
    EXPECT_TRUE(plotout.portrait);
    EXPECT_EQ(sincemark(), "");
    EXPECT_FALSE(std::filesystem::exists(path("other.ps")));
}

TEST_F(PsFile, OpeningAnotherOutputCompletesTheFirst) {
    openplot();
    pscomment("in the first");
    psopen(path("second.ps"), "ps", "landscape", "letter");
    EXPECT_FALSE(plotout.portrait);
    EXPECT_EQ(plotout.pagecount, 1);
    std::string first = filetext();
    // The first file ends with its last comment directly before the trailer, so opening the second
    // completed the first.
    EXPECT_NE(first.find("% in the first\n" + std::string(trailer)), std::string::npos);
    // The same name again: completed, then written anew from its header.
    psopen(path("second.ps"), "ps", "portrait", "a4");
    psclose();
    EXPECT_EQ(filetext("second.ps"), std::string(header) + firstpage + trailer);
    EXPECT_EQ(messages(), "");
}

TEST_F(PsFile, AFileThatCannotBeOpenedLeavesNoOutput) {
    openplot();
    // The directory doesn't exist, so opening fails. The first output was still completed, and
    // afterwards no output is open.
    psopen(path("missing/dir/plot.ps"), "ps", "portrait", "a4");
    EXPECT_EQ(messages(),
              "*** ERROR: Cannot open output plot file \"" + path("missing/dir/plot.ps") + "\".\n");
    EXPECT_TRUE(plotout.noplotfile);
    EXPECT_NE(filetext().find("%%Trailer"), std::string::npos);  // the first was completed
    pscomment("x");
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
}

// A plot file may name any file as its output: one that exists and holds something other than
// PostScript is refused and kept, and the output in force stays open; PostScript files and empty
// files are replaced as before.
TEST_F(PsFile, OnlyAPostScriptOrEmptyFileIsReplaced) {
    struct Case {
        const char* text;
        bool replaced;
    };
    // A file counts as PostScript only if it starts with "%!". An empty file is replaced too. A
    // lone "%", another comment or a leading newline makes it refused.
    const Case cases[] = {
        {"", true},
        {"%!", true},
        {"%!PS-Adobe-3.0 EPSF-3.0\nold figure\n", true},
        {"export PATH=/bin\n", false},
        {"%", false},
        {"% comment, not a figure\n", false},
        {"\n%!PS\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        openplot();
        const std::string name = path("target.txt");
        std::ofstream(name, std::ios::binary) << c.text;
        psopen(name, "ps", "portrait", "a4");
        if (c.replaced) {
            EXPECT_EQ(messages(), "");
            EXPECT_EQ(unitname(psunit), name);
            psclose();
            EXPECT_EQ(filetext("target.txt"), std::string(header) + firstpage + trailer);
            continue;
        }
        EXPECT_EQ(messages(), "*** ERROR: Output plot file \"" + name +
                                  "\" exists and is not PostScript: not replaced.\n");
        EXPECT_EQ(filetext("target.txt"), c.text);
        EXPECT_FALSE(plotout.noplotfile);
        // The refused open leaves the fixture's plot.ps as the output.
        EXPECT_EQ(unitname(psunit), path("plot.ps"));
        psclose();
    }
    // A missing file and a device that reads as empty are both replaceable.
    EXPECT_TRUE(psreplaceable(path("missing.txt")));
    EXPECT_TRUE(psreplaceable("/dev/null"));
}

TEST_F(PsFile, CloseWithoutOutputReportsThreeTimesAndWritesNothing) {
    psclose();
    EXPECT_EQ(messages(),
              "*** ERROR: No plot file open.\n*** ERROR: No plot file open.\n"
              "*** ERROR: No plot file open.\n");
    // Nothing is created in the test directory.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    marknoplot();
    psputline("x");
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
}

TEST_F(PsFile, RawLinesAndComments) {
    openplot();
    psputline("  0 0 moveto   ");
    psputline("   ");
    pscomment("  indented note  ");
    pscomment("");
    pscomment(std::string(1000, 'c'));
    // Raw lines lose trailing blanks but keep leading ones, and a blank line becomes empty. A
    // comment is "% " plus its text, trimmed at the end, so "  indented note  " gives "%
    // indented note". An empty comment writes an empty line, and a 1000-character comment is kept
    // whole.
    EXPECT_EQ(sincemark(),
              "  0 0 moveto\n\n%   indented note\n\n% " + std::string(1000, 'c') + "\n");
}

// PostScript ends a comment at a carriage return and a form feed as at a line feed: what
// follows one would run as code (a quoted word of a plot file can hold one, and the echo comments
// every statement). Every control character becomes a blank.
TEST_F(PsFile, ACommentStaysOneCommentLine) {
    openplot();
    pscomment("text 0 0 a\rb) show\nc");
    pscomment("d\fquit\x0b\x1b\x7f\te\f");
    pscomment(std::string("\f\0\r", 3));
    pscomment("f\xc3\xa9");  // characters above the ASCII range are text
    // Worked through: in "d\fquit\x0b\x1b\x7f\te\f" the form feed and the four controls after
    // "quit" each become a blank, and the last one is trimmed away. A text of controls only, NUL
    // included, gives an empty line.
    EXPECT_EQ(sincemark(), "% text 0 0 a b) show c\n% d quit    e\n\n% f\xc3\xa9\n");
}

// Every font line is written as called. The trailer names each font once, in order of first use,
// each followed by a blank.
TEST_F(PsFile, TrailerListsEveryFontOfTheDocumentOnce) {
    openplot();
    psfontline("Helvetica", 12);
    psfontline("Times-Italic", 9.6);
    psfontline("Helvetica", 10);
    EXPECT_EQ(sincemark(), "/Helvetica 12 font\n/Times-Italic 9.6 font\n/Helvetica 10 font\n");
    EXPECT_FALSE(plotout.fontstale);
    psclose();
    auto lines = splitlines(filetext());
    EXPECT_EQ(lines.back(), "%%DocumentFonts: Helvetica Times-Italic ");
    EXPECT_EQ(lines.at(lines.size() - 2), "%%Pages: 1");
}

// Standard output is sent to standard error, which EXPECT_EXIT matches. With safemode set, a name
// leading out of the directory ends the program with status 1.
TEST_F(PsFileDeathTest, SafeModeRefusesAnOutsideName) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            screenrecord = &std::cout;
            execrecord.safemode = true;
            psopen("../plot.ps", "ps", "portrait", "a4");
        },
        ::testing::ExitedWithCode(1), "Restricted filename");
}

// /dev/full opens, but writes to it fail, and that failure ends the program with status 1.
TEST_F(PsFileDeathTest, AFailedWriteIsFatal) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            screenrecord = &std::cout;
            psopen("/dev/full", "ps", "portrait", "a4");
            psclose();
        },
        ::testing::ExitedWithCode(1), "Cannot write file \"/dev/full\"");
}

}  // namespace
