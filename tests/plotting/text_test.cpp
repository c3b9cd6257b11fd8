#include <gtest/gtest.h>

#include <string>

#include "foundation/messages.h"
#include "plotting/clip.h"
#include "plotting/pages.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/text.h"
#include "pstest.h"

namespace {

using Text = PlotTest;

// Texts at the page centre, left and bottom aligned, in Helvetica 12 not yet selected.
struct TextCase {
    const char* text;
    const char* lines;
};
const TextCase textcases[] = {
    {"E = mc@^2",
     "\n0 0 moveto\n/Helvetica 12 font\n(E = mc) show\n0 4.8 rmoveto\n/Helvetica 9.6 font\n"
     "(2) show\n0 -4.8 rmoveto\n"},
    // Escapes; "@" before a letter that is no command, or last, is ordinary text.
    {"a(b)\\c", "\n0 0 moveto\n/Helvetica 12 font\n(a\\(b\\)\\\\c) show\n"},
    {"100@% and @", "\n0 0 moveto\n/Helvetica 12 font\n(100@% and @) show\n"},
    {"@@T", "\n0 0 moveto\n/Helvetica 12 font\n(@) show\n"},
    // Trailing blanks do not count; a blank text writes only its point.
    {"x   ", "\n0 0 moveto\n/Helvetica 12 font\n(x) show\n"},
    {"   ", "\n0 0 moveto\n"},
    // Families, bold and italic; a command that changes nothing writes no font line.
    {"a@Tb@bc@id@Ce@Hf@Ng",
     "\n0 0 moveto\n/Helvetica 12 font\n(a) show\n/Times-Roman 12 font\n(b) show\n"
     "/Times-Bold 12 font\n(c) show\n/Times-BoldItalic 12 font\n(d) show\n"
     "/Courier-BoldOblique 12 font\n(e) show\n/Helvetica-BoldOblique 12 font\n(f) show\n"
     "/Helvetica 12 font\n(g) show\n"},
    // Symbol is one font whatever bold says, but a change of bold writes its line again.
    {"@Sa@bb", "\n0 0 moveto\n/Symbol 12 font\n(a) show\n/Symbol 12 font\n(b) show\n"},
    // Scripts do not nest: each moves to its height from the starting base line.
    {"v@vi@^j@^k@Nl",
     "\n0 0 moveto\n/Helvetica 12 font\n(v) show\n0 -3 rmoveto\n/Helvetica 9.6 font\n"
     "(i) show\n0 7.8 rmoveto\n(j) show\n0 0 rmoveto\n(k) show\n0 -4.8 rmoveto\n"
     "/Helvetica 12 font\n(l) show\n"},
    // Commands without text between them write only their moves.
    {"@^@N", "\n0 0 moveto\n0 4.8 rmoveto\n0 -4.8 rmoveto\n"},
    {"m@v2",
     "\n0 0 moveto\n/Helvetica 12 font\n(m) show\n0 -3 rmoveto\n/Helvetica 9.6 font\n"
     "(2) show\n0 3 rmoveto\n"},
};

TEST_F(Text, PiecesFontsAndMoves) {
    for (const auto& c : textcases) {
        openplot();
        pstext(0, 0, c.text);
        EXPECT_EQ(sincemark(), c.lines) << c.text;
        EXPECT_EQ(messages(), "");
    }
}

TEST_F(Text, StyleComesBackAfterTheText) {
    openplot();
    setstrpar("font", "Times");
    setrealpar("textsize", 10);
    pstext(0, 0, "@C@b@i@^x");
    EXPECT_EQ(plotstyle.font, "Times");
    EXPECT_EQ(plotstyle.textsize, 10);
    EXPECT_FALSE(plotstyle.bold);
    EXPECT_FALSE(plotstyle.italic);
    // textfont says what the output holds: the last font line.
    EXPECT_EQ(textfont.family, "Courier");
    EXPECT_NEAR(textfont.size, 8, 1e-6);
    EXPECT_TRUE(textfont.bold && textfont.italic);
}

TEST_F(Text, FontLineOnlyWhenTheFontInForceDiffers) {
    openplot();
    pstext(0, 0, "one");
    pstext(10, 10, "two");
    EXPECT_EQ(sincemark(),
              "\n0 0 moveto\n/Helvetica 12 font\n(one) show\n"
              "\n10 10 moveto\n(two) show\n");
    // A page setup with defaults, a kept page and the end of clipping all leave the font line
    // of the page before behind.
    psnewpage(false);
    mark();
    pstext(0, 0, "a");
    EXPECT_EQ(sincemark(), "\n0 0 moveto\n/Helvetica 12 font\n(a) show\n");
    psnewpage(true);
    psclip(clipnew, -10, -10, 10, 10);
    mark();
    pstext(0, 0, "b");
    EXPECT_EQ(sincemark(), "\n0 0 moveto\n/Helvetica 12 font\n(b) show\n");
    psclip(clipoff);
    mark();
    pstext(0, 20, "d");
    EXPECT_EQ(sincemark(), "\n0 20 moveto\n/Helvetica 12 font\n(d) show\n");
}

TEST_F(Text, EveryFontUsedReachesTheTrailerOnce) {
    openplot();
    pstext(0, 0, "a@Tb@Hc@Sd@Te");
    psnewpage(false);
    pstext(0, 0, "@i@Tf");
    psclose();
    EXPECT_EQ(splitlines(filetext()).back(),
              "%%DocumentFonts: Helvetica Times-Roman Symbol Times-Italic ");
}

struct AlignCase {
    const char* align;
    bool rotate;
    const char* lines;
};
const AlignCase aligncases[] = {
    {"left,bottom", false, "\n10 20 moveto\n/Helvetica 12 font\n(ab) show\n"},
    // Middle and top lower the base line by 0.35 and 0.7 of the size.
    {"left,middle", false, "\n10 15.8 moveto\n/Helvetica 12 font\n(ab) show\n"},
    {"left,top", false, "\n10 11.6 moveto\n/Helvetica 12 font\n(ab) show\n"},
    // Turned text is moved to the right instead, and turned back at its end.
    {"left,top", true, "18.4 20 moveto 90 rotate\n/Helvetica 12 font\n(ab) show\n-90 rotate\n"},
    {"center,bottom", false,
     "\n10 20 moveto\n/text {\n/Helvetica 12 font\n(ab) process\n} def\n"
     "/process { stringwidth pop add } def\ngsave 0 text grestore -0.5 mul 0 rmoveto\n"
     "/process { show } def text\n"},
    {"right,bottom", false,
     "\n10 20 moveto\n/text {\n/Helvetica 12 font\n(ab) process\n} def\n"
     "/process { stringwidth pop add } def\ngsave 0 text grestore -1 mul 0 rmoveto\n"
     "/process { show } def text\n"},
    {"center,bottom", true,
     "10 20 moveto 90 rotate\n/text {\n/Helvetica 12 font\n(ab) process\n} def\n"
     "/process { stringwidth pop add } def\ngsave 0 text grestore -0.5 mul 0 rmoveto\n"
     "/process { show } def text\n-90 rotate\n"},
};

TEST_F(Text, AlignedAndTurned) {
    for (const auto& c : aligncases) {
        openplot();
        setstrpar("align", c.align);
        setlogpar("rotate", c.rotate);
        pstext(10, 20, "ab");
        EXPECT_EQ(sincemark(), c.lines) << c.align << " " << c.rotate;
        setlogpar("rotate", false);
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(Text, AlignedTextEndingInAScript) {
    openplot();
    setstrpar("align", "right");
    pstext(0, 0, "  ");
    EXPECT_EQ(sincemark(),
              "\n0 0 moveto\n/text {\n} def\n/process { stringwidth pop add } def\n"
              "gsave 0 text grestore -1 mul 0 rmoveto\n/process { show } def text\n");
    pstext(0, 0, "m@^3");
    EXPECT_EQ(sincemark(),
              "\n0 0 moveto\n/text {\n/Helvetica 12 font\n(m) process\n0 4.8 rmoveto\n"
              "/Helvetica 9.6 font\n(3) process\n} def\n/process { stringwidth pop add } def\n"
              "gsave 0 text grestore -1 mul 0 rmoveto\n/process { show } def text\n"
              "0 -4.8 rmoveto\n");
}

TEST_F(Text, UserCoordinatesArePlacedOnTheViewport) {
    openplot();
    setrealpar("X0", 0);
    setrealpar("X1", 1);
    setrealpar("Y0", 0);
    setrealpar("Y1", 1e-9);
    pstext(0.5, 2.5e-10, "q");
    EXPECT_EQ(sincemark(), "\n0 -125 moveto\n/Helvetica 12 font\n(q) show\n");
}

// A long piece full of characters to escape is written whole, on one line.
TEST_F(Text, LongPieceIsEscapedWhole) {
    openplot();
    setrealpar("textsize", 0.4);
    std::string text(1000, '(');
    pstext(0, 0, text);
    auto lines = splitlines(sincemark());
    ASSERT_EQ(lines.size(), 4u);
    std::string want = "(";
    for (int i = 0; i < 1000; ++i) want += "\\(";
    want += ") show";
    EXPECT_EQ(lines[3], want);
}

// A text running off the page is cut at its edge: the file stays inside its bounding box, on
// kept pages as on set-up ones (checked at the end).
TEST_F(Text, TextBeyondThePageIsCutAtItsEdge) {
    beyondpage = true;
    openplot("landscape");
    const std::string wide(200, 'W');
    pstext(0, 0, wide);
    psnewpage(true);
    setstrpar("align", "right");
    pstext(0, 0, wide);
    openplot();
    setrealpar("textsize", 40);
    pstext(-250, 400, wide);
}

// A font scaled to a size written as 0 can be neither shown nor measured: such pieces, whole
// texts of size 0 and scripts that shrink to it, are left out (Ghostscript checks the file).
TEST_F(Text, PiecesOfASizeWrittenAsZeroAreLeftOut) {
    openplot();
    setrealpar("textsize", 0);
    pstext(0, 0, "ab");
    EXPECT_EQ(sincemark(), "\n0 0 moveto\n");
    setstrpar("align", "center");
    pstext(0, 0, "ab");
    EXPECT_EQ(sincemark(),
              "\n0 0 moveto\n/text {\n} def\n/process { stringwidth pop add } def\n"
              "gsave 0 text grestore -0.5 mul 0 rmoveto\n/process { show } def text\n");
    setrealpar("textsize", 0.06);
    pstext(0, 0, "m@^2");
    EXPECT_EQ(sincemark(),
              "\n0 0 moveto\n/text {\n/Helvetica 0.1 font\n(m) process\n0 0 rmoveto\n} def\n"
              "/process { stringwidth pop add } def\ngsave 0 text grestore -0.5 mul 0 rmoveto\n"
              "/process { show } def text\n0 0 rmoveto\n");
    EXPECT_EQ(messages(), "");
}

TEST_F(Text, NothingWithoutOutput) {
    pstext(0, 0, "@Tx");
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(plotstyle.font, "Helvetica");
    EXPECT_TRUE(plotout.fonts.empty());
}

}  // namespace
