// The routines of the plot writer that are not written yet. Each reports that its work is not
// available, so that a plot file using it fails visibly instead of leaving a blank. A routine's
// own source file replaces its entry here.

#include <span>
#include <string_view>

#include "foundation/messages.h"
#include "plotting/fit.h"
#include "plotting/frames.h"
#include "plotting/layout.h"
#include "plotting/text.h"

void pstext(double, double, std::string_view) { errormsg("Texts are not available yet."); }

void pslabel(int, double, std::string_view) { errormsg("Axis labels are not available yet."); }

void psframe(std::string_view, std::string_view, bool, bool, bool, bool, double, int, bool, bool) {
    errormsg("Frames are not available yet.");
}

void pslayout(int, int, int, double, double, double, double, double, double, double) {
    errormsg("Panel layouts are not available yet.");
}

void fitcmd(std::span<const std::span<const double>>, int, int) {
    errormsg("Fits are not available yet.");
}
