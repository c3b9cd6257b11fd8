/*
 * Checks plot parameter settings and turns them into PostScript. The four exported setters return
 * at once unless psready() holds. They match the trimmed name, hand the value to a routine for
 * that parameter, and store the result in plotstyle or coordrecord. Only colour, dash, line width
 * and fill then call a writer. Each writer builds its graphics-state line from plotstyle, not from
 * its caller's arguments, so pswriteink and psreapply can repeat the writers at any time.
 * currentink gives the snapshot that psreapply compares against.
 */
#include "plotting/plotparams.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "language/params.h"
#include "plotting/coords.h"
#include "plotting/pswriter.h"

namespace {

// Colour names in the order of colorcomponents: the match that matchchoice numbers k takes entry
// k-1 there, so both lists must keep the same length and order.
constexpr std::string_view colornames =
    "black|white|red|green|blue|cyan|magenta|yellow|darkred|darkgreen|darkblue|darkyellow|"
    "lightred|lightgreen|lightblue|grey";
constexpr std::array<std::string_view, 16> colorcomponents = {
    "0 0 0",       "1 1 1",       "1 0 0",       "0 1 0",       "0 0 1",       "0 1 1",
    "1 0 1",       "1 1 0",       "0.8 0.0 0.0", "0.0 0.6 0.0", "0.0 0.0 0.8", "0.0 0.6 0.6",
    "1.0 0.6 0.6", "0.6 1.0 0.6", "0.3 0.7 1.0", "0.7 0.7 0.7",
};

struct DashForm {
    std::string_view name;
    std::string_view list;
};
// Named dash forms. The one blank of solid trims to an empty list, which readdashes counts as 0
// numbers and setdash stores as blank.
constexpr std::array<DashForm, 4> dashforms = {{
    {"solid", " "},
    {"dotted", "1"},
    {"dashed", "5,4"},
    {"dot-dashed", "5,2,1,2"},
}};
// Most numbers a dash list may hold, and the size of the arrays that readdashes fills.
constexpr int maxdashes = 20;
constexpr std::size_t maxdecimallen = 64;  // characters of a number in a colour or a dash list

// matchchoice numbers these 1 to 6: 1 to 3 set halign 0 to 2, and 4 to 6 set valign 0 to 2.
constexpr std::string_view alignwords = "left|center|right|bottom|middle|top";

// Tints of the fill modes 1 to 8, single-precision constants as they always were.
constexpr std::array<float, 8> filltints = {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.97f, 1.0f};
// Fill modes 9 to 15 take hatches[mode - 9], written as they stand inside the fillmode definition.
constexpr std::array<std::string_view, 7> hatches = {
    "2.2 5.2 45 hatch",
    "2.2 5.2 -45 hatch",
    "1.7 4 90 hatch",
    "1.7 4 0 hatch",
    "0.5 5.5 45 hatch 0.5 5.5 -45 hatch",
    "0.5 5.5 45 hatch",
    "0.5 5.5 -45 hatch",
};
// Highest fill mode: the 8 tints plus the 7 hatches.
constexpr int maxfill = 15;

void illegalname(std::string_view name) {
    errormsg("Illegal plot parameter " + pushqstr(name) + ".");
}

void illegalvalue(std::string_view name, std::string_view value) {
    std::string a = pushqstr(value);
    std::string b = pushqstr(name);
    errormsg("Illegal value " + a + " for plot parameter " + b + ".");
}

// A decimal number, blanks inside ignored, optional sign, fraction and exponent; nothing else.
bool readdecimal(std::string_view field, double& value) {
    std::array<char, maxdecimallen + 1> buf;  // one more: a longer number fills it
    const std::string_view number = stripblanks(field, buf);
    if (number.size() > maxdecimallen) return false;
    const char* begin = number.data();
    const char* end = begin + number.size();
    // from_chars takes no leading plus, so one is skipped here. A minus right after it, as in
    // "+-1", would then read as a negative number, so it is refused.
    if (begin != end && *begin == '+' && ++begin != end && *begin == '-') return false;
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // Text left after the number, a range error, or an infinity or NaN that from_chars accepts all
    // refuse the field.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// The numbers of a dash list: fields separated by commas, at most maxdashes, none empty; a
// field of blanks reads as 0. The pattern must be one that PostScript accepts: no number below 0
// and not every number written as 0. Returns the count, or -1 when the list is refused.
int readdashes(std::string_view list, std::array<double, maxdashes>& numbers) {
    // Trailing blanks go first, so a blank list gives 0 numbers. "1, " becomes "1,", whose last
    // field is empty and refused.
    list = trimright(list);
    if (list.empty()) return 0;
    int count = 0;
    bool drawn = false;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = list.find(',', start);
        std::string_view field = list.substr(start, comma == list.npos ? list.npos : comma - start);
        // An empty field, as in "1,,2" or a trailing comma, refuses the list, and so does a 21st
        // number.
        if (field.empty() || count == maxdashes) return -1;
        double v = 0;
        if (!trimright(field).empty() && !readdecimal(field, v)) return -1;
        if (v < 0) return -1;
        NumText buf;
        // A number counts as drawn only when its coordinate text is not "0". For example "0,0"
        // returns -1, because PostScript refuses an all-zero pattern.
        if (coordstr(v, buf) != "0") drawn = true;
        numbers[count++] = v;
        if (comma == list.npos) break;
        start = comma + 1;
    }
    return drawn ? count : -1;
}

void writecolor() {
    std::string& line = psbuffer(plotstyle.color);
    line += " setrgbcolor";
    psemit(line);
}

void writelinewidth() {
    std::string& line = psbuffer();
    addcoord(line, plotstyle.linewidth);
    line += " setlinewidth";
    psemit(line);
}

void writedash() {
    std::array<double, maxdashes> numbers;
    // A stored list that readdashes refuses is written as the empty, solid pattern.
    int count = std::max(readdashes(plotstyle.dash, numbers), 0);
    std::string& line = psbuffer("[");
    for (int i = 0; i < count; ++i) {
        line += ' ';
        addcoord(line, numbers[i]);
    }
    line += " ] 0 setdash";
    psemit(line);
}

void writefill() {
    int mode = plotstyle.fillmode;
    std::string& line = psbuffer();
    if (mode == 0) {
        line += "/fillmode { } def";
    } else if (mode <= 8) {
        line += "/fillmode {";
        // Mode 1 takes filltints[0] and mode 8 takes filltints[7].
        addfixed(line, filltints[mode - 1], 2, 5);
        line += " paint } def";
    } else {
        line += "/fillmode { 1 paint ";
        line += hatches[mode - 9];
        line += " } def";
    }
    psemit(line);
}

void setfont(std::string_view name, std::string_view value) {
    for (std::string_view family : {"Times", "Helvetica", "Courier", "Symbol"}) {
        if (value == family) {
            plotstyle.font = family;
            return;
        }
    }
    illegalvalue(name, value);
}

void setcolor(std::string_view name, std::string_view value) {
    std::string word(value);
    int k = matchchoice(word, colornames);
    if (k >= 1) {
        plotstyle.color = colorcomponents[k - 1];
        writecolor();
        return;
    }
    // Not a colour name: commas become blanks, so "1,0.5,0" and "1 0.5 0" read alike. splitwords
    // must report three fields, and each must lie within 0..1.
    std::string text(value);
    std::replace(text.begin(), text.end(), ',', ' ');
    std::vector<std::string> words;
    std::array<double, 3> rgb;
    bool ok = splitwords(text, words, 3) == 3;
    for (std::size_t i = 0; ok && i < 3; ++i)
        ok = readdecimal(words[i], rgb[i]) && rgb[i] >= 0 && rgb[i] <= 1;
    if (!ok) {
        illegalvalue(name, value);
        return;
    }
    // The colour is stored as the parsed numbers rewritten by addfixed, not as the text given.
    plotstyle.color.clear();
    for (double c : rgb) addfixed(plotstyle.color, c, 3, 6);
    writecolor();
}

void setdash(std::string_view name, std::string_view value) {
    std::string_view list = value;
    // A value that is not exactly a form name is taken as the dash list itself.
    for (const auto& form : dashforms)
        if (value == form.name) list = form.list;
    std::array<double, maxdashes> numbers;
    if (readdashes(list, numbers) < 0) {
        illegalvalue(name, value);
        return;
    }
    // The list is stored trimmed, so solid and a blank list both store the empty string.
    plotstyle.dash = trimright(list);
    writedash();
}

bool applyalign(std::string_view word) {
    std::string v(word);
    int k = matchchoice(v, alignwords);
    if (k >= 1 && k <= 3)
        plotstyle.halign = k - 1;
    else if (k >= 4 && k <= 6)
        plotstyle.valign = k - 4;
    else
        return false;
    return true;
}

void setalign(std::string_view name, std::string_view value) {
    // One word sets one axis. Two words are applied in turn, so "left,top" sets both axes and
    // "left,right" ends at right. A leading comma is refused before anything is applied.
    std::size_t comma = value.find(',');
    bool ok = comma == value.npos ? applyalign(value)
              : comma == 0
                  ? false
                  : applyalign(value.substr(0, comma)) && applyalign(value.substr(comma + 1));
    if (!ok) illegalvalue(name, value);
}

void setautoscale(std::string_view name, std::string_view value) {
    // Both flags are cleared first, so each accepted form sets just the axes it names.
    plotstyle.autoscalex = false;
    plotstyle.autoscaley = false;
    if (value == "on" || value == "x,y" || value == "y,x") {
        plotstyle.autoscalex = true;
        plotstyle.autoscaley = true;
    } else if (value == "x") {
        plotstyle.autoscalex = true;
    } else if (value == "y") {
        plotstyle.autoscaley = true;
    } else if (value != "off") {
        illegalvalue(name, value);
    }
}

}  // namespace

