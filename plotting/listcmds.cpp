// The subcommands that take the list data's coordinates: the drawing subcommands in their
// normal form (words evaluated once) and their list form (words evaluated over every row by the
// plot command before they run), and set, which switches list mode.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "language/evaluator.h"
#include "language/params.h"
#include "plotting/lines.h"
#include "plotting/listcmds.h"
#include "plotting/marks.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/shapes.h"

namespace {

// set is parsed in three parts. Each part names some parameters and ends in "**", so the words it
// does not take are passed on to the next part; this first part holds the text settings.
constexpr std::string_view setspec1 =
    "** textsize=@r=0 rotate=on|off=off font=Times|Helvetica|Courier|Symbol=Times align=*=left "
    "weight=regular|bold=regular angle=regular|italic|oblique=regular";
constexpr std::string_view setspec2 =
    "** linewidth=@r=0 marksize=@r=0 dash=*= fill=@i=-1 border=on|off=on x0=@r=0 y0=@r=0 "
    "x1=@r=0 y1=@r=0 X0=@r=0 Y0=@r=0 X1=@r=0 Y1=@r=0";
constexpr std::string_view setspec3 =
    "** mode=normal|list=normal autoscale=on|off|x|y|x,y=on color=*=black";

// Writes the setting only when the statement or its variable gave the parameter, so a set
// statement changes just the settings it names.
void setreal(std::string_view name) {
    if (pargiven(name)) setrealpar(name, parreal(name));
}

void settextpar(std::string_view name) {
    if (pargiven(name)) setstrpar(name, partext(name));
}

// Sets the flag from a choice parameter given in the statement or by its variable.
void setflag(std::string_view name, std::string_view flag, bool value) {
    if (pargiven(name)) setlogpar(flag, value);
}

// No bounds check: every caller keeps row below the row count of the data it loops over.
double at(std::span<const double> column, int row) { return column[static_cast<std::size_t>(row)]; }

}  // namespace

void illegalexpression(std::string_view word) {
    errormsg("Illegal expression " + pushqstr(trimright(word)) + ".");
}

void setcmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count, const ArgTable&) {
    parsepars(ev, words, count, setspec1);
    if (errflag()) return;
    setreal("textsize");
    // Choice numbers count from 1 in the order of the specification: rotate on is 1, weight bold
    // is 2, and the italic flag is set for both italic (2) and oblique (3).
    setflag("rotate", "rotate", parint("rotate") == 1);
    settextpar("font");
    settextpar("align");
    setflag("weight", "bold", parint("weight") == 2);
    setflag("angle", "italic", parint("angle") != 1);

    parsepars(ev, words, count, setspec2);
    if (errflag()) return;
    setreal("linewidth");
    setreal("marksize");
    settextpar("dash");
    if (pargiven("fill")) setfill("fill", parint("fill"));
    setflag("border", "border", parint("border") == 1);
    // Each of these eight values is set only if given, so giving x0 alone leaves the other seven
    // as they were.
    for (std::string_view name : {"x0", "y0", "x1", "y1", "X0", "Y0", "X1", "Y1"}) setreal(name);

    parsepars(ev, words, count, setspec3);
    if (errflag()) return;
    // mode list is the second choice, so any other given mode turns list mode off.
    if (pargiven("mode")) listdata.mode = parint("mode") == 2;
    settextpar("autoscale");
    settextpar("color");

    parsepars(ev, words, count, " ");
}

void coordcmd(EvalContext& ev, int jointype, std::span<Word> words, int count,
              const ArgTable& args) {
    if (listdata.mode) {
        // Nothing is drawn when the list data has no rows or the words were not evaluated over
        // them.
        if (args.rows < 1) return;
        // Without words, column 0 is drawn against each of the y columns 1 to listycols(). With
        // one word, column 0 is drawn against that word's values. With more, the first word is x
        // and every further word is a y, so "line t a b" draws (t, a) and (t, b).
        if (count == 0) {
            for (int k = 1; k <= listycols() && !errflag(); ++k)
                pspolyline(listcolumn(0), listcolumn(k), jointype);
        } else if (count == 1) {
            pspolyline(listcolumn(0), args.cols[0], jointype);
        } else {
            for (int j = 1; j < count && !errflag(); ++j)
                pspolyline(args.cols[0], args.cols[static_cast<std::size_t>(j)], jointype);
        }
        return;
    }
    // In the normal form the words are x, y pairs; "0 0 1 1 2 0" gives three points.
    if (count % 2 != 0) {
        errormsg("Odd number of coordinates.");
        return;
    }
    std::vector<double> xs(static_cast<std::size_t>(count / 2)), ys(xs.size());
    for (int i = 0; i < count; ++i) {
        const std::string& word = words[static_cast<std::size_t>(i)].text;
        int status = 0;
        const double v = evalreal(ev, trimright(word), status);
        // A value that is not finite fails like a bad expression and stops the statement before
        // anything is drawn.
        if (status != 0 || !std::isfinite(v)) {
            illegalexpression(word);
            return;
        }
        (i % 2 == 0 ? xs : ys)[static_cast<std::size_t>(i / 2)] = v;
    }
    pspolyline(xs, ys, jointype);
}

