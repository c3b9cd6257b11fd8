#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/messages.h"
#include "plotting/layout.h"
#include "plotting/pages.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "pstest.h"

namespace {

using Layout = PlotTest;

struct View {
    double x0, x1, y0, y1;
};

void expectview(const View& v, const std::string& what) {
    EXPECT_NEAR(plotcoords.viewx0, v.x0, 1e-9) << what;
    EXPECT_NEAR(plotcoords.viewx1, v.x1, 1e-9) << what;
    EXPECT_NEAR(plotcoords.viewy0, v.y0, 1e-9) << what;
    EXPECT_NEAR(plotcoords.viewy1, v.y1, 1e-9) << what;
}

// The plot subcommand's defaults: area -250..250 by -325..325, gaps 0.2, no aspect.
void defaultlayout(int rows, int columns, double aspect = 0) {
    pslayout(0, rows, columns, -250, 250, -325, 325, 0.2, 0.2, aspect);
}

TEST_F(Layout, PanelsRunAlongTheRowsAndOverflowOntoANewPage) {
    openplot();
    setrealpar("x0", -10);  // the layout itself leaves the viewport alone
    defaultlayout(2, 1);
    EXPECT_EQ(plotcoords.viewx0, -10);
    EXPECT_EQ(plotlayout.panel, 0);
    EXPECT_EQ(sincemark(), "1 setlinewidth\n");
    selectpanel(0);
    expectview({-150, 250, 65, 325}, "panel 1");
    selectpanel(0);
    expectview({-150, 250, -260, 0}, "panel 2");
    EXPECT_EQ(plotout.pagecount, 1);
    setrealpar("X1", 1000);
    mark();
    selectpanel(0);
    EXPECT_EQ(plotlayout.panel, 1);
    expectview({-150, 250, 65, 325}, "panel 1 of page 2");
    EXPECT_EQ(plotout.pagecount, 2);
    // The new page keeps the settings: no page setup, the user coordinates stay.
    EXPECT_EQ(sincemark().find("%%BeginSetup"), std::string::npos);
    EXPECT_EQ(plotcoords.plotx1, 1000);
    EXPECT_EQ(messages(), "");
}

TEST_F(Layout, GivenPanelsWrapIntoThePage) {
    openplot();
    defaultlayout(2, 3);
    selectpanel(5);
    EXPECT_EQ(plotlayout.panel, 5);
    // Panel 5: the second row and column, of cells 166.67 x 325.
    const double w = 500.0 / 3;
    expectview({-250 + w + 0.2 * w, -250 + 2 * w, -260, 0}, "panel 5");
    selectpanel(7);
    EXPECT_EQ(plotlayout.panel, 1);
    EXPECT_EQ(plotout.pagecount, 2);
    selectpanel(12);
    EXPECT_EQ(plotlayout.panel, 6);
    EXPECT_EQ(plotout.pagecount, 3);
    selectpanel(1);  // an earlier panel stays on the page
    EXPECT_EQ(plotout.pagecount, 3);
}

struct ScaleCase {
    int rows, columns;
    double x0, x1, y0, y1, xgap, ygap, aspect;
    double f, textsize;  // the scale of the sizes and the text size
    View panel1;
};
const double small = std::pow(125.0 / 300, 0.6000000238418579);
const ScaleCase scalecases[] = {
    {1, 1, -250, 250, -250, 250, 0, 0, 0, 1, 12, {-250, 250, -250, 250}},
    {3, 4, -250, 250, -325, 325, 0.2, 0.2, 0, small, 7, {-225, -125, 151.66666666666666, 325}},
    // A tiny cell, and cells of an inverted area, get the smallest scale.
    {1, 1, 0, 10, 0, 10, 0.2, 0.2, 0, 0.33000001311302185, 4, {2, 10, 2, 10}},
    {1, 1, 250, -250, -250, 250, 0.2, 0.2, 0, 0.33000001311302185, 4, {150, -250, -150, 250}},
    // An aspect sets the cells' height from their width; y0 is not used.
    {1, 1, -250, 250, 0, 250, 0.2, 0.2, 1, 1, 12, {-150, 250, -150, 250}},
};

TEST_F(Layout, SizesFollowTheCells) {
    for (const auto& c : scalecases) {
        openplot();
        pslayout(0, c.rows, c.columns, c.x0, c.x1, c.y0, c.y1, c.xgap, c.ygap, c.aspect);
        std::string what = std::to_string(c.rows) + "x" + std::to_string(c.columns);
        EXPECT_DOUBLE_EQ(plotstyle.linewidth, c.f) << what;
        EXPECT_DOUBLE_EQ(plotstyle.halfmark, 3 * c.f) << what;
        EXPECT_EQ(plotstyle.textsize, c.textsize) << what;
        selectpanel(0);
        expectview(c.panel1, what);
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(Layout, EndsWithANegativePanelOrAPageSetup) {
    openplot();
    defaultlayout(2, 2);
    pslayout(-1, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(plotlayout.panel, -1);
    const PlotCoords before = plotcoords;
    selectpanel(0);  // no layout: nothing happens
    pslayout(3, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(plotcoords.viewx0, before.viewx0);
    EXPECT_EQ(plotout.pagecount, 1);
    defaultlayout(2, 2);
    psnewpage(false);
    EXPECT_EQ(plotlayout.panel, -1);
    // Selecting through pslayout with rows 0 is the frame's selection.
    defaultlayout(2, 2);
    pslayout(4, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(plotlayout.panel, 4);
}

TEST_F(Layout, NothingWithoutOutput) {
    pslayout(0, 2, 2, -250, 250, -325, 325, 0.2, 0.2, 0);
    EXPECT_EQ(messages(), "*** ERROR: No plot file open.\n");
    EXPECT_EQ(plotlayout.panel, -1);
    EXPECT_EQ(plotstyle.textsize, 12);
}

}  // namespace
