#include "plotting/text.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/textutil.h"
#include "plotting/coords.h"
#include "plotting/fontmetrics.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"

namespace {

// The commands' letters after "@".
constexpr char cmdtimes = 'T';
constexpr char cmdhelvetica = 'H';
constexpr char cmdcourier = 'C';
constexpr char cmdsymbol = 'S';
constexpr char cmdbold = 'b';
constexpr char cmditalic = 'i';
constexpr char cmdsuper = '^';
constexpr char cmdsub = 'v';
constexpr char cmdnormal = 'N';
constexpr std::string_view cmdletters = "THCSbiN^v";

// Base-line offsets and sizes in units of the base size; single-precision constants as they
// always were, so that the written moves keep their values.
constexpr double superrise = 0.4f;
constexpr double subdrop = -0.25;
constexpr double scriptsize = 0.8f;
constexpr double alignstep = 0.35f;  // part of the size the base line moves per valign step

struct FontRow {
    std::string_view family;
    std::array<std::string_view, 4> names;  // plain, bold, italic, bold and italic
};
constexpr std::array<FontRow, 4> fonttable = {{
    {"Times", {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}},
    {"Helvetica", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
    {"Courier", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
    {"Symbol", {"Symbol", "Symbol", "Symbol", "Symbol"}},
}};

// The style at the start of a text, which "@N" and the end of the text bring back.
struct BaseStyle {
    std::string font;
    double size;
    bool bold;
    bool italic;
};

void restorestyle(const BaseStyle& base) {
    plotstyle.font = base.font;
    plotstyle.textsize = base.size;
    plotstyle.bold = base.bold;
    plotstyle.italic = base.italic;
}

void writemove(double amount) {
    std::string& line = psbuffer("0 ");
    addcoord(line, amount);
    line += " rmoveto";
    psemit(line);
}

// Writes one piece in the font of plotstyle, its font line first when that font is not the one
// in force. The piece is escaped whole, whatever its length. A piece whose size is written as 0
// is left out.
void writepiece(std::string_view piece, bool aligned) {
    const PlotStyle& s = plotstyle;
    NumText size;
    if (coordstr(s.textsize, size) == "0") return;  // a font of no size can't be shown or measured
    TextFont& f = textfont;
    if (plotout.fontstale || s.textsize != f.size || s.font != f.family || s.bold != f.bold ||
        s.italic != f.italic)
        psfontline(psfontname(s.font, s.bold, s.italic), s.textsize);
    f.family = s.font;
    f.size = s.textsize;
    f.bold = s.bold;
    f.italic = s.italic;
    std::string& line = psbuffer("(");
    for (char c : piece) {
        if (c == '\\' || c == '(' || c == ')') line += '\\';
        line += c;
    }
    line += aligned ? ") process" : ") show";
    psemit(line);
}

// Walks the text up to its last non-blank character as pstext draws it: piece(run) for each run
// of ordinary characters, with plotstyle in that run's style, and move(amount) for each move of
// the base line in points, in their order. Leaves plotstyle as it found it; returns the offset
// of the base line at the end in units of the base size.
template <class Piece, class Move>
double walktext(std::string_view text, Piece piece, Move move) {
    const BaseStyle base{plotstyle.font, plotstyle.textsize, plotstyle.bold, plotstyle.italic};
    double dy = 0;  // base-line offset in units of the base size
    text = trimright(text);
    std::size_t start = 0;  // first character of the piece being collected
    std::size_t i = 0;
    while (i <= text.size()) {
        const bool atend = i == text.size();
        const bool command = !atend && i + 1 < text.size() && text[i] == '@' &&
                             cmdletters.find(text[i + 1]) != std::string_view::npos;
        if (!atend && !command) {
            ++i;
            continue;
        }
        if (i > start) piece(text.substr(start, i - start));
        if (atend) break;
        switch (text[i + 1]) {
            case cmdtimes:
                plotstyle.font = "Times";
                break;
            case cmdhelvetica:
                plotstyle.font = "Helvetica";
                break;
            case cmdcourier:
                plotstyle.font = "Courier";
                break;
            case cmdsymbol:
                plotstyle.font = "Symbol";
                break;
            case cmdbold:
                plotstyle.bold = true;
                break;
            case cmditalic:
                plotstyle.italic = true;
                break;
            case cmdsuper:
                move((superrise - dy) * base.size);
                plotstyle.textsize = scriptsize * base.size;
                dy = superrise;
                break;
            case cmdsub:
                move((subdrop - dy) * base.size);
                plotstyle.textsize = scriptsize * base.size;
                dy = subdrop;
                break;
            case cmdnormal:
                restorestyle(base);
                if (dy != 0) move(-dy * base.size);
                dy = 0;
                break;
        }
        i += 2;
        start = i;
    }
    restorestyle(base);
    return dy;
}

// The base line's offset of a text for the vertical alignment: 0.35 of the size per step.
double alignoffset() {
    return static_cast<double>(static_cast<float>(plotstyle.valign) *
                               static_cast<float>(alignstep)) *
           plotstyle.textsize;
}

}  // namespace

std::string_view psfontname(std::string_view family, bool bold, bool italic) {
    const FontRow* row = &fonttable[1];
    for (const FontRow& r : fonttable)
        if (r.family == family) row = &r;
    return row->names[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

void pstext(double x, double y, std::string_view text) {
    if (!psready()) return;
    const bool aligned = plotstyle.halign != 0;
    const bool rotated = plotstyle.rotate;
    const double d = alignoffset();
    if (rotated) {
        std::string& line = psbuffer();
        addpair(line, devx(x) + d, devy(y));
        line += " moveto 90 rotate";
        psemit(line);
    } else {
        psemit("");
        std::string& line = psbuffer();
        addpair(line, devx(x), devy(y) - d);
        line += " moveto";
        psemit(line);
    }
    if (aligned) psemit("/text {");
    const double basesize = plotstyle.textsize;
    const double dy = walktext(
        text, [aligned](std::string_view piece) { writepiece(piece, aligned); }, writemove);
    if (aligned) {
        psemit("} def");
        psemit("/process { stringwidth pop add } def");
        std::string& line = psbuffer("gsave 0 text grestore ");
        addcoord(line, plotstyle.halign * -0.5);
        line += " mul 0 rmoveto";
        psemit(line);
        psemit("/process { show } def text");
    }
    if (dy != 0) writemove(-dy * basesize);
    if (rotated) psemit("-90 rotate");
}

TextInk measuretext(std::string_view text) {
    TextInk ink;
    double rise = 0;  // the base line above the start, points
    auto piece = [&](std::string_view run) {
        const double size = plotstyle.textsize;
        NumText written;
        if (coordstr(size, written) == "0") return;  // pstext leaves it out
        const std::string_view font = psfontname(plotstyle.font, plotstyle.bold, plotstyle.italic);
        bool inked = false;  // the run has ink: its box is the last of the pieces
        for (char c : run) {
            const GlyphMetrics& g = glyphmetrics(font, c);
            if (g.x0 != g.x1) {
                const double x0 = ink.advance + g.x0 * size / 1000,
                             x1 = ink.advance + g.x1 * size / 1000;
                const double y0 = rise + g.y0 * size / 1000, y1 = rise + g.y1 * size / 1000;
                if (!ink.ink) ink.x0 = x0, ink.y0 = y0, ink.x1 = x1, ink.y1 = y1;
                ink.x0 = std::min(ink.x0, x0), ink.y0 = std::min(ink.y0, y0);
                ink.x1 = std::max(ink.x1, x1), ink.y1 = std::max(ink.y1, y1);
                ink.ink = true;
                if (!inked) ink.pieces.push_back({x0, y0, x1, y1});
                InkBox& b = ink.pieces.back();
                b.x0 = std::min(b.x0, x0), b.y0 = std::min(b.y0, y0);
                b.x1 = std::max(b.x1, x1), b.y1 = std::max(b.y1, y1);
                inked = true;
            }
            ink.advance += g.width * size / 1000;
        }
    };
    walktext(text, piece, [&](double amount) { rise += amount; });
    return ink;
}

TextInk placedtext(double x, double y, std::string_view text) {
    TextInk t = measuretext(text);
    const double shift = plotstyle.halign * -0.5 * t.advance;  // as the aligned text moves
    const double d = alignoffset();
    // Turned by 90 degrees: along the base line is up the page, above it is to the left.
    const bool turned = plotstyle.rotate;
    const double px = turned ? devx(x) + d : devx(x) + shift;
    const double py = turned ? devy(y) + shift : devy(y) - d;
    auto place = [&](const InkBox& b) {
        return turned ? InkBox{px - b.y1, py + b.x0, px - b.y0, py + b.x1}
                      : InkBox{px + b.x0, py + b.y0, px + b.x1, py + b.y1};
    };
    const InkBox whole = place({t.x0, t.y0, t.x1, t.y1});
    TextInk placed{t.advance, whole.x0, whole.y0, whole.x1, whole.y1, t.ink, std::move(t.pieces)};
    for (InkBox& b : placed.pieces) b = place(b);
    return placed;
}
