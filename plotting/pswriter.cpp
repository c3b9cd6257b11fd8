#include "plotting/pswriter.h"

#include <algorithm>

#include "foundation/messages.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "plotting/coords.h"
#include "plotting/plotstate.h"

namespace {

std::string linebuffer;

}  // namespace

bool psready() {
    if (!plotout.noplotfile) return true;
    errormsg("No plot file open.");
    return false;
}

std::string& psbuffer(std::string_view start) {
    linebuffer.clear();
    linebuffer += start;
    return linebuffer;
}

void psemit(std::string_view line) {
    if (!writeunitline(psunit, line)) errormsg("No plot file open.");
}

void psputline(std::string_view text) {
    if (psready()) psemit(trimright(text));
}

void pscomment(std::string_view text) {
    if (!psready()) return;
    std::string& line = psbuffer("% ");
    line += text;
    // PostScript ends a comment at a carriage return and a form feed as at a line feed: what
    // followed would run as code. So no control character reaches a comment line.
    std::replace_if(
        line.begin(), line.end(),
        [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7f'; }, ' ');
    line.resize(trimright(line).size());
    psemit(line.size() == 1 ? std::string_view() : std::string_view(line));
}

void psfontline(std::string_view psname, double size) {
    std::string& line = psbuffer("/");
    line += psname;
    line += ' ';
    addcoord(line, size);
    line += " font";
    psemit(line);
    auto& fonts = plotout.fonts;
    if (std::find(fonts.begin(), fonts.end(), psname) == fonts.end() &&
        fonts.size() < static_cast<std::size_t>(maxfonts))
        fonts.emplace_back(psname);
    plotout.fontstale = false;
    ++plotout.fontlines;
}
