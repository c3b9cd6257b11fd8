#include <gtest/gtest.h>

#include <string>

#include "foundation/messages.h"
#include "plotting/clip.h"
#include "plotting/pages.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/pswriter.h"
#include "pstest.h"

namespace {

using Clip = PlotTest;

TEST_F(Clip, OnOffAndOnAgain) {
    openplot();
    psclip(clipnew, 100, 50, -100, -50);  // corners in any order
    EXPECT_EQ(sincemark(), "gsave -100 -50 100 50 rect gsave borderarea grestore clip\n");
    EXPECT_TRUE(plotout.clip);
    psclip(clipoff);
    EXPECT_EQ(sincemark(), "grestore\n");
    psclip(clipoff);  // already off: nothing
    EXPECT_EQ(sincemark(), "");
    // The rectangle stays in points when the user coordinates change; no border when on again.
    setrealpar("X1", 1000);
    psclip(clipon);
    EXPECT_EQ(sincemark(), "gsave -100 -50 100 50 rect gsave area grestore clip\n");
    psclip(clipon);  // never nested
    EXPECT_EQ(sincemark(), "grestore\ngsave -100 -50 100 50 rect gsave area grestore clip\n");
    setlogpar("border", false);
    psclip(clipnew, 0, 0, 500, 100);
    EXPECT_EQ(sincemark(), "grestore\ngsave -150 0 50 100 rect gsave area grestore clip\n");
    EXPECT_EQ(messages(), "");
}

TEST_F(Clip, OnWithoutAStoredRectangleIsRefused) {
    openplot();
    psclip(clipon);
    EXPECT_EQ(messages(), "*** ERROR: No previous clip path.\n");
    EXPECT_FALSE(plotout.clip);
    // A page setup forgets the rectangle; a kept page keeps it.
    psclip(clipnew, -10, -10, 10, 10);
    psnewpage(true);
    mark();
    psclip(clipon);
    EXPECT_EQ(sincemark(), "gsave -10 -10 10 10 rect gsave area grestore clip\n");
    psnewpage(false);
    psclip(clipon);
    EXPECT_EQ(messages(), "*** ERROR: No previous clip path.\n");
}

TEST_F(Clip, NothingWithoutOutput) {
    psclip(clipnew, 0, 0, 1, 1);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    EXPECT_TRUE(msgstate.error);
    EXPECT_FALSE(plotout.clip);
    EXPECT_GT(plotout.cliprect[0], plotout.cliprect[2]);
}

// Switching clipping off restores the graphics state of its gsave: the settings changed since
// are written again, and a font line written since no longer counts.
TEST_F(Clip, SettingsChangedWhileClippingSurviveItsEnd) {
    openplot();
    setstrpar("color", "blue");
    psclip(clipnew, -100, -100, 100, 100);
    setrealpar("linewidth", 1);  // the value in force: nothing to write again
    psclip(clipoff);
    EXPECT_TRUE(plotout.fontstale);
    psfontline("Helvetica", 12);
    mark();
    psclip(clipon);
    setstrpar("color", "red");
    setrealpar("linewidth", 3);
    setstrpar("dash", "dotted");
    setfill("fill", 9);
    mark();
    psclip(clipoff);
    EXPECT_EQ(sincemark(),
              "grestore\n1 0 0 setrgbcolor\n3 setlinewidth\n[ 1 ] 0 setdash\n"
              "/fillmode { 1 paint 2.2 5.2 45 hatch } def\n");
    EXPECT_FALSE(plotout.fontstale);  // the font line came before the gsave
    psclip(clipon);
    psfontline("Times-Roman", 10);
    mark();
    psclip(clipnew, -20, -20, 20, 20);
    EXPECT_EQ(sincemark(), "grestore\ngsave -20 -20 20 20 rect gsave borderarea grestore clip\n");
    EXPECT_TRUE(plotout.fontstale);
    psputline("newpath -30 -30 30 30 rect borderarea");
    EXPECT_EQ(messages(), "");
}

TEST_F(Clip, PageAndDocumentEndSwitchItOff) {
    openplot();
    psclip(clipnew, -10, -10, 10, 10);
    setstrpar("color", "red");
    mark();
    psnewpage(true);
    std::string page = sincemark();
    EXPECT_EQ(page.substr(0, page.find("\n\n")), "grestore\nend\nsaveobj restore\nshowpage");
    EXPECT_FALSE(plotout.clip);
    psclip(clipon);
    psclose();
    EXPECT_NE(filetext().find("grestore\nend\nsaveobj restore\nshowpage\n\n% ------ Trailer"),
              std::string::npos);
}

}  // namespace
