#include <gtest/gtest.h>

#include <string>

#include "plotting/clip.h"
#include "plotting/pages.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/pswriter.h"
#include "pstest.h"

namespace {

using Pages = PlotTest;

// Settings that differ from every default of the page setup.
void changeeverything() {
    setstrpar("color", "red");
    setrealpar("linewidth", 2);
    setstrpar("dash", "dashed");
    setfill("fill", 3);
    setstrpar("autoscale", "off");
    setstrpar("font", "Times");
    setstrpar("align", "right,top");
    setrealpar("textsize", 20);
    setrealpar("marksize", 10);
    setlogpar("bold", true);
    setlogpar("italic", true);
    setlogpar("rotate", true);
    setlogpar("border", false);
    for (const char* name : {"x0", "y0", "X0", "Y0"}) setrealpar(name, -100);
    for (const char* name : {"x1", "y1", "X1", "Y1"}) setrealpar(name, 100);
    psclip(clipnew, -50, -50, 50, 50);
    plotlayout.panel = 2;
}

TEST_F(Pages, KeptPageWritesTheSettingsInForceAgain) {
    openplot();
    changeeverything();
    psfontline("Times-BoldItalic", 20);
    mark();
    psnewpage(true);
    EXPECT_EQ(sincemark(), R"(grestore
end
saveobj restore
showpage

% ------ Page 2 ------

%%Page: 2 2
/saveobj save def
1 setlinejoin
1 0 0 setrgbcolor
2 setlinewidth
[ 5 4 ] 0 setdash
/fillmode { 0.30 paint } def
vyrdeldict begin
0.1 0.1 594.9 841.9 rect clip newpath
297.5 421 translate
)");
    EXPECT_EQ(plotout.pagecount, 2);
    EXPECT_TRUE(plotout.fontstale);  // the font line of page 1 was restored away
    EXPECT_FALSE(plotout.clip);
    EXPECT_EQ(plotout.cliprect[0], -50);  // kept for clipping on again
    EXPECT_EQ(plotstyle.linewidth, 2);
    EXPECT_EQ(plotstyle.textsize, 20);
    EXPECT_EQ(plotstyle.font, "Times");
    EXPECT_FALSE(plotstyle.border);
    EXPECT_EQ(plotcoords.plotx1, 100);
    EXPECT_EQ(plotlayout.panel, 2);
    // The fill procedure of the kept page is defined: a filled area draws without error.
    psputline("-50 -50 50 50 rect area");
    EXPECT_EQ(messages(), "");
}

// The setup lines of the page that begins at the text's start.
std::string setuplines(const std::string& text) {
    const auto begin = text.find("%%BeginSetup\n");
    const auto end = text.find("%%EndSetup\n", begin);
    return begin == std::string::npos || end == std::string::npos ? ""
                                                                  : text.substr(begin, end - begin);
}

// A page begun with the defaults starts as the first page of the output does, whatever was
// changed before: the same setup lines, the same records but for the text's rotation (kept
// across page setups), no clipping and no layout.
TEST_F(Pages, ResetPageStartsAsTheFirstPageButForRotation) {
    openplot();
    const std::string firstsetup = setuplines(filetext());
    const PlotCoords firstcoords = plotcoords;
    const PlotStyle firststyle = plotstyle;
    changeeverything();
    psfontline("Times-BoldItalic", 20);
    mark();
    psnewpage(false);
    std::string page = sincemark();
    EXPECT_EQ(page.substr(0, page.find("%%Page")),
              "grestore\nend\nsaveobj restore\nshowpage\n\n"
              "% ------ Page 2 ------\n\n");
    EXPECT_NE(firstsetup, "");
    EXPECT_EQ(setuplines(page), firstsetup);
    EXPECT_TRUE(plotcoords == firstcoords);
    EXPECT_TRUE(plotstyle.rotate);
    PlotStyle unturned = plotstyle;
    unturned.rotate = firststyle.rotate;
    EXPECT_TRUE(unturned == firststyle);
    EXPECT_FALSE(plotout.clip);
    EXPECT_EQ(plotlayout.panel, -1);
    EXPECT_TRUE(plotout.fontstale);
    psclip(clipon);  // the rectangle stored before the setup is gone
    EXPECT_EQ(messages(), "*** ERROR: No previous clip path.\n");
    psclose();
    // The trailer still names the font used before the setup.
    EXPECT_EQ(splitlines(filetext()).back(), "%%DocumentFonts: Times-BoldItalic ");
    EXPECT_EQ(messages(), "");
}

TEST_F(Pages, ThreePagesAreNumberedAndCounted) {
    openplot();
    psnewpage(true);
    psnewpage(false);
    psclose();
    std::string text = filetext();
    for (const char* line : {"\n%%Page: 1 1\n", "\n%%Page: 2 2\n", "\n%%Page: 3 3\n",
                             "\n% ------ Page 3 ------\n", "\n%%Pages: 3\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(plotout.pagecount, 3);  // kept after the close
}

// Every page of a landscape output, kept or not, is turned about the centre of the page: a
// drawing that fills the turned page stays inside the bounding box (checked at the end).
TEST_F(Pages, LandscapePagesAreTurnedAboutTheCentre) {
    openplot("landscape");
    const char* fill = "newpath -400 -280 400 280 rect fill";
    psputline(fill);
    mark();
    psnewpage(true);
    EXPECT_NE(sincemark().find("vyrdeldict begin\n0.1 0.1 594.9 841.9 rect clip newpath\n297.5 421 "
                               "translate\n90 rotate\n"),
              std::string::npos);
    psputline(fill);
    psnewpage(false);
    psputline(fill);
    psclose();
    std::string text = filetext();
    EXPECT_EQ(countof(text, "90 rotate"), 3);
    EXPECT_EQ(countof(text, "\n297.5 421 translate\n90 rotate\n"), 3);
}

TEST_F(Pages, NewPageWithoutOutputIsRefused) {
    psnewpage(true);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    EXPECT_EQ(plotout.pagecount, 0);
}

}  // namespace
