#include "plotting/pages.h"

#include <string>

#include "plotting/clip.h"
#include "plotting/coords.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"

namespace {

constexpr double clipinset = 0.1;  // points by which the page's clip lies inside the page

void addint(std::string& line, int value) {
    NumText buf;
    line += fmtint(value, buf);
}

// The viewport and the user coordinates of a page begun with its defaults.
constexpr PlotCoords pagecoords{-250, 250, -250, 250, -250, 250, -250, 250};

// The defaults of a new page: the coordinates, the drawing settings but the text's rotation, no
// clipping and no panel layout; the settings of the graphics state written as the page's setup.
void pagesetup() {
    pscomment("");
    pscomment("------ Initializations ------");
    pscomment("");
    psemit("%%BeginSetup");
    coordrecord = pagecoords;
    const bool rotate = plotstyle.rotate;
    plotstyle = PlotStyle{};
    plotstyle.rotate = rotate;
    plotout.clip = false;
    plotout.cliprect = nocliprect;
    plotlayout = PlotLayout{};
    pswriteink();
    psemit("%%EndSetup");
}

}  // namespace

void psnewpage(bool keep) {
    if (!psready()) return;
    if (plotout.pagecount > 0) {
        if (plotout.clip) psclipend();
        psemit("end");
        psemit("saveobj restore");
        psemit("showpage");
    }
    framepage = FramePage{};
    int n = ++plotout.pagecount;
    std::string title = "------ Page ";
    addint(title, n);
    title += " ------";
    pscomment("");
    pscomment(title);
    pscomment("");
    std::string& line = psbuffer("%%Page: ");
    addint(line, n);
    line += ' ';
    addint(line, n);
    psemit(line);
    psemit("/saveobj save def");
    if (keep)
        pswriteink();
    else
        pagesetup();
    plotout.fontstale = true;
    psemit("vyrdeldict begin");
    // Nothing drawn leaves the page that the bounding box declares: a text longer than the page
    // is wide is cut at its edge. The clip keeps a tenth of a point inside, so that no device
    // pixel it touches lies outside.
    std::string& pageclip = psbuffer();
    addpair(pageclip, clipinset, clipinset);
    pageclip += ' ';
    addpair(pageclip, plotout.pagewidth - clipinset, plotout.pageheight - clipinset);
    pageclip += " rect clip newpath";
    psemit(pageclip);
    std::string& centre = psbuffer();
    addpair(centre, plotout.pagewidth / 2, plotout.pageheight / 2);
    centre += " translate";
    psemit(centre);
    if (!plotout.portrait) psemit("90 rotate");
}
