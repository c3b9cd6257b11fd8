#include "plotting/clip.h"

#include <algorithm>
#include <string>

#include "foundation/messages.h"
#include "plotting/coords.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"

namespace {

// Restores the graphics state saved by the clipping gsave. With restyle, the settings changed
// since that gsave are written again and a font line written since then no longer counts.
void endclip(bool restyle) {
    psemit("grestore");
    plotout.clip = false;
    if (!restyle) return;
    psreapply(plotout.clipink);
    if (plotout.fontlines != plotout.clipfontlines) plotout.fontstale = true;
}

}  // namespace

void psclip(int action, double x1, double y1, double x2, double y2) {
    if (!psready()) return;
    auto& rect = plotout.cliprect;
    if (action == clipon && rect[0] > rect[2]) {
        errormsg("No previous clip path.");
        return;
    }
    if (plotout.clip) endclip(true);
    if (action <= clipoff) return;
    if (action != clipon) {
        double ax = devx(x1), bx = devx(x2), ay = devy(y1), by = devy(y2);
        rect = {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    }
    plotout.clip = true;
    plotout.clipink = currentink();
    plotout.clipfontlines = plotout.fontlines;
    std::string& line = psbuffer("gsave ");
    addpair(line, rect[0], rect[1]);
    line += ' ';
    addpair(line, rect[2], rect[3]);
    line += action != clipon && plotstyle.border ? " rect gsave borderarea grestore clip"
                                                 : " rect gsave area grestore clip";
    psemit(line);
}

void psclipend() {
    if (plotout.clip && !plotout.noplotfile) endclip(false);
}
