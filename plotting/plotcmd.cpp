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
#include "plotting/fit.h"
#include "plotting/frames.h"
#include "plotting/grfreader.h"
#include "plotting/layout.h"
#include "plotting/lines.h"
#include "plotting/pages.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "plotting/subcmds.h"
#include "plotting/text.h"

namespace {

// The subcommands, numbered as the choice list of the command's specification numbers them.
enum class Sub {
    none,
    ps,
    mif,
    close,
    file,
    set,
    line,
    polygon,
    curve,
    shape,
    rectangle,
    arc,
    dot,
    square,
    caro,
    plus,
    cross,
    triangle,
    errorbar,
    spline,
    longspline,
    fit,
    clip,
    text,
    label,
    layout,
    frame,
    scale,
    write,
    comment,
    function,
    newpage,
};

constexpr std::array<std::string_view, 31> subnames = {
    "ps",       "mif",       "close",  "file",       "set",     "line",     "polygon", "curve",
    "shape",    "rectangle", "arc",    "dot",        "square",  "caro",     "plus",    "cross",
    "triangle", "errorbar",  "spline", "longspline", "fit",     "clip",     "text",    "label",
    "layout",   "frame",     "scale",  "write",      "comment", "function", "newpage",
};

constexpr std::string_view commandspec =
    "*command=ps|mif|close|file|set|line|polygon|curve|shape|rectangle|arc|dot|square|caro|plus|"
    "cross|triangle|errorbar|spline|longspline|fit|clip|text|label|layout|frame|scale|write|"
    "comment|function|newpage=set **";

constexpr int functionsamples = 200;

Sub subof(std::string_view name) {
    name = trimright(name);
    for (std::size_t k = 0; k < subnames.size(); ++k)
        if (subnames[k] == name) return static_cast<Sub>(k + 1);
    return Sub::none;
}

bool drawsinlist(Sub s) {
    switch (s) {
        case Sub::line:
        case Sub::spline:
        case Sub::longspline:
        case Sub::polygon:
        case Sub::curve:
        case Sub::shape:
        case Sub::rectangle:
        case Sub::arc:
        case Sub::dot:
        case Sub::square:
        case Sub::caro:
        case Sub::plus:
        case Sub::cross:
        case Sub::triangle:
        case Sub::errorbar:
        case Sub::fit:
        case Sub::scale:
            return true;
        default:
            return false;
    }
}

// How the points of a coordinate subcommand are joined.
int jointype(Sub s) {
    switch (s) {
        case Sub::polygon:
            return joinpolygon;
        case Sub::curve:
            return joincurve;
        case Sub::shape:
            return joinshape;
        case Sub::spline:
            return joinspline;
        case Sub::longspline:
            return joinlongspline;
        default:
            return joinline;
    }
}

// Evaluates every word over the rows of the list data into the argument table; a word that
// names a list variable uses that column as it stands, so only the other words take storage.
// False after the error of the first word that fails.
bool evalwords(std::span<const Word> words, int count, Sub sub, ArgTable& args) {
    const auto rows = static_cast<std::size_t>(listdata.rows);
    const int ncols = sub == Sub::arc ? std::max(count, 6) : count;
    args.rows = listdata.rows;
    args.cols.assign(static_cast<std::size_t>(ncols), {});
    std::size_t stored = 0;
    for (int i = 0; i < ncols; ++i) {
        auto& col = args.cols[static_cast<std::size_t>(i)];
        col = i < count ? listvarcolumn(words[static_cast<std::size_t>(i)].text) : col;
        stored += col.empty() ? 1 : 0;
    }
    args.store.assign(stored * rows, 0.0);
    std::size_t next = 0;
    for (int i = 0; i < ncols; ++i) {
        auto& col = args.cols[static_cast<std::size_t>(i)];
        if (!col.empty()) continue;
        auto out = std::span<double>(args.store).subspan(next++ * rows, rows);
        col = out;
        if (i >= count) continue;
        const std::string& word = words[static_cast<std::size_t>(i)].text;
        if (evallist(trimright(word), out) != 0) {
            illegalexpression(word);
            return false;
        }
    }
    return true;
}

void outputcmd(Sub sub, std::span<Word> words, int& count) {
    const std::string_view format = sub == Sub::ps ? "ps" : "mif";
    std::string spec = "file=@f.";
    spec += format;
    spec += " orientation=portrait|landscape=portrait  size=a4|letter=a4";
    parsepars(words, count, spec);
    if (errflag()) return;
    const std::string file(partext("file"));
    const std::string orientation(partext("orientation"));
    const std::string size(partext("size"));
    psopen(file, format, orientation, size);
    listdata.mode = false;
}

// Closing when no output is open does nothing: plotix closes the output after every plot file,
// also after one that closed it itself.
void closecmd(std::span<Word> words, int& count) {
    parsepars(words, count, " ");
    if (!errflag() && unitholdsfile(psunit)) psclose();
}

void filecmd(std::span<Word> words, int& count) {
    parsepars(words, count, "file=@f.grf");
    if (errflag()) return;
    const std::string file(partext("file"));
    grfopen(file);
    listdata.mode = false;
}

void clipcmd(std::span<Word> words, int& count) {
    if (count == 4) {
        parsepars(words, count, "x1=@r y1=@r x2=@r y2=@r");
        if (!errflag()) psclip(clipnew, parreal("x1"), parreal("y1"), parreal("x2"), parreal("y2"));
        return;
    }
    parsepars(words, count, "action=off|on=on");
    if (!errflag()) psclip(parint("action") == 1 ? clipoff : clipon);
}

void textcmd(std::span<Word> words, int& count) {
    parsepars(words, count, "*x=@r *y=@r **");
    if (errflag() || count == 0) return;
    pstext(parreal("x"), parreal("y"), jointext(words, count));
}

void labelcmd(std::span<Word> words, int& count) {
    parsepars(words, count, "*axis=x|y|bottom|left|top|right *position=@r **");
    if (errflag()) return;
    constexpr std::array<int, 6> codes = {labelbottom, labelleft, labelbottom,
                                          labelleft,   labeltop,  labelright};
    const int axis = codes[static_cast<std::size_t>(std::clamp(parint("axis"), 1, 6) - 1)];
    const double position = parreal("position");
    std::string text = jointext(words, count);
    if (text.empty()) text.push_back(' ');
    pslabel(axis, position, text);
}

void layoutcmd(std::span<Word> words, int& count) {
    parsepars(words, count,
              "rows=0<@i=1 columns=0<@i=1 x0=@r=-250.0 x1=@r=250.0 y0=@r=-325.0 y1=@r=325.0 "
              "xgap=0.0<@r<1.0=0.2 ygap=0.0<@r<1.0=0.2 aspect=@r=0.0");
    if (errflag()) return;
    pslayout(0, parint("rows"), parint("columns"), parreal("x0"), parreal("x1"), parreal("y0"),
             parreal("y1"), parreal("xgap"), parreal("ygap"), parreal("aspect"));
}

void framecmd(std::span<Word> words, int& count) {
    parsepars(words, count,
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

// scale, with the axis and exact of its own parse, which ran before the list evaluation.
void scalecmd(bool yaxis, bool exact, int count, const ArgTable& args) {
    const int rows = listdata.rows;
    if (rows < 1) {
        errormsg("Missing list data for scaling.");
        return;
    }
    double& lo = yaxis ? plotcoords.ploty0 : plotcoords.plotx0;
    double& hi = yaxis ? plotcoords.ploty1 : plotcoords.plotx1;
    if (count > 0) {
        scalecolumns(args.cols, lo, hi, exact);
        return;
    }
    const std::span<const double> values = listdata.table.elems;
    const int ld = listdata.table.ext[0];
    if (!yaxis) {
        scalerange(values, ld, rows, 1, lo, hi, exact);
        return;
    }
    const int ycols = std::clamp(listdata.ycols, 1, listdata.table.ext[1] - 1);
    scalerange(values.subspan(static_cast<std::size_t>(ld)), ld, rows, ycols, lo, hi, exact);
}

void functioncmd(std::span<const Word> words, int count) {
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
            listeval(trimright(word), vars, functionsamples, ys) == 0 &&
            std::all_of(ys.begin(), ys.end(), [](double v) { return std::isfinite(v); });
        if (!finite) {
            illegalexpression(word);
            return;
        }
        pspolyline(xs, ys, joinline);
        if (errflag()) return;
    }
}

void newpagecmd(std::span<Word> words, int& count) {
    parsepars(words, count, "reset");
    if (!errflag()) psnewpage(!paroption("reset"));
}

// The echo of the statement: an empty line, then "% " and the subcommand with the words. False
// when no output is open.
bool echo(Sub sub, std::span<const Word> words, int count) {
    pscomment("");
    if (plotout.noplotfile) return false;
    pscomment(jointext(words, count, subnames[static_cast<std::size_t>(sub) - 1]));
    return true;
}

}  // namespace

void illegalexpression(std::string_view word) {
    errormsg("Illegal expression " + pushqstr(trimright(word)) + ".");
}

std::string jointext(std::span<const Word> words, int count, std::string_view first) {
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

int findsubcommand(std::string_view word) {
    word = trimright(word);
    int found = 0;
    for (std::size_t k = 0; k < subnames.size(); ++k) {
        if (!subnames[k].starts_with(word)) continue;
        if (found == 0) {
            found = static_cast<int>(k) + 1;
            if (subnames[k].size() == word.size()) return found;
        } else {
            return -1;
        }
    }
    return found;
}

void plotcmd(std::span<Word> words, int& count) {
    parsepars(words, count, commandspec);
    if (errflag()) return;
    const Sub sub = subof(partext("command"));
    if (sub == Sub::none) return;
    const std::string_view name = subnames[static_cast<std::size_t>(sub) - 1];
    setparprefix("plot " + std::string(name));

    const bool needsoutput =
        sub != Sub::ps && sub != Sub::mif && sub != Sub::close && sub != Sub::file;
    if (needsoutput && !echo(sub, words, count)) return;

    bool yaxis = false, exact = false;
    if (sub == Sub::scale) {
        parsepars(words, count, "axis=x|y ** exact");
        if (errflag()) return;
        yaxis = parint("axis") == 2;
        exact = paroption("exact");
    }

    // scale and fit take their words over the rows there are also outside list mode.
    ArgTable args;
    const bool overrows = listdata.mode || sub == Sub::scale || sub == Sub::fit;
    if (overrows && listdata.rows >= 1 && drawsinlist(sub) && !evalwords(words, count, sub, args))
        return;

    switch (sub) {
        case Sub::none:
            break;
        case Sub::ps:
        case Sub::mif:
            outputcmd(sub, words, count);
            break;
        case Sub::close:
            closecmd(words, count);
            break;
        case Sub::file:
            filecmd(words, count);
            break;
        case Sub::set:
            setcmd(words, count);
            break;
        case Sub::line:
        case Sub::polygon:
        case Sub::curve:
        case Sub::shape:
        case Sub::spline:
        case Sub::longspline:
            coordcmd(jointype(sub), words, count, args);
            break;
        case Sub::rectangle:
            rectcmd(words, count, args);
            break;
        case Sub::arc:
            arccmd(words, count, args);
            break;
        case Sub::dot:
        case Sub::square:
        case Sub::caro:
        case Sub::plus:
        case Sub::cross:
        case Sub::triangle:
            markcmd(name, words, count, args);
            break;
        case Sub::errorbar:
            errorbarcmd(words, count, args);
            break;
        case Sub::fit:
            fitcmd(args.cols, count, args.rows);
            break;
        case Sub::clip:
            clipcmd(words, count);
            break;
        case Sub::text:
            textcmd(words, count);
            break;
        case Sub::label:
            labelcmd(words, count);
            break;
        case Sub::layout:
            layoutcmd(words, count);
            break;
        case Sub::frame:
            framecmd(words, count);
            break;
        case Sub::scale:
            scalecmd(yaxis, exact, count, args);
            break;
        case Sub::write:
            psputline(jointext(words, count));
            break;
        case Sub::comment:
            pscomment(jointext(words, count));
            break;
        case Sub::function:
            functioncmd(words, count);
            break;
        case Sub::newpage:
            newpagecmd(words, count);
            break;
    }
}
