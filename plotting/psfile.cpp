#include "plotting/psfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "plotting/clip.h"
#include "plotting/coords.h"
#include "plotting/grfreader.h"
#include "plotting/pages.h"
#include "plotting/plotstate.h"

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

std::string linebuffer;

void addint(std::string& line, long value) {
    std::array<char, 24> buf;
    auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
    line.append(buf.data(), end);
}

// An integer right-aligned in a field of 5, as the bounding box writes it.
void addfield5(std::string& line, double value) {
    std::array<char, 24> buf;
    auto end = std::to_chars(buf.data(), buf.data() + buf.size(), std::lround(value)).ptr;
    auto n = static_cast<std::size_t>(end - buf.data());
    if (n < 5) line.append(5 - n, ' ');
    line.append(buf.data(), end);
}

void writeheader() {
    psemit("%!PS-Adobe-3.0 EPSF-3.0");
    psemit("%%Creator: Vyrdel");
    psemit("%%Pages: (atend)");
    psemit("%%DocumentFonts: (atend)");
    std::string& line = psbuffer("%%BoundingBox:");
    addfield5(line, 0);
    addfield5(line, 0);
    addfield5(line, plotout.pagewidth);
    addfield5(line, plotout.pageheight);
    psemit(line);
    for (std::string_view text : prolog) psemit(text);
}

void writetrailer() {
    psemit("%%Trailer");
    std::string& line = psbuffer("%%Pages: ");
    addint(line, plotout.pagecount);
    psemit(line);
    std::string& fontline = psbuffer("%%DocumentFonts: ");
    for (const std::string& font : plotout.fonts) {
        fontline += font;
        fontline += ' ';
    }
    psemit(fontline);
}

// True when the name, however spelt, is the plot file being read.
bool readingfile(std::string_view file) {
    if (grfinput == 0) return false;
    std::error_code ec;
    return std::filesystem::equivalent(std::string(file), unitname(grfinput), ec);
}

}  // namespace

std::string& psbuffer(std::string_view start) {
    linebuffer.clear();
    linebuffer += start;
    return linebuffer;
}

void psemit(std::string_view line) {
    if (!writeunitline(psunit, line)) errormsg("No plot file open.");
}

bool psready() {
    if (!plotout.noplotfile) return true;
    errormsg("No plot file open.");
    return false;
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
    plotout.portrait = orientation == "portrait";
    if (unitholdsfile(psunit)) psclose();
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
    plotout.noplotfile = false;
    plotout.pagecount = 0;
    plotout.fonts.clear();
    psnewpage(false);
}

void psclose() {
    if (plotout.clip) psclipend();
    bool open = !plotout.noplotfile;
    if (open) {
        psemit("end");
        psemit("saveobj restore");
        psemit("showpage");
    }
    pscomment("");
    pscomment("------ Trailer ------");
    pscomment("");
    if (open) {
        writetrailer();
        closeunit(psunit);
    }
    plotout.noplotfile = true;
}

void psputline(std::string_view text) {
    if (psready()) psemit(trimright(text));
}

void pscomment(std::string_view text) {
    if (!psready()) return;
    text = trimright(text);
    if (text.empty()) {
        psemit("");
        return;
    }
    std::string& line = psbuffer("% ");
    line += text;
    // A carriage return ends a comment as a line feed does: what followed would run as code.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    psemit(line);
}

void marknoplot() { plotout.noplotfile = true; }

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
