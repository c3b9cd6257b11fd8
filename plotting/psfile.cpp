/*
 * Writes the frame of the encapsulated PostScript document. psopen checks the request, refuses to
 * replace the plot file being read or an existing file that is not PostScript, opens psunit,
 * writes the header and prolog, and begins the first page. plotout.noplotfile is the shared open
 * state: psopen clears it only after the header is written, and psclose (also reached through
 * pscompleteatend) and marknoplot set it. The header's "(atend)" lines defer the page count and
 * the font list to the trailer, which psclose writes from what plotout gathered.
 */
#include "plotting/psfile.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/syswrap.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "plotting/clip.h"
#include "plotting/coords.h"
#include "plotting/pages.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"

namespace {

// The header after the bounding box, and the prolog: the procedures every page uses.
constexpr std::array<std::string_view, 32> prolog = {
    "%%EndComments",
    "%%BeginProlog",
    "%",
    "% ------ Definitions ------",
    "%",
    "/vyrdeldict 20 dict def",
    "vyrdeldict begin",
    "/font { exch findfont exch scalefont setfont } def",
    "/arcpath { /te exch def /tb exch def /b exch def",
    "           /a exch def /y exch def /x exch def newpath",
    "           x y translate 1 b a div scale 0 0 a tb te arc",
    "           1 a b div scale 0 x sub 0 y sub translate",
    "           te tb sub 359.9 ge { closepath } if } def",
    "/rect { newpath 4 copy moveto pop exch lineto 3 copy",
    "        pop lineto exch lineto pop closepath } def",
    "/area { fillmode } def",
    "/borderarea { gsave fillmode grestore stroke } def",
    "/paint { gsave /sat exch def currentrgbcolor sat add",
    "         exch sat add 3 -1 roll sat add 3 1 roll exch",
    "         setrgbcolor fill grestore } def",
    "/hatch { gsave /angle exch def /spacing exch def ",
    "         setlinewidth clip pathbbox",
    "         2 { 3 index 2 index add 2 div } repeat",
    "         translate angle rotate",
    "         2 { 3 index 2 index sub } repeat",
    "         dup mul exch dup mul add sqrt 2 div ",
    "         /delta exch def pop pop pop pop",
    "         delta -1 mul spacing delta {",
    "         newpath dup delta -1 mul exch moveto",
    "         delta exch lineto stroke } for grestore } def",
    "end",
    "%%EndProlog",
};

constexpr std::size_t boxfield = 5;  // characters of each number of the bounding box

// The nearest integer of the value right-aligned in a field of boxfield characters.
void addboxnumber(std::string& line, double value) {
    // A width of 595 gives "  595"; 594.6 also rounds to 595 and gives the same text.
    addfixed(line, std::round(value), 0, boxfield);
}

void writeheader() {
    psemit("%!PS-Adobe-3.0 EPSF-3.0");
    psemit("%%Creator: Vyrdel");
    psemit("%%Pages: (atend)");
    psemit("%%DocumentFonts: (atend)");
    // For A4 the line reads "%%BoundingBox:    0    0  595  842": the page from its origin to its
    // size in points.
    std::string& line = psbuffer("%%BoundingBox:");
    addboxnumber(line, 0);
    addboxnumber(line, 0);
    addboxnumber(line, plotout.pagewidth);
    addboxnumber(line, plotout.pageheight);
    psemit(line);
    for (std::string_view text : prolog) psemit(text);
}

void writetrailer() {
    psemit("%%Trailer");
    NumText count;
    std::string& line = psbuffer("%%Pages: ");
    // plotout.pagecount was reset to 0 by psopen, so this counts only the pages of this document.
    line += fmtint(plotout.pagecount, count);
    psemit(line);
    std::string& fontline = psbuffer("%%DocumentFonts: ");
    // Each name is followed by a blank, so the line ends in a blank whenever any font was used.
    for (const std::string& font : plotout.fonts) {
        fontline += font;
        fontline += ' ';
    }
    psemit(fontline);
}

// True when the name, however spelt, is the plot file being read.
bool readingfile(std::string_view file) {
    // With grfinput 0 no plot file is being read, and every name passes.
    return grfinput != 0 && samefile(file, unitname(grfinput));
}

}  // namespace

bool psreplaceable(std::string_view file) {
    const std::filesystem::path name{std::string(trimright(file))};
    std::error_code ec;
    // A name that does not exist, cannot be examined or is not a regular file is replaceable.
    if (!std::filesystem::is_regular_file(name, ec)) return true;
    // On failure file_size reports through ec and returns a value that is not 0, so only a size
    // actually read as 0 counts as empty.
    if (std::filesystem::file_size(name, ec) == 0 && !ec) return true;
    std::ifstream in(name, std::ios::binary);
    char head[2] = {};
    in.read(head, sizeof head);
    // A file shorter than two bytes, or one that cannot be read, counts as not PostScript.
    return in.gcount() == 2 && head[0] == '%' && head[1] == '!';
}

void psopen(std::string_view file, std::string_view format, std::string_view orientation,
            std::string_view size) {
    file = trimright(file);
    if (trimright(format) != "ps") {
        errormsg("Illegal plot format " + pushqstr(format) + ".");
        return;
    }
    orientation = trimright(orientation);
    if (orientation != "portrait" && orientation != "landscape") {
        errormsg("Illegal plot orientation " + pushqstr(orientation) + ".");
        return;
    }
    if (readingfile(file)) {
        errormsg("The PostScript file would replace the plot file " + pushqstr(file) + ".");
        return;
    }
    if (!psreplaceable(file)) {
        safename(file);  // a name that safe mode forbids stays fatal
        errormsg("Output plot file " + pushqstr(file) +
                 " exists and is not PostScript: not replaced.");
        return;
    }
    plotout.portrait = orientation == "portrait";
    // Reopening first completes the previous document with its trailer.
    if (unitholdsfile(psunit)) psclose();
    // The output is marked not open before the new file is opened, so a failed open leaves no
    // output open.
    plotout.noplotfile = true;
    safename(file);
    if (!openfile(psunit, file, UnitMode::write, [](int) { psclose(); })) {
        errormsg("Cannot open output plot file " + pushqstr(file) + ".");
        return;
    }
    size = trimright(size);
    if (size == "a4") {
        plotout.pagewidth = 595;
        plotout.pageheight = 842;
    } else if (size == "letter") {
        plotout.pagewidth = 612;
        plotout.pageheight = 792;
    }
    writeheader();
    // The output counts as open only from here; the page count and fonts start afresh so that the
    // trailer describes this document alone.
    plotout.noplotfile = false;
    plotout.pagecount = 0;
    plotout.fonts.clear();
    psnewpage(false);
}

void psclose() {
    // Clipping is ended before the last page is closed.
    if (plotout.clip) psclipend();
    bool open = !plotout.noplotfile;
    if (open) {
        psemit("end");
        psemit("saveobj restore");
        psemit("showpage");
    }
    // These lines run even without an output, and each then reports through psready.
    pscomment("");
    pscomment("------ Trailer ------");
    pscomment("");
    if (open) {
        writetrailer();
        closeunit(psunit);
    }
    // A second call finds the output already marked not open, so pscompleteatend after psclose
    // writes nothing.
    plotout.noplotfile = true;
}

void pscompleteatend() {
    if (!plotout.noplotfile) psclose();
}

void marknoplot() { plotout.noplotfile = true; }
