/*
 * Tests the dispatch of plot statements. findsubcommand maps a word or its beginning to a
 * subcommand number. plot runs one statement: it echoes the statement into the open output as an
 * empty line and a "% " comment, then writes the drawing or reports an error. The tests cover
 * parse errors, refusals without an output, the output and file subcommands, set, parameters taken
 * from variables, scaling over list rows, user ranges that cannot be drawn, clipping and new
 * pages.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/messages.h"
#include "foundation/units.h"
#include "language/params.h"
#include "language/variables.h"
#include "plotcmdtest.h"
#include "plotting/grfreader.h"
#include "plotting/plotcmd.h"
#include "plotting/plotstate.h"

namespace {

using PlotCommand = PlotCmdTest;

// A beginning shared by several subcommands gives -1: "fil" finds file, but "fi" also begins fit.
// "s", "p" and the empty word give -1 for the same reason. A word that begins no subcommand, such
// as "x" or "files", gives 0.
TEST(PlotSubcommands, FoundByTheirBeginnings) {
    struct Case {
        const char* word;
        int number;
    };
    const Case cases[] = {
        {"ps", 1},   {"file", 4}, {"fil", 4},   {"fi", -1},     {"f", -1}, {"rect", 10},
        {"s", -1},   {"set", 5},  {"sp", 19},   {"spline", 19}, {"p", -1}, {"po", 7},
        {"new", 31}, {"x", 0},    {"files", 0}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(findsubcommand(c.word), c.number) << c.word;
}

// What each statement writes into an open output and reports.
TEST_F(PlotCommand, EchoAndDispatch) {
    struct Case {
        const char* statement;
        const char* output;
        const char* messages;
    };
    // The echo names the full subcommand ("comm" becomes comment, "rect" becomes rectangle) and
    // collapses blanks outside quotes. It is written even when the statement then fails, and an
    // empty statement is taken as set.
    const Case cases[] = {
        {"", "\n% set\n", ""},
        {"comment a  \"b  c\"", "\n% comment a b  c\n% a b  c\n", ""},
        {"comm", "\n% comment\n\n", ""},
        {"write", "\n% write\n\n", ""},
        {"write %!raw   line", "\n% write %!raw line\n%!raw line\n", ""},
        {"linewidth=2", "\n% set linewidth=2\n2 setlinewidth\n", ""},
        {"set dash=1,6", "\n% set dash=1,6\n[ 1 6 ] 0 setdash\n", ""},
        {"rect 0 0 2*50 50", "\n% rectangle 0 0 2*50 50\n0 0 100 50 rect borderarea\n", ""},
        {"line 0 0 100", "\n% line 0 0 100\n", "*** ERROR: Odd number of coordinates.\n"},
        {"line 0 0 100 foo(", "\n% line 0 0 100 foo(\n",
         "*** ERROR: Illegal expression \"foo(\".\n"},
        {"line 0 0 1e999 0", "\n% line 0 0 1e999 0\n",
         "*** ERROR: Illegal expression \"1e999\".\n"},
        {"line 0 0 100 100", "\n% line 0 0 100 100\n0 0 newpath moveto\n100 100 lineto\nstroke\n",
         ""},
        {"line", "\n% line\n", ""},
        {"dot 1 2", "\n% dot 1 2\n1 2 3 3 0 360 arcpath borderarea\n", ""},
        {"arc 0 0 5", "\n% arc 0 0 5\n0 0 5 5 0 360 arcpath borderarea\n", ""},
        {"errorbar 1 2", "\n% errorbar 1 2\n",
         "*** ERROR: Illegal number of parameters for an errorbar.\n"},
        {"errorbar 1 2 3",
         "\n% errorbar 1 2 3\n-2 2 newpath moveto\n4 2 lineto\nstroke\n-2 3 newpath moveto\n"
         "4 3 lineto\nstroke\n1 2 newpath moveto\n1 3 lineto\nstroke\n",
         ""},
        {"text 0 0", "\n% text 0 0\n", ""},
        {"text 0 0 Hello  world",
         "\n% text 0 0 Hello world\n\n0 0 moveto\n/Helvetica 12 font\n(Hello world) show\n", ""},
        {"label top 5", "\n% label top 5\n5 251.6 newpath moveto\n5 255.2 lineto\nstroke\n", ""},
        {"layout rows=2", "\n% layout rows=2\n1 setlinewidth\n", ""},
        {"frame ytext=\"T [K]\" tics=off",
         "\n% frame ytext=T [K] tics=off\n-161 195 moveto 90 rotate\n/text {\n(T [K]) process\n"
         "} def\n/process { stringwidth pop add } def\ngsave 0 text grestore -0.5 mul 0 rmoveto\n"
         "/process { show } def text\n-90 rotate\n/fillmode { } def\n"
         "-150.5 64.5 250.5 325.5 rect borderarea\n"
         "gsave -150 65 250 325 rect gsave area grestore clip\n/fillmode { } def\n",
         ""},
        {"fit x y1 0 1", "\n% fit x y1 0 1\n", "*** ERROR: Missing list data for fitting.\n"},
        {"function y1", "\n% function y1\n", "*** ERROR: Illegal expression \"y1\".\n"},
        {"scale x", "\n% scale x\n", "*** ERROR: Missing list data for scaling.\n"},
    };
    openplot();
    for (const auto& c : cases) {
        plot(c.statement);
        EXPECT_EQ(sincemark(), c.output) << c.statement;
        EXPECT_EQ(messages(), c.messages) << c.statement;
        // msgstate.error must be set exactly when the case expects a message.
        EXPECT_EQ(msgstate.error, *c.messages != 0) << c.statement;
    }
    // A function is drawn as a line of 200 points over the user x range.
    plot("set x0=-250 x1=250 y0=-250 y1=250");
    // Discards the echo of the set statement.
    sincemark();
    plot("function x/2");
    const auto lines = splitlines(sincemark());
    ASSERT_EQ(lines.size(), 203u);  // an empty line, the echo, 200 points and the stroke
    EXPECT_EQ(lines[2], "-250 -125 newpath moveto");
    EXPECT_EQ(lines[201], "250 125 lineto");
    EXPECT_EQ(lines[202], "stroke");
    EXPECT_EQ(messages(), "");
}

// A user range whose width or points per unit are no finite numbers puts no point where it
// belongs: every subcommand that would draw with it is refused, naming the range, and draws
// nothing; the others go on.
TEST_F(PlotCommand, DrawingWithARangeThatCannotBeDrawnIsRefused) {
    struct Range {
        const char* set;
        const char* message;
    };
    // No double can hold the scale of these ranges. A view hundreds of points wide over 1e-310
    // units needs more than 1e312 points per unit. -1e308 to 1e308 is 2e308 wide, which overflows.
    // The Y range is inverted and just as narrow.
    const Range ranges[] = {
        {"X0=0 X1=1e-310",
         "*** ERROR: Illegal range 0.0 to 1.0E-310 for plot parameters \"X0\" and \"X1\".\n"},
        {"X0=-1e308 X1=1e308",
         "*** ERROR: Illegal range -1.0E+308 to 1.0E+308 for plot parameters \"X0\" and "
         "\"X1\".\n"},
        {"Y0=1e-310 Y1=-1e-310",
         "*** ERROR: Illegal range 1.0E-310 to -1.0E-310 for plot parameters \"Y0\" and "
         "\"Y1\".\n"},
    };
    const char* drawing[] = {
        "line 0 0 1 1",      "polygon 0 0 1 1 1 0", "curve 0 0 1 1 2 0 3 1",
        "shape 0 0 1 1 2 0", "rect 0 0 1 1",        "arc 0 0 1",
        "dot 0 0",           "square 0 0",          "caro 0 0",
        "plus 0 0",          "cross 0 0",           "triangle 0 0",
        "errorbar 0 0 1",    "spline 0 0 1 1 2 0",  "longspline 0 0 1 1 2 0",
        "text 0 0 a",        "label x 0 a",         "function x",
        "clip 0 0 1 1",      "frame xtext=x",
    };
    const char* others[] = {"clip off", "comment still written", "linewidth=2", "write % raw"};
    openplot();
    for (const auto& r : ranges) {
        // Restores a drawable range first, so each bad range is the only cause of the refusals
        // below.
        plot("X0=0 X1=1 Y0=0 Y1=1");
        plot(r.set);
        // Setting the range is accepted; the refusal comes only when a subcommand draws with it.
        ASSERT_EQ(messages(), "") << r.set;
        for (const char* statement : drawing) {
            // Drops what earlier statements wrote, so the lines counted below belong to this
            // statement alone.
            sincemark();
            plot(statement);
            EXPECT_EQ(messages(), r.message) << r.set << ": " << statement;
            EXPECT_TRUE(msgstate.error) << r.set << ": " << statement;
            const auto lines = splitlines(sincemark());
            EXPECT_EQ(lines.size(), 2u) << r.set << ": " << statement;  // the echo alone
        }
        // Subcommands that put no point on the page still run without a message under the bad
        // range.
        for (const char* statement : others) {
            plot(statement);
            EXPECT_EQ(messages(), "") << r.set << ": " << statement;
        }
    }
}

TEST_F(PlotCommand, ParseErrorsComeBeforeTheEcho) {
    openplot();
    for (const char* statement :
         {"s", "5 5", "layout rows=0", "frame tics=z", "clip 1 2 3", "newpage now", "close now",
          "scale z", "set rotate=sideways", "set linewidth=2 foo=3"}) {
        plot(statement);
        EXPECT_TRUE(msgstate.error) << statement;
        EXPECT_NE(messages(), "") << statement;
    }
    // The parses of set that passed have applied their parameters.
    EXPECT_EQ(plotstyle.linewidth, 2);
}

TEST_F(PlotCommand, EverySubcommandButTheFourNeedsAnOutput) {
    // With no output open, set is refused and its parameter is not applied.
    plot("linewidth=3");
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    EXPECT_NE(plotstyle.linewidth, 3);
    // Closing with no output open does nothing, quietly.
    plot("close");
    EXPECT_EQ(messages(), "");
    EXPECT_FALSE(msgstate.error);
    // mif is refused as a format here and no file a.mif is made.
    plot("mif file=" + path("a"));
    EXPECT_EQ(messages(), "*** ERROR: Illegal plot format \"mif\".\n");
    EXPECT_FALSE(std::filesystem::exists(path("a.mif")));
    // "land" selects landscape, "letter" selects a page 612 points wide, and ".ps" is appended to
    // the output name.
    plot("ps " + path("b") + " orientation=land size=letter");
    EXPECT_EQ(messages(), "");
    EXPECT_FALSE(plotout.noplotfile);
    EXPECT_FALSE(plotout.portrait);
    EXPECT_EQ(plotout.pagewidth, 612);
    EXPECT_EQ(unitname(psunit), path("b.ps"));
}

TEST_F(PlotCommand, OutputAndPlotFileSubcommandsSwitchListModeOff) {
    openplot();
    // Each of the three statements, reading a file that does not exist included, leaves list mode
    // off.
    for (const std::string& statement :
         {"mif file=" + path("m"), "ps " + path("p.ps"), "file " + path("missing")}) {
        listdata.mode = true;
        plot(statement);
        EXPECT_FALSE(listdata.mode) << statement;
    }
    plot("ps");  // a parse that fails leaves the mode alone
    EXPECT_TRUE(msgstate.error);
    EXPECT_FALSE(listdata.mode);
    // Discards the messages of the failed parse.
    messages();
}

TEST_F(PlotCommand, SetAppliesWhatItIsGiven) {
    openplot();
    plot("set mode=list");
    EXPECT_TRUE(listdata.mode);
    plot("line");  // list mode without rows draws nothing
    // The count is checked although there are no rows.
    plot("rectangle x");
    EXPECT_EQ(messages(), "*** ERROR: Illegal number of parameters.\n");
    plot("weight=bold angle=oblique rotate=on");
    EXPECT_TRUE(plotstyle.bold);
    EXPECT_TRUE(plotstyle.italic);
    EXPECT_TRUE(plotstyle.rotate);
    // weight=regular clears bold but leaves italic, and the font name "Cour" is completed to
    // Courier.
    plot("weight=regular font=Cour");
    EXPECT_FALSE(plotstyle.bold);
    EXPECT_TRUE(plotstyle.italic);
    EXPECT_EQ(plotstyle.font, "Courier");
    // Only Y1 is given, so Y0 keeps -250. autoscale=x turns autoscaling on for x and off for y,
    // and mode=normal ends list mode.
    plot("x0=-100 x1=100 X0=0 X1=10 Y1=5 autoscale=x mode=normal");
    EXPECT_EQ(plotcoords.viewx0, -100);
    EXPECT_EQ(plotcoords.viewx1, 100);
    EXPECT_EQ(plotcoords.plotx1, 10);
    EXPECT_EQ(plotcoords.ploty1, 5);
    EXPECT_EQ(plotcoords.ploty0, -250);
    EXPECT_TRUE(plotstyle.autoscalex);
    EXPECT_FALSE(plotstyle.autoscaley);
    EXPECT_FALSE(listdata.mode);
    EXPECT_EQ(messages(), "");
}

TEST_F(PlotCommand, VariablesSupplyTheSubcommandAndItsParameters) {
    openplot();
    // With the prefix "plot", plot_command supplies the subcommand of an empty statement and
    // plot_set_linewidth a parameter of set.
    setvar(*ev, "plot_set_linewidth", "4", setanylevel);
    setvar(*ev, "plot_command", "comment", setanylevel);
    setparprefix("plot");
    plot("");
    EXPECT_EQ(sincemark(), "\n% comment\n\n");
    setparprefix("plot");
    plot("set");
    EXPECT_EQ(sincemark(), "\n% set\n4 setlinewidth\n");
    EXPECT_EQ(messages(), "");
}

TEST_F(PlotCommand, ScaleOverTheRowsOfTheListData) {
    openplot();
    // The rows give x 1..3, y1 2..6 and y2 -5..-1. Without exact, scale widens the range it finds
    // by 5% of its width on each side: x 1..3 becomes 0.9..3.1, and y -5..6 becomes -5.55..6.55.
    readplot("1 2 -1\n2 4 -3\n3 6 -5\n");
    mark();
    struct Case {
        const char* statement;
        double lo, hi;
        bool yaxis;
    };
    // "scale y" alone covers every y column, -5 to 6; with an expression, the range of the
    // expression's values is scaled instead.
    const Case cases[] = {
        {"scale x exact", 1, 3, false},        {"scale y exact", -5, 6, true},
        {"scale y y1*2 exact", 4, 12, true},   {"scale y y1 y2", -5.55, 6.55, true},
        {"scale x x-10 exact", -9, -7, false}, {"scale x", 0.9, 3.1, false},
    };
    for (bool mode : {true, false}) {  // also outside list mode: the rows are there
        for (const auto& c : cases) {
            listdata.mode = mode;
            plot(c.statement);
            EXPECT_EQ(messages(), "") << c.statement;
            EXPECT_NEAR(c.yaxis ? plotcoords.ploty0 : plotcoords.plotx0, c.lo, 1e-6) << c.statement;
            EXPECT_NEAR(c.yaxis ? plotcoords.ploty1 : plotcoords.plotx1, c.hi, 1e-6) << c.statement;
        }
    }
    // Only two y columns were read, so y3 is not a valid name.
    plot("scale y y3");
    EXPECT_EQ(messages(), "*** ERROR: Illegal expression \"y3\".\n");
}

TEST_F(PlotCommand, ListModeArgumentsAreEvaluatedBeforeTheDrawing) {
    openplot();
    plot("autoscale=off");
    readplot("1 2\n2 4\n");
    // An expression that fails is reported, 1/0 included, before anything is drawn.
    for (const char* statement : {"line x y1*2 foo(", "dot x foo(", "errorbar x y1 1/0"}) {
        plot(statement);
        EXPECT_EQ(messages().find("*** ERROR: Illegal expression"), 0u) << statement;
    }
    mark();
    plot("line x y1*2");
    EXPECT_EQ(sincemark(), "\n% line x y1*2\n1 4 newpath moveto\n2 8 lineto\nstroke\n");
    // arc needs a radius as well, so x and y1 alone are refused after the echo and nothing is
    // drawn.
    plot("arc x y1");
    EXPECT_EQ(messages(), "*** ERROR: Illegal number of parameters.\n");
    EXPECT_EQ(sincemark(), "\n% arc x y1\n");
}

TEST_F(PlotCommand, ClipAndNewpage) {
    openplot();
    // clip with a rectangle saves the state with gsave before clipping. clip off restores it with
    // grestore, and clip alone clips again to the stored rectangle.
    plot("clip 0 0 100 100");
    EXPECT_NE(sincemark().find("\ngsave 0 0 100 100 rect"), std::string::npos);
    plot("clip off");
    EXPECT_EQ(sincemark(), "\n% clip off\ngrestore\n");
    plot("clip");
    EXPECT_NE(sincemark().find("\ngsave 0 0 100 100 rect"), std::string::npos);
    // A plain newpage keeps the settings and writes no page setup, while "newpage reset" writes
    // the setup again; each adds one page, giving 3.
    plot("newpage");
    const std::string kept = sincemark();
    EXPECT_NE(kept.find("%%Page: 2 2"), std::string::npos);
    EXPECT_EQ(kept.find("%%BeginSetup"), std::string::npos);
    plot("newpage reset");
    EXPECT_NE(sincemark().find("%%BeginSetup"), std::string::npos);
    EXPECT_EQ(plotout.pagecount, 3);
    EXPECT_EQ(messages(), "");
}

}  // namespace
