/*
 * Tests how the plot command draws each list-mode subcommand over the rows of list data. readplot
 * loads rows whose first number is x and whose later numbers are y1, y2 and so on. plot then runs
 * one statement, and afterecho strips the echoed statement from the text sincemark returns, so
 * each case compares only the drawing and the messages. openplot must come first, and
 * "autoscale=off" keeps data values equal to points on the page. Further tests cover lists with no
 * rows, column names above y99, and normal-mode values that overflow.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/messages.h"
#include "plotcmdtest.h"
#include "plotting/grfreader.h"
#include "plotting/plotstate.h"

namespace {

using ListDrawing = PlotCmdTest;

// One case: a statement, the PostScript expected after its echo, and the exact text reported; an
// empty string expects nothing.
struct DrawCase {
    const char* statement;
    const char* drawn;  // the lines after the echo
    const char* messages;
};

// Rows x = 1, 2, 4 with y1 = 10 x and y2 = -10 x; user coordinates are points (no autoscaling).
const DrawCase listcases[] = {
    {"line",
     "1 10 newpath moveto\n2 20 lineto\n4 40 lineto\nstroke\n"
     "1 -10 newpath moveto\n2 -20 lineto\n4 -40 lineto\nstroke\n",
     ""},
    {"line x y1 y2",
     "1 10 newpath moveto\n2 20 lineto\n4 40 lineto\nstroke\n"
     "1 -10 newpath moveto\n2 -20 lineto\n4 -40 lineto\nstroke\n",
     ""},
    {"line y1/2", "1 5 newpath moveto\n2 10 lineto\n4 20 lineto\nstroke\n", ""},
    {"polygon y2 y1 x",
     "-10 10 newpath moveto\n-20 20 lineto\n-40 40 lineto\nclosepath borderarea\n"
     "-10 1 newpath moveto\n-20 2 lineto\n-40 4 lineto\nclosepath borderarea\n",
     ""},
    {"spline x x*2", "1 2 newpath moveto\n4 8 lineto\nstroke\n", ""},
    {"curve", "", "*** ERROR: Illegal number of points.\n"},  // three points; once, not per column
    {"dot y1",
     "1 10 3 3 0 360 arcpath borderarea\n2 20 3 3 0 360 arcpath borderarea\n"
     "4 40 3 3 0 360 arcpath borderarea\n",
     ""},
    {"square",
     "-2 7 4 13 rect borderarea\n-1 17 5 23 rect borderarea\n1 37 7 43 rect borderarea\n"
     "-2 -13 4 -7 rect borderarea\n-1 -23 5 -17 rect borderarea\n1 -43 7 -37 rect borderarea\n",
     ""},
    {"cross 0 y1-y1",
     "-3 -3 newpath moveto\n3 3 lineto\nstroke\n-3 3 newpath moveto\n3 -3 lineto\nstroke\n"
     "-3 -3 newpath moveto\n3 3 lineto\nstroke\n-3 3 newpath moveto\n3 -3 lineto\nstroke\n"
     "-3 -3 newpath moveto\n3 3 lineto\nstroke\n-3 3 newpath moveto\n3 -3 lineto\nstroke\n",
     ""},
    // A histogram of y1: bars halfway to the neighbours, the outer ones to the user range.
    {"rectangle",
     "-250 0 1.5 10 rect borderarea\n1.5 0 3 20 rect borderarea\n3 0 250 40 rect borderarea\n", ""},
    {"rectangle x y2 x+1 y1",
     "1 -10 2 10 rect borderarea\n2 -20 3 20 rect borderarea\n4 -40 5 40 rect borderarea\n", ""},
    {"rectangle x y1", "", "*** ERROR: Illegal number of parameters.\n"},
    {"arc x y1 2",
     "1 10 2 2 0 360 arcpath borderarea\n2 20 2 2 0 360 arcpath borderarea\n"
     "4 40 2 2 0 360 arcpath borderarea\n",
     ""},
    {"arc x 0 x 1 x*10 90",
     "1 0 1 1 10 90 arcpath borderarea\n2 0 2 1 20 90 arcpath borderarea\n"
     "4 0 4 1 40 90 arcpath borderarea\n",
     ""},
    {"arc x y1", "", "*** ERROR: Illegal number of parameters.\n"},
    {"arc x y1 1 1 0 360 0", "", "*** ERROR: Illegal number of parameters.\n"},
    {"errorbar 0 y2 y1",
     "-3 -10 newpath moveto\n3 -10 lineto\nstroke\n-3 10 newpath moveto\n3 10 lineto\nstroke\n"
     "0 -10 newpath moveto\n0 10 lineto\nstroke\n"
     "-3 -20 newpath moveto\n3 -20 lineto\nstroke\n-3 20 newpath moveto\n3 20 lineto\nstroke\n"
     "0 -20 newpath moveto\n0 20 lineto\nstroke\n"
     "-3 -40 newpath moveto\n3 -40 lineto\nstroke\n-3 40 newpath moveto\n3 40 lineto\nstroke\n"
     "0 -40 newpath moveto\n0 40 lineto\nstroke\n",
     ""},
    {"errorbar x y1", "", "*** ERROR: Illegal number of parameters for an errorbar.\n"},
    {"dot x log(x-1)", "", "*** ERROR: Illegal expression \"log(x-1)\".\n"},
};

// The echo of the statement, an empty line and "% " with the subcommand, comes first.
std::string afterecho(const std::string& written) {
    // The text starts with the newline of the empty line, so the search begins at index 1 and
    // finds the end of the echo line: for "\n% line\n1 10 ..." it finds index 7 and keeps what
    // follows. Text with no such newline, the empty string included, is returned whole.
    std::size_t end = written.find('\n', 1);
    return end == std::string::npos ? written : written.substr(end + 1);
}

TEST_F(ListDrawing, EveryFormOverTheRows) {
    openplot();
    // Without autoscaling, reading the rows leaves the user range alone, so a data value is
    // written as the same number of points.
    plot("autoscale=off");
    readplot("1 10 -10\n2 20 -20\n4 40 -40\n");
    ASSERT_TRUE(listdata.mode);
    mark();
    // sincemark returns only the text since its previous call and messages only what this
    // statement reported, so each case stands alone. For "square", a mark size of 6 centres a
    // 6-point square on (1, 10), giving -2 7 4 13. For "rectangle", the bars split halfway between
    // x = 1, 2 and 4, at 1.5 and 3, and the outer edges reach the user range at -250 and 250.
    for (const auto& c : listcases) {
        plot(c.statement);
        EXPECT_EQ(afterecho(sincemark()), c.drawn) << c.statement;
        EXPECT_EQ(messages(), c.messages) << c.statement;
    }
}

// The semi-axes of a list-mode arc are user units in both directions.
TEST_F(ListDrawing, ArcsScaleBothAxes) {
    openplot();
    // An X range of 1000 units over the default 500-point width halves every x distance. The data
    // x of 2 is drawn at 1 and the semi-axis of 2 becomes 1 point across, while y keeps 1 point
    // per unit.
    plot("autoscale=off X0=-500 X1=500");
    readplot("2 10\n");
    mark();
    plot("arc x y1 2");
    EXPECT_EQ(afterecho(sincemark()), "1 10 1 2 0 360 arcpath borderarea\n");
    plot("mode=normal");
    mark();
    plot("arc 2 10 2");  // a circle on the page when b is left out
    EXPECT_EQ(afterecho(sincemark()), "1 10 1 1 0 360 arcpath borderarea\n");
    EXPECT_EQ(messages(), "");
}

// Without rows the list forms draw nothing, but a wrong count is still reported.
TEST_F(ListDrawing, NoRowsDrawNothing) {
    openplot();
    // Turns list mode on without reading any rows, so every list form has no data to draw.
    plot("mode=list");
    mark();
    const DrawCase cases[] = {
        {"line", "", ""},
        {"line x y1", "", ""},
        {"dot y1", "", ""},
        {"rectangle", "", ""},
        {"arc x y1 2", "", ""},
        {"errorbar x y1 y2", "", ""},
        {"rectangle x", "", "*** ERROR: Illegal number of parameters.\n"},
        {"arc x y1", "", "*** ERROR: Illegal number of parameters.\n"},
        {"errorbar x", "", "*** ERROR: Illegal number of parameters for an errorbar.\n"},
    };
    for (const auto& c : cases) {
        plot(c.statement);
        EXPECT_EQ(afterecho(sincemark()), c.drawn) << c.statement;
        EXPECT_EQ(messages(), c.messages) << c.statement;
    }
}

// Column 101 is y100, not y10, whether named alone or inside an expression.
TEST_F(ListDrawing, HundredsOfColumnsKeepTheirNames) {
    openplot();
    plot("autoscale=off");
    std::string row = "1";
    // Builds one row "1 1 2 ... 120": x is 1 and column yk holds k, so the height drawn names the
    // column that was read.
    for (int k = 1; k <= 120; ++k) {
        row += ' ';
        row += std::to_string(k);
    }
    readplot(row + "\n");
    ASSERT_EQ(listdata.ycols, 120);
    mark();
    // Every form must draw at y = 100; the last reaches it through y10 times 10, so y10 inside an
    // expression is still its own column.
    for (const char* statement : {"dot x y100", "dot y100", "dot x y100+0", "dot x y10*10"}) {
        plot(statement);
        EXPECT_EQ(afterecho(sincemark()), "1 100 3 3 0 360 arcpath borderarea\n") << statement;
    }
    // A single expression is taken as y over the x column, and y120 - y99 gives 120 - 99 = 21.
    plot("dot y120-y99");
    EXPECT_EQ(afterecho(sincemark()), "1 21 3 3 0 360 arcpath borderarea\n");
    EXPECT_EQ(messages(), "");
}

// Normal mode: the words are the coordinates; a value that is not finite is never drawn.
TEST_F(ListDrawing, NormalModeValuesThatOverflowAreRefused) {
    openplot();
    // 1e308*10 exceeds the largest double and becomes infinite; line names the expression, while
    // the other subcommands name the parameter that received it.
    const DrawCase cases[] = {
        {"line 0 0 1e308*10 0", "", "*** ERROR: Illegal expression \"1e308*10\".\n"},
        {"dot 0 -1e308*10", "", "*** ERROR: Illegal value \"-1e308*10\" for parameter \"y\".\n"},
        {"rect 0 0 1 1e308*10", "",
         "*** ERROR: Illegal value \"1e308*10\" for parameter \"y2\".\n"},
        {"errorbar 0 0 1e308*10", "",
         "*** ERROR: Illegal value \"1e308*10\" for parameter \"y2\".\n"},
        {"arc 0 0 1 t2=1e308*10", "",
         "*** ERROR: Illegal value \"1e308*10\" for parameter \"t2\".\n"},
    };
    for (const auto& c : cases) {
        plot(c.statement);
        EXPECT_EQ(afterecho(sincemark()), c.drawn) << c.statement;
        EXPECT_EQ(messages(), c.messages) << c.statement;
    }
}

}  // namespace