void setstrpar(std::string_view name, std::string_view value) {
    // Without a ready output, nothing here checks or stores anything.
    if (!psready()) return;
    name = trimright(name);
    // Only trailing blanks are removed, so a name with a leading blank matches nothing and is
    // reported as illegal.
    value = trimright(value);
    if (name == "font")
        setfont(name, value);
    else if (name == "color")
        setcolor(name, value);
    else if (name == "dash")
        setdash(name, value);
    else if (name == "align")
        setalign(name, value);
    else if (name == "autoscale")
        setautoscale(name, value);
    else
        illegalname(name);
}

void setrealpar(std::string_view name, double value) {
    if (!psready()) return;
    name = trimright(name);
    if (name == "linewidth" || name == "textsize" || name == "marksize") {
        // The negated test also refuses NaN, which fails every comparison.
        if (!(value >= 0)) {
            std::string a = pushreal(value, 3);
            std::string b = pushqstr(name);
            errormsg("Illegal value " + a + " for plot parameter " + b + ".");
            return;
        }
        if (name == "linewidth") {
            plotstyle.linewidth = value;
            writelinewidth();
        } else if (name == "textsize") {
            plotstyle.textsize = value;
        } else {
            // marksize 6 stores halfmark 3.
            plotstyle.halfmark = value * 0.5;
        }
        return;
    }
    // Edge names are matched exactly, case included, and the value is stored through a member
    // pointer into coordrecord. No PostScript line is written for them.
    struct Edge {
        std::string_view name;
        double PlotCoords::*field;
    };
    static constexpr std::array<Edge, 8> edges = {{
        {"x0", &PlotCoords::viewx0},
        {"y0", &PlotCoords::viewy0},
        {"x1", &PlotCoords::viewx1},
        {"y1", &PlotCoords::viewy1},
        {"X0", &PlotCoords::plotx0},
        {"Y0", &PlotCoords::ploty0},
        {"X1", &PlotCoords::plotx1},
        {"Y1", &PlotCoords::ploty1},
    }};
    for (const auto& edge : edges) {
        if (name == edge.name) {
            coordrecord.*edge.field = value;
            return;
        }
    }
    illegalname(name);
}

