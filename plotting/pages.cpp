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

// The defaults of a new page, each setter writing its own line.
void pagesetup() {
    pscomment("");
    pscomment("------ Initializations ------");
    pscomment("");
    psemit("%%BeginSetup");
    psemit("1 setlinejoin");
    plotcoords = PlotCoords{-250, 250, -250, 250, -250, 250, -250, 250};
    setstrpar("autoscale", "on");
    setstrpar("color", "black");
    setrealpar("linewidth", 1);
    setstrpar("dash", " ");
    setfill("fill", 0);
    plotstyle.border = true;
    plotout.clip = false;
    plotout.cliprect = {0, 0, -1, 0};
    plotstyle.textsize = 12;
    plotstyle.halfmark = 3;
    plotstyle.font = "Helvetica";
    plotstyle.bold = false;
    plotstyle.italic = false;
    plotstyle.halign = 0;
    plotstyle.valign = 0;
    plotlayout.panel = -1;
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
