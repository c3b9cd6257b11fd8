#include "plotting/plotcmd.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "language/params.h"
#include "language/values.h"
#include "language/vector.h"
#include "plotting/autoscale.h"
#include "plotting/clip.h"
#include "plotting/coords.h"
#include "plotting/fit.h"
#include "plotting/frames.h"
#include "plotting/grfreader.h"
#include "plotting/layout.h"
#include "plotting/lines.h"
#include "plotting/listcmds.h"
#include "plotting/pages.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/pswriter.h"
#include "plotting/text.h"

namespace {

// When the words of a subcommand are evaluated over the rows of the list data before it runs.
enum class RowEval {
    never,
    listmode,  // in list mode
    always,    // also outside list mode: scale and fit take their words over the rows there are
};

// A subcommand of the plot command.
struct SubCmd {
    std::string_view name;
    bool echoed;  // needs an open output, into which the statement is written as a comment
    bool maps;    // draws in user coordinates: refused while a range cannot be drawn (clip with a
                  // rectangle and the frame, whose panel has a viewport of its own, test theirs)
    RowEval rows;
    std::string_view firstparse;  // parsed before the evaluation over the rows: its words are
                                  // no expressions (scale's axis and exact)
    SubRun run;
};

constexpr std::string_view defaultsub = "set";  // the subcommand of a statement that names none
constexpr int functionsamples = 200;

// The text of the words, each one blank after the last non-blank character of the text before
// it (trailing blanks of a word dropped), cut to linelen; blank when there are none.
std::string jointext(std::span<const Word> words, int count, std::string_view first = {}) {
    std::string text(trimright(first));
    for (int k = 0; k < count; ++k) {
        const std::string_view word = trimright(words[static_cast<std::size_t>(k)].text);
        if (!trimright(text).empty()) {
            text.resize(trimright(text).size());
            text += ' ';
        }
        text += word;
        if (text.size() >= static_cast<std::size_t>(linelen)) break;
    }
    if (text.size() > static_cast<std::size_t>(linelen)) text.resize(linelen);
    return text;
}

// Evaluates every word over the rows of the list data into the argument table; a word that
// names a list variable uses that column as it stands, so only the other words take storage.
// False after the error of the first word that fails.
bool evalwords(EvalContext& ev, std::span<const Word> words, int count, ArgTable& args) {
    const auto rows = static_cast<std::size_t>(listdata.rows);
    args.rows = listdata.rows;
    args.cols.assign(static_cast<std::size_t>(count), {});
    std::size_t stored = 0;
    for (int i = 0; i < count; ++i) {
        auto& col = args.cols[static_cast<std::size_t>(i)];
        col = listvarcolumn(words[static_cast<std::size_t>(i)].text);
        stored += col.empty() ? 1 : 0;
    }
    args.store.assign(stored * rows, 0.0);
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        auto& col = args.cols[static_cast<std::size_t>(i)];
        if (!col.empty()) continue;
        auto out = std::span<double>(args.store).subspan(next++ * rows, rows);
        col = out;
        const std::string& word = words[static_cast<std::size_t>(i)].text;
        if (evallist(ev, trimright(word), out) != 0) {
            illegalexpression(word);
            return false;
        }
    }
    return true;
}

void outputcmd(EvalContext& ev, std::string_view name, std::span<Word> words, int& count,
               const ArgTable&) {
    std::string spec = "file=@f.";
    spec += name;
    spec += " orientation=portrait|landscape=portrait  size=a4|letter=a4";
    parsepars(ev, words, count, spec);
    if (errflag()) return;
    const std::string file(partext("file"));
    const std::string orientation(partext("orientation"));
    const std::string size(partext("size"));
    psopen(file, name, orientation, size);
    listdata.mode = false;
}

// Closing when no output is open does nothing: plotix closes the output after every plot file,
// also after one that closed it itself.
void closecmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
              const ArgTable&) {
    parsepars(ev, words, count, " ");
    if (!errflag() && unitholdsfile(psunit)) psclose();
}

void filecmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
             const ArgTable&) {
    parsepars(ev, words, count, "file=@f.grf");
    if (errflag()) return;
    const std::string file(partext("file"));
    grfopen(file);
    listdata.mode = false;
}

template <int join>
void coordsub(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
              const ArgTable& args) {
    coordcmd(ev, join, words, count, args);
}

void fitsub(EvalContext&, std::string_view, std::span<Word>, int& count, const ArgTable& args) {
    fitcmd(args.cols, count, args.rows);
}

void clipcmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
             const ArgTable&) {
    if (count == 4) {
        parsepars(ev, words, count, "x1=@r y1=@r x2=@r y2=@r");
        if (!errflag() && drawableranges(plotcoords))
            psclip(clipnew, parreal("x1"), parreal("y1"), parreal("x2"), parreal("y2"));
        return;
    }
    parsepars(ev, words, count, "action=off|on=on");
    if (!errflag()) psclip(parint("action") == 1 ? clipoff : clipon);
}

void textcmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
             const ArgTable&) {
    parsepars(ev, words, count, "*x=@r *y=@r **");
    if (errflag() || count == 0) return;
    pstext(parreal("x"), parreal("y"), jointext(words, count));
}

void labelcmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
              const ArgTable&) {
    parsepars(ev, words, count, "*axis=x|y|bottom|left|top|right *position=@r **");
    if (errflag()) return;
    constexpr std::array<int, 6> codes = {labelbottom, labelleft, labelbottom,
                                          labelleft,   labeltop,  labelright};
    const int axis = codes[static_cast<std::size_t>(std::clamp(parint("axis"), 1, 6) - 1)];
    const double position = parreal("position");
    std::string text = jointext(words, count);
    if (text.empty()) text.push_back(' ');
    pslabel(axis, position, text);
}

void layoutcmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
               const ArgTable&) {
    parsepars(ev, words, count,
              "rows=0<@i=1 columns=0<@i=1 x0=@r=-250.0 x1=@r=250.0 y0=@r=-325.0 y1=@r=325.0 "
              "xgap=0.0<@r<1.0=0.2 ygap=0.0<@r<1.0=0.2 aspect=@r=0.0");
    if (errflag()) return;
    pslayout(0, parint("rows"), parint("columns"), parreal("x0"), parreal("x1"), parreal("y0"),
             parreal("y1"), parreal("xgap"), parreal("ygap"), parreal("aspect"));
}

void framecmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
              const ArgTable&) {
    parsepars(ev, words, count,
              "xtext=*= ytext=*= tics=off|x|y|x,y=x,y labels=off|x|y|x,y=x,y ygap=@r=0.0 "
              "panel=0<@i=1 grid zero");
    if (errflag()) return;
    // The choices off, x, y and x,y are 1 to 4.
    const int tics = parint("tics"), labels = parint("labels");
    const std::string xtext(partext("xtext")), ytext(partext("ytext"));
    psframe(xtext, ytext, tics == 2 || tics == 4, tics == 3 || tics == 4,
            labels == 2 || labels == 4, labels == 3 || labels == 4, parreal("ygap"),
            pargiven("panel") ? parint("panel") : 0, paroption("grid"), paroption("zero"));
}

// scale, with the axis and exact of its first parse (the evaluation between touches no
// parameter).
void scalecmd(EvalContext&, std::string_view, std::span<Word>, int& count, const ArgTable& args) {
    const bool yaxis = parint("axis") == 2;
    const bool exact = paroption("exact");
    if (listdata.rows < 1) {
        errormsg("Missing list data for scaling.");
        return;
    }
    double& lo = yaxis ? coordrecord.ploty0 : coordrecord.plotx0;
    double& hi = yaxis ? coordrecord.ploty1 : coordrecord.plotx1;
    if (count > 0)
        scalecolumns(args.cols, lo, hi, exact);
    else if (yaxis)
        scalelist(1, std::max(listycols(), 1), lo, hi, exact);  // y1 of a block not yet counted
    else
        scalelist(0, 1, lo, hi, exact);
}

void writecmd(EvalContext&, std::string_view, std::span<Word> words, int& count, const ArgTable&) {
    psputline(jointext(words, count));
}

void commentcmd(EvalContext&, std::string_view, std::span<Word> words, int& count,
                const ArgTable&) {
    pscomment(jointext(words, count));
}

void functioncmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
                 const ArgTable&) {
    std::array<double, functionsamples> xs{}, ys{};
    const double x0 = plotcoords.plotx0, x1 = plotcoords.plotx1;
    for (int i = 0; i < functionsamples; ++i)
        xs[static_cast<std::size_t>(i)] = x0 + i * (x1 - x0) / (functionsamples - 1);
    const std::array<std::string, 1> names = {"x"};
    const std::array<ValType, 1> types = {typereal};
    const VecVars vars{names, types, {}, xs, {}, functionsamples};
    for (int k = 0; k < count; ++k) {
        const std::string& word = words[static_cast<std::size_t>(k)].text;
        const bool finite =
            listeval(ev, trimright(word), vars, functionsamples, ys) == 0 &&
            std::all_of(ys.begin(), ys.end(), [](double v) { return std::isfinite(v); });
        if (!finite) {
            illegalexpression(word);
            return;
        }
        pspolyline(xs, ys, joinline);
        if (errflag()) return;
    }
}

void newpagecmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
                const ArgTable&) {
    parsepars(ev, words, count, "reset");
    if (!errflag()) psnewpage(!paroption("reset"));
}