void markcmd(EvalContext& ev, std::string_view name, std::span<Word> words, int& count,
             const ArgTable& args) {
    if (!listdata.mode) {
        parsepars(ev, words, count, "x=@r y=@r");
        if (!errflag()) psmark(parreal("x"), parreal("y"), name);
        return;
    }
    // The list form picks its columns as coordcmd does and puts one mark per row.
    const int rows = args.rows;
    auto marks = [&](std::span<const double> xs, std::span<const double> ys) {
        for (int i = 0; i < rows && !errflag(); ++i) psmark(at(xs, i), at(ys, i), name);
    };
    if (rows < 1) return;
    if (count == 0) {
        for (int k = 1; k <= listycols(); ++k) marks(listcolumn(0), listcolumn(k));
    } else if (count == 1) {
        marks(listcolumn(0), args.cols[0]);
    } else {
        for (int j = 1; j < count; ++j) marks(args.cols[0], args.cols[static_cast<std::size_t>(j)]);
    }
}

void rectcmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
             const ArgTable& args) {
    if (!listdata.mode) {
        parsepars(ev, words, count, "x1=@r y1=@r x2=@r y2=@r");
        if (!errflag()) psrect(parreal("x1"), parreal("y1"), parreal("x2"), parreal("y2"));
        return;
    }
    // The list form takes either four words, the corners of one rectangle per row, or none for a
    // histogram of the list data.
    if (count != 0 && count != 4) {
        errormsg("Illegal number of parameters.");
        return;
    }
    const int rows = args.rows;
    if (count == 4) {
        for (int i = 0; i < rows && !errflag(); ++i)
            psrect(at(args.cols[0], i), at(args.cols[1], i), at(args.cols[2], i),
                   at(args.cols[3], i));
        return;
    }
    // A histogram of y1: each bar reaches halfway to the neighbouring x values, the outer bars
    // to the edges of the user range.
    if (rows < 1) return;
    const auto xs = listcolumn(0), ys = listcolumn(1);
    for (int i = 0; i < rows && !errflag(); ++i) {
        // For x values 1, 2, 4 over a user range 0 to 5 the bars span 0 to 1.5, 1.5 to 3 and 3 to
        // 5, each rising from 0 to its y.
        const double left = i == 0 ? plotcoords.plotx0 : (at(xs, i - 1) + at(xs, i)) / 2;
        const double right = i == rows - 1 ? plotcoords.plotx1 : (at(xs, i) + at(xs, i + 1)) / 2;
        psrect(left, 0, right, at(ys, i));
    }
}

void arccmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
            const ArgTable& args) {
    if (!listdata.mode) {
        parsepars(ev, words, count, "x=@r y=@r a=@r b=@r=0 t1=@r=0 t2=@r=360");
        if (!errflag())
            psarc(parreal("x"), parreal("y"), parreal("a"), parreal("b"), parreal("t1"),
                  parreal("t2"));
        return;
    }
    // The list form needs the x, y and a columns and may add b, t1 and t2.
    if (count < 3 || count > 6) {
        errormsg("Illegal number of parameters.");
        return;
    }
    // The columns not given: b as a, t1 0, t2 360.
    for (int i = 0; i < args.rows && !errflag(); ++i) {
        const double a = at(args.cols[2], i);
        // With no b column each row's b is that row's a.
        const double b = count >= 4 ? at(args.cols[3], i) : a;
        const double t1 = count >= 5 ? at(args.cols[4], i) : 0;
        const double t2 = count >= 6 ? at(args.cols[5], i) : 360;
        psarc(at(args.cols[0], i), at(args.cols[1], i), a, b, t1, t2);
    }
}

void errorbarcmd(EvalContext& ev, std::string_view, std::span<Word> words, int& count,
                 const ArgTable& args) {
    // Both forms need exactly three words, and the count is checked before the normal form's
    // parse.
    if (count != 3) {
        errormsg("Illegal number of parameters for an errorbar.");
        return;
    }
    if (!listdata.mode) {
        parsepars(ev, words, count, "x=@r y1=@r y2=@r");
        if (!errflag()) pserrorbar(parreal("x"), parreal("y1"), parreal("y2"));
        return;
    }
    // One bar per row, from the x, y1 and y2 columns in that order.
    for (int i = 0; i < args.rows && !errflag(); ++i)
        pserrorbar(at(args.cols[0], i), at(args.cols[1], i), at(args.cols[2], i));
}