void setlogpar(std::string_view name, bool value) {
    if (!psready()) return;
    name = trimright(name);
    // These four are only stored, and no PostScript line is written for them.
    if (name == "bold")
        plotstyle.bold = value;
    else if (name == "italic")
        plotstyle.italic = value;
    else if (name == "rotate")
        plotstyle.rotate = value;
    else if (name == "border")
        plotstyle.border = value;
    else
        illegalname(name);
}

void setfill(std::string_view name, int value) {
    if (!psready()) return;
    name = trimright(name);
    if (name != "fill") {
        illegalname(name);
        return;
    }
    if (value < 0 || value > maxfill) {
        std::string a = pushint(value);
        std::string b = pushqstr(name);
        errormsg("Illegal value " + a + " for plot parameter " + b + ".");
        return;
    }
    plotstyle.fillmode = value;
    writefill();
}

PsInk currentink() {
    // The caller keeps this snapshot of what was in force, to pass to psreapply later.
    return {plotstyle.color, plotstyle.linewidth, plotstyle.dash, plotstyle.fillmode};
}

void pswriteink() {
    // All four settings are written whatever is in force, while psreapply writes only those that
    // differ.
    psemit("1 setlinejoin");
    writecolor();
    writelinewidth();
    writedash();
    writefill();
}

void psreapply(const PsInk& inforce) {
    // Settings are compared as stored, so two colours match only when their component strings are
    // identical.
    if (plotstyle.color != inforce.color) writecolor();
    if (plotstyle.linewidth != inforce.linewidth) writelinewidth();
    if (plotstyle.dash != inforce.dash) writedash();
    if (plotstyle.fillmode != inforce.fillmode) writefill();
}