// The subcommands, in the order of the choice list of the command's specification. The
// specification, the dispatch and the list evaluation all follow this table.
constexpr bool silent = false;  // no echo, so no output needed
constexpr bool echoed = true;
constexpr bool maps = true;
constexpr bool nomap = false;
constexpr RowEval noeval = RowEval::never;
constexpr RowEval inlist = RowEval::listmode;
constexpr RowEval overrows = RowEval::always;
constexpr std::array<SubCmd, 31> subcmds = {{
    {"ps", silent, nomap, noeval, {}, outputcmd},
    {"mif", silent, nomap, noeval, {}, outputcmd},
    {"close", silent, nomap, noeval, {}, closecmd},
    {"file", silent, nomap, noeval, {}, filecmd},
    {"set", echoed, nomap, noeval, {}, setcmd},
    {"line", echoed, maps, inlist, {}, coordsub<joinline>},
    {"polygon", echoed, maps, inlist, {}, coordsub<joinpolygon>},
    {"curve", echoed, maps, inlist, {}, coordsub<joincurve>},
    {"shape", echoed, maps, inlist, {}, coordsub<joinshape>},
    {"rectangle", echoed, maps, inlist, {}, rectcmd},
    {"arc", echoed, maps, inlist, {}, arccmd},
    {"dot", echoed, maps, inlist, {}, markcmd},
    {"square", echoed, maps, inlist, {}, markcmd},
    {"caro", echoed, maps, inlist, {}, markcmd},
    {"plus", echoed, maps, inlist, {}, markcmd},
    {"cross", echoed, maps, inlist, {}, markcmd},
    {"triangle", echoed, maps, inlist, {}, markcmd},
    {"errorbar", echoed, maps, inlist, {}, errorbarcmd},
    {"spline", echoed, maps, inlist, {}, coordsub<joinspline>},
    {"longspline", echoed, maps, inlist, {}, coordsub<joinlongspline>},
    {"fit", echoed, nomap, overrows, {}, fitsub},
    {"clip", echoed, nomap, noeval, {}, clipcmd},
    {"text", echoed, maps, noeval, {}, textcmd},
    {"label", echoed, maps, noeval, {}, labelcmd},
    {"layout", echoed, nomap, noeval, {}, layoutcmd},
    {"frame", echoed, nomap, noeval, {}, framecmd},
    {"scale", echoed, nomap, overrows, "axis=x|y ** exact", scalecmd},
    {"write", echoed, nomap, noeval, {}, writecmd},
    {"comment", echoed, nomap, noeval, {}, commentcmd},
    {"function", echoed, maps, noeval, {}, functioncmd},
    {"newpage", echoed, nomap, noeval, {}, newpagecmd},
}};

// "*command=" with the names as its choices, defaultsub by default, and "**": every other word
// is passed back.
const std::string& commandspec() {
    static const std::string spec = [] {
        std::string text = "*command=";
        for (const SubCmd& sub : subcmds) {
            if (&sub != subcmds.data()) text += '|';
            text += sub.name;
        }
        text += '=';
        text += defaultsub;
        text += " **";
        return text;
    }();
    return spec;
}

const SubCmd* subcmdnamed(std::string_view name) {
    name = trimright(name);
    for (const SubCmd& sub : subcmds)
        if (sub.name == name) return &sub;
    return nullptr;
}

bool evaluatesrows(const SubCmd& sub) {
    switch (sub.rows) {
        case RowEval::never:
            return false;
        case RowEval::listmode:
            return listdata.mode;
        case RowEval::always:
            return true;
    }
    return false;
}

// The echo of the statement: an empty line, then "% " and the subcommand with the words. False
// when no output is open.
bool echo(const SubCmd& sub, std::span<const Word> words, int count) {
    pscomment("");
    if (plotout.noplotfile) return false;
    pscomment(jointext(words, count, sub.name));
    return true;
}

}  // namespace

int findsubcommand(std::string_view word) {
    word = trimright(word);
    int found = 0;
    for (std::size_t k = 0; k < subcmds.size(); ++k) {
        const std::string_view name = subcmds[k].name;
        if (!name.starts_with(word)) continue;
        if (found == 0) {
            found = static_cast<int>(k) + 1;
            if (name.size() == word.size()) return found;
        } else {
            return -1;
        }
    }
    return found;
}

void plotcmd(EvalContext& ev, std::span<Word> words, int& count) {
    parsepars(ev, words, count, commandspec());
    if (errflag()) return;
    const SubCmd* found = subcmdnamed(partext("command"));
    if (found == nullptr) return;
    const SubCmd& sub = *found;
    setparprefix("plot " + std::string(sub.name));
    if (sub.echoed && !echo(sub, words, count)) return;
    if (sub.maps && !drawableranges(plotcoords)) return;
    if (!sub.firstparse.empty()) {
        parsepars(ev, words, count, sub.firstparse);
        if (errflag()) return;
    }
    ArgTable args;
    if (evaluatesrows(sub) && listdata.rows >= 1 && !evalwords(ev, words, count, args)) return;
    sub.run(ev, sub.name, words, count, args);
}
