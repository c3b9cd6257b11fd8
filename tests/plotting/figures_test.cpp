// Whole figures from plot files, measured as they are drawn: the faults of their layout that a
// probe of many plot files found, or a user trying the program, each a plot file that showed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plotcmdtest.h"

namespace {

using Figures = PlotCmdTest;

// What a case checks in its figure.
enum class Check {
    inkclear,         // no text on another and none outside the page
    titlebelow,       // the x title's ink lies below the ink of every x number
    ticksinside,      // every tick lies on its edge of the frame
    distinctnumbers,  // neighbouring numbers of each axis differ
    ticksonbothaxes,  // both axes have ticks
    twonumbers,       // the x axis of the frame shows two numbers at least, and inkclear
    narrowrange,      // every tick has its length, neighbouring numbers differ, and inkclear
    cornernumber,     // the y number "10^15" stands at the corner, and inkclear
    warned,           // the warnings name every fault that the ink check finds, and it finds one
    keptone,          // the frame shows one number on each axis its warning says it keeps one of,
                      // and inkclear
};

struct FigureCase {
    const char* what;
    const char* plotfile;
    Check check;
    int frame = 1;             // the frame that twonumbers counts, from 1 in the order of the file
    const char* warning = "";  // the messages of the figure: a layout that sets texts on another
                               // panel or off the page is said, and that fault is no fault here
};

const FigureCase figurecases[] = {
    {"numbers in exponent form beside the y title",
     "0 1.2e5\n1 2.5e5\n2 3.1e5\n3 4.8e5\nx0=-150\nframe xtext=\"t [s]\" ytext=\"p [Pa]\"\nline\n",
     Check::inkclear},
    {"one-digit numbers beside a y title that descends", "0 0\n8 8\nframe ytext=\"p [Pa]\"\n",
     Check::inkclear},
    {"an x title with a superscript", "0 0\n8 8\ntextsize=8\nframe xtext=\"V [m@^3@N]\"\n",
     Check::titlebelow},
    {"a narrow range far from zero", "x0=-150\n1 1000.0011\n2 1000.0020\nframe\n",
     Check::ticksinside},
    {"a narrow range that prints one number", "x0=-150\n1 100.0000012\n2 100.0000020\nframe\n",
     Check::distinctnumbers},
    {"a narrow range in exponent form", "11261.0747 1\n11261.0803 2\nframe\n",
     Check::distinctnumbers},
    {"tick indices beyond 32 bits", "1e12 1\n1000000000001 2\nframe\n", Check::ticksonbothaxes},
    {"x numbers of a narrow panel", "layout columns=3\n0.0004 1\n0.0016 2\nframe\n",
     Check::inkclear},
    {"x numbers at a large text size", "x0=-150\ntextsize=14\n0 0\n1.4e-4 1\nframe\n",
     Check::inkclear},
    {"y numbers of a short panel", "layout rows=14\ntextsize=7\n0 -0.0016\n1 0.0012\nframe\n",
     Check::inkclear, 1,
     "*** WARNING: The frame of panel 1 sets its x numbers onto panel 2; widen ygap.\n"},
    // Thinned to every tenth tick, one number was left where two fit.
    {"numbers in exponent form in three columns",
     "layout columns=3 xgap=0.45\nX0=-1450000 X1=-250000 Y0=0 Y1=1 autoscale=off\n"
     "frame xtext=\"j [A m@^-2]\" labels=x\n",
     Check::twonumbers},
    {"numbers far from zero in three columns",
     "layout columns=3\nX0=1000000000000000.0 X1=1000000000000008.0 Y0=0 Y1=1 autoscale=off\n"
     "frame labels=x\n",
     Check::twonumbers},
    // Two numbers of a panel that did not fit otherwise, the end one reaching into the gap
    // beside and onto a number of the panel there: the next one, or the one before.
    {"two numbers of a panel before another in its row",
     "layout columns=2\ntextsize=10\n"
     "X0=6.288987622139244e-06 X1=6.288987622141353e-06 Y0=0 Y1=1 autoscale=off\n"
     "frame labels=x\nX0=-1200 X1=1200 Y0=0 Y1=1 autoscale=off\nframe\n",
     Check::twonumbers, 1},
    {"two numbers of a panel after another in its row",
     "layout columns=2\ntextsize=10\nX0=-7e-12 X1=-3e-12 Y0=0 Y1=1 autoscale=off\nframe\n"
     "X0=19422621414473.82 X1=19422621414485.902 Y0=0 Y1=1 autoscale=off\nframe labels=x\n",
     Check::twonumbers, 2},
    // Numbers and titles that did not overlap but stood closer than a blank.
    {"neighbouring numbers a tenth of a point apart",
     "textsize=16\nx0=-250 x1=-25\nX0=-0.1639 X1=-0.0999 Y0=0 Y1=1 autoscale=off\nframe\n",
     Check::inkclear},
    {"neighbouring numbers of four digits",
     "textsize=16\nx0=-250 x1=-25\nX0=3180 X1=5730 Y0=0 Y1=1 autoscale=off\nframe\n",
     Check::inkclear},
    {"a raised x title just under a number",
     "layout rows=3 columns=3\nX0=0 X1=1 Y0=0 Y1=1 autoscale=off\nframe xtext=\"V [m@^3]\"\n",
     Check::inkclear},
    {"the corner of a text size large for the layout",
     "layout columns=3 aspect=0.5\ntextsize=16\nX0=-30 X1=10 Y0=0 Y1=1 autoscale=off\nframe\n",
     Check::inkclear},
    {"a y title longer than its frame is high beside the first x number",
     "x0=-150 y0=-20 y1=20\nX0=-0.0012 X1=0.0002 Y0=0 Y1=1 autoscale=off\n"
     "frame ytext=\"temperature [K]\" labels=x\n",
     Check::inkclear},
    // The end numbers that were all that the even thinning left reached over the gap onto those
    // of the next panel, or past the page; inner ticks give the numbers.
    {"end numbers of three columns",
     "layout columns=3\nX0=12345.6 X1=12345.7 Y0=0 Y1=3\nframe\nframe\n", Check::twonumbers, 1},
    {"end numbers of the second of three columns",
     "layout columns=3\nX0=12345.6 X1=12345.7 Y0=0 Y1=3\nframe\nframe\n", Check::twonumbers, 2},
    {"end numbers of three columns at text size 12",
     "layout columns=3\nX0=12345.6 X1=12345.7 Y0=0 Y1=3\ntextsize=12\nframe\nframe\n",
     Check::twonumbers, 1,
     "*** WARNING: The frame of panel 2 keeps one x number beside the x numbers of panel 1; widen "
     "xgap.\n"},
    {"an end number at the right edge of the page",
     "layout rows=1 columns=2\ntextsize=18\nframe\nX0=-375552.2375 X1=-375550.3080\nframe\n",
     Check::inkclear},
    // Offsets reckoned in user units of a range narrow against its size were lost to rounding:
    // ticks of no length, numbers and titles on the frame line, numbers that read alike.
    {"a narrow y range", "X0=0 X1=10 Y0=1.0 Y1=1.000000000000001\nframe xtext=\"t [s]\"\n",
     Check::narrowrange, 1,
     "*** WARNING: The frame sets its y numbers past the left edge of the page; move x0 of the "
     "viewport right.\n"},
    {"a narrow x range",
     "X0=1.0 X1=1.000000000000001 Y0=0 Y1=10\nframe xtext=\"t [s]\" ytext=\"y [mm]\"\n",
     Check::narrowrange},
    // A y title taller than the frame ran down through an x title wider than it.
    {"two long titles at text size 12",
     "layout rows=3 columns=3\ntextsize=12\nX0=0 X1=10 Y0=0 Y1=10\n"
     "frame xtext=\"jumping quality (arbitrary, grouped) y@^2@N\" "
     "ytext=\"amplitude of the driven oscillator y@vp@N [arb. units]\"\n",
     Check::inkclear},
    {"two long titles at text size 14",
     "layout rows=3 columns=3\ntextsize=14\nX0=0 X1=10 Y0=0 Y1=10\n"
     "frame xtext=\"jumping quality (arbitrary, grouped) y@^2@N\" "
     "ytext=\"amplitude of the driven oscillator y@vp@N [arb. units]\"\n",
     Check::inkclear},
    {"two long titles at text size 18, with no clear place",
     "layout rows=3 columns=3\ntextsize=18\nX0=0 X1=10 Y0=0 Y1=10\n"
     "frame xtext=\"jumping quality (arbitrary, grouped) y@^2@N\" "
     "ytext=\"amplitude of the driven oscillator y@vp@N [arb. units]\"\n",
     Check::warned, 1,
     "*** WARNING: The y title \"amplitude of the driven oscillator y@vp@N [arb. units]\" crosses "
     "the x title of its frame; shorten one of them.\n"
     "*** WARNING: The frame of panel 1 sets its x title past the left edge of the page and onto "
     "panels 4 and 5, its y title past the top edge of the page; widen ygap and xgap, move x0 of "
     "the layout right and move y1 of the layout down.\n"},
    // The y number at the corner was left out, though its pieces kept the gap to the x number.
    {"a corner number whose gap held",
     "layout rows=3 columns=3 xgap=0.25 ygap=0.28\ntextsize=12\n"
     "X0=1e-290 X1=2e-290 Y0=1e15 Y1=1000000000000008.0\nframe ytext=\"y [mm]\"\n",
     Check::cornernumber, 1,
     "*** WARNING: The frame of panel 1 sets its y numbers and y title past the left edge of the "
     "page; move x0 of the layout right.\n"},
    // The default xgap of three columns sets the y numbers of a panel on the frame to its left.
    {"y numbers on the panel to the left",
     "layout columns=3\nX0=0 X1=1 Y0=0 Y1=123456\nframe ytext=\"y [m]\"\n"
     "frame ytext=\"y [m]\"\nframe\n",
     Check::warned, 1,
     "*** WARNING: The frame of panel 2 sets its y numbers and y title onto panel 1; widen "
     "xgap.\n"
     "*** WARNING: The frame of panel 3 sets its y numbers onto panel 2; widen xgap.\n"},
    // A number of a panel was left out only where it lay on a text of a panel drawn before, not
    // where it came within the gap: two numbers of two panels read as one.
    {"numbers of two panels side by side",
     "layout columns=4\nX0=12345.6 X1=12345.7 Y0=0 Y1=1\nframe\nframe\n", Check::inkclear},
    {"numbers of two panels side by side in the second row",
     "layout rows=2 columns=4 xgap=0.35\nX0=12345.6 X1=12345.7 Y0=0 Y1=1\n"
     "frame panel=7\nframe panel=8\n",
     Check::inkclear},
    // A y title placed by a given ygap was held to the page and to other texts alone.
    {"a y title that ygap places inside the panel to the left",
     "layout columns=2\nframe\nframe ytext=\"U [V]\" ygap=90\n", Check::warned, 2,
     "*** WARNING: The frame of panel 2 sets its y title onto panel 1; widen xgap.\n"},
    {"a y title that ygap places on the numbers and the x title of its frame",
     "layout rows=4 columns=4\nframe panel=6 xtext=\"density of states per unit volume and "
     "energy\" ytext=\"density of states per unit volume and energy [eV m]\" ygap=15\n",
     Check::warned, 1,
     "*** WARNING: The y title \"density of states per unit volume and energy [eV m]\" that ygap "
     "places crosses the y numbers and the x title of its frame; widen ygap.\n"},
    {"a y title that ygap places on its frame line",
     "X0=0 X1=1 Y0=0 Y1=1\nframe ytext=\"U [V]\" ygap=2\n", Check::warned, 1,
     "*** WARNING: The y title \"U [V]\" that ygap places crosses the frame line of its frame; "
     "widen ygap.\n"},
    // Titles longer than their panel came within the gap of the texts of the next one.
    {"the y titles of two panels in a column",
     "layout rows=4 columns=1\ntextsize=12\nX0=0 X1=1 Y0=0 Y1=1\n"
     "frame ytext=\"amplitude of a driven oscillator\"\n"
     "frame ytext=\"amplitude of a driven oscillator\"\n",
     Check::warned, 1,
     "*** WARNING: The frame of panel 2 sets its y title 1.1 pt from the y title of panel 1; "
     "shorten the y title.\n"},
    {"a y title beside the y numbers of the panel below",
     "layout rows=4 columns=1\ntextsize=12\nX0=0 X1=1 Y0=-0.125 Y1=0.125\nframe panel=2\n"
     "Y0=0 Y1=1\nframe panel=1 ytext=\"amplitude of the driven oscillator [V]\"\n",
     Check::warned, 1,
     "*** WARNING: The frame of panel 1 sets its y title 1.1 pt from the y numbers of panel 2; "
     "shorten the y title.\n"},
    {"an x title under an x number of the panel to the right",
     "layout rows=1 columns=4\ntextsize=16\nX0=0 X1=1 Y0=0 Y1=1\nframe panel=2\n"
     "textsize=12\nframe panel=1 xtext=\"density of states per unit volume\"\n",
     Check::warned, 1,
     "*** WARNING: The frame of panel 2 sets its y numbers onto panel 1; widen xgap.\n"
     "*** WARNING: The frame of panel 1 sets its x title 1.2 pt from the x numbers of panel 2; "
     "shorten the x title.\n"},
    // A y title without numbers beside it stood where its descent and subscript reach the line.
    {"a y title without numbers beside it",
     "textsize=12 marksize=1\nframe ytext=\"amplitude y@vp@N\" labels=x\n", Check::inkclear},
    {"a y title without numbers beside it in three columns",
     "layout columns=3 xgap=0.3 x0=-150 x1=297\ntextsize=16\n"
     "frame panel=3 ytext=\"amplitude of the driven oscillator y@vp@N [arb. units]\" labels=x\n",
     Check::inkclear},
    // The raised exponents of x numbers reached the frame line where the marks are short.
    {"x numbers in exponent form beside short marks",
     "marksize=1\nX0=0 X1=2e15 Y0=0 Y1=1\nframe\n", Check::inkclear},
    // Titles that came within the gap without crossing were said to cross.
    {"two titles that come close without crossing",
     "layout rows=4 columns=4\ntextsize=16\nX0=1e-07 X1=1e-12 Y0=0 Y1=5e-09\n"
     "frame panel=2 xtext=\"temperature of the bath T@vbath@N [K]\" "
     "ytext=\"temperature of the bath T@vbath@N [K]\"\n",
     Check::warned, 1,
     "*** WARNING: The y title \"temperature of the bath T@vbath@N [K]\" stands 1.7 pt from the x "
     "title of its frame; shorten one of them.\n"
     "*** WARNING: The frame of panel 2 sets its y numbers onto panel 1, its x title onto panels "
     "5, 6 and 7, its y title onto panels 1 and 5; widen xgap and ygap.\n"},
    // Panels were named in the order found, and a frame on a later page named no page.
    {"panels named in their order",
     "layout rows=2 columns=2 ygap=0.1\ntextsize=14\nX0=0 X1=1 Y0=0 Y1=1\n"
     "frame xtext=\"amplitude of the driven oscillator y@vp@N [arb. units]\"\n"
     "frame xtext=\"amplitude of the driven oscillator y@vp@N [arb. units]\"\n",
     Check::warned, 1,
     "*** WARNING: The frame of panel 1 sets its x title onto panel 3; widen ygap.\n"
     "*** WARNING: The frame of panel 2 sets its x title onto panels 1 and 4; widen ygap and "
     "shorten the x title.\n"},
    {"a frame on the second page",
     "layout columns=3\nX0=0 X1=1 Y0=0 Y1=123456\nframe\nframe\nframe\nframe\n"
     "frame ytext=\"y [m]\"\n",
     Check::warned, 1,
     "*** WARNING: The frame of panel 2 sets its y numbers onto panel 1; widen xgap.\n"
     "*** WARNING: The frame of panel 3 sets its y numbers onto panel 2; widen xgap.\n"
     "*** WARNING: The frame of panel 2 on page 2 sets its y numbers and y title onto panel 1; "
     "widen xgap.\n"},
    // The texts of another panel left an axis with one number without a word: a number wider than
    // the gap that reaches across the panel beside it, and numbers moved off their frame line
    // onto the numbers of the panels below; or with one where two stand clear of them once
    // moved off the line (chosen where they stood before they moved).
    {"a y number of a narrow range beside the y numbers of the panel to the left",
     "layout rows=2 columns=3 aspect=1.5\ntextsize=18\nX0=0 X1=1 Y0=1e+20 Y1=5e+20\n"
     "frame panel=4\nY0=1 Y1=1.000000000000001\nframe panel=5\n",
     Check::keptone, 2,
     "*** WARNING: The frame of panel 5 keeps one y number beside the y numbers of panel 4; widen "
     "xgap.\n"},
    {"x numbers in exponent form above the y numbers of the panels below",
     "layout rows=4 columns=3 ygap=0.1\ntextsize=11\nmarksize=1\n"
     "X0=0 X1=1 Y0=-3.14159 Y1=-3.14158\nframe panel=10\nY0=1 Y1=1.000000000000001\n"
     "frame panel=11\nX0=0 X1=10000 Y0=0 Y1=1\nframe panel=7\n",
     Check::keptone, 3,
     "*** WARNING: The frame of panel 11 sets its y numbers onto panel 10; widen xgap.\n"
     "*** WARNING: The frame of panel 7 keeps one x number beside the y numbers of panels 10 and "
     "11; widen ygap.\n"},
    {"the same with the ygap that the warning asks for",
     "layout rows=4 columns=3 ygap=0.2\ntextsize=11\nmarksize=1\n"
     "X0=0 X1=1 Y0=-3.14159 Y1=-3.14158\nframe panel=10\nY0=1 Y1=1.000000000000001\n"
     "frame panel=11\nX0=0 X1=10000 Y0=0 Y1=1\nframe panel=7\n",
     Check::twonumbers, 3,
     "*** WARNING: The frame of panel 11 sets its y numbers onto panel 10; widen xgap.\n"},
    {"x numbers moved off their frame line beside the y numbers of the panel to the right",
     "layout rows=4 columns=4 xgap=0.3\ntextsize=12\nmarksize=1\n"
     "X0=0 X1=1 Y0=-1450000 Y1=-250000\nframe panel=6 labels=y\n"
     "X0=-1450000 X1=-250000 Y0=0 Y1=1\nframe panel=5 labels=x\n",
     Check::twonumbers, 2,
     "*** WARNING: The frame of panel 6 sets its y numbers onto panel 5; widen xgap.\n"},
    // Three texts of a frame that reach to one place were joined by "and" each.
    {"three texts past the left edge of the page",
     "layout columns=4\ntextsize=16\nX0=1e-300 X1=5e-300 Y0=-1450000 Y1=-250000\n"
     "frame xtext=\"jumping quality (arbitrary, grouped) y@^2@N\" ytext=\"t [s]\"\n",
     Check::warned, 1,
     "*** WARNING: The frame of panel 1 sets its y numbers, x title and y title past the left "
     "edge of the page; move x0 of the layout right.\n"},
};

struct Segment {
    double x0, y0, x1, y1;
};

// The tick marks of the frame in the file (the segments before its box) and its box.
void frameparts(const std::string& ps, std::vector<Segment>& ticks, Segment& box) {
    const auto lines = splitlines(ps);
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        Segment s{};
        if (lines[k].ends_with(" newpath moveto") && lines[k + 1].ends_with(" lineto") &&
            std::sscanf(lines[k].c_str(), "%lf %lf", &s.x0, &s.y0) == 2 &&
            std::sscanf(lines[k + 1].c_str(), "%lf %lf", &s.x1, &s.y1) == 2)
            ticks.push_back(s);
        if (lines[k].ends_with(" rect borderarea") &&
            std::sscanf(lines[k].c_str(), "%lf %lf %lf %lf", &box.x0, &box.y0, &box.x1, &box.y1) ==
                4)
            return;
    }
}

// The frames that a line of the ink check's report names, in its order.
std::vector<int> framesnamed(const std::string& line) {
    std::vector<int> frames;
    for (auto at = line.find(" of frame "); at != std::string::npos;
         at = line.find(" of frame ", at + 1))
        frames.push_back(std::atoi(line.c_str() + at + 10));
    return frames;
}

// The kinds of fault of a frame, as the ink check finds them and its warnings name them.
enum class Fault { page, panel, own };
using FrameFaults = std::map<int, std::set<Fault>>;


// The fault of one line of the ink check's report and the frame that sets it: a text past the
// page's edge (its frame); a text on or inside another frame's box (its frame), and two texts of
// two frames that overlap or come within their gap (the later frame, which placed its text
// beside the other); a text on its own frame's line or box, or two of its texts too close (its
// frame). False for a line that names no fault of a frame's text.
bool faultof(const std::string& line, Fault& fault, int& frame) {
    const std::vector<int> frames = framesnamed(line);
    const bool two =
        std::adjacent_find(frames.begin(), frames.end(), std::not_equal_to<>()) != frames.end();
    if (frames.empty() || line.find(" placed texts but drew no box") != std::string::npos)
        return false;
    frame = frames[0];
    if (line.find(" outside the page by ") != std::string::npos)
        fault = Fault::page;
    else if (!two)
        fault = Fault::own;
    else if (line.find(": text \"") != std::string::npos)
        fault = Fault::panel;  // a text on another frame's box
    else
        fault = Fault::panel, frame = std::max(frames[0], frames[1]);
    return true;
}

// The faults of the report by the frame that sets them. Stroked lines outside the page are the
// layout's own geometry and no text's; any other line goes into others.
FrameFaults faultsbyframe(const std::string& report, std::string& others) {
    FrameFaults faults;
    for (const auto& line : splitlines(report)) {
        if (line.find(": a line outside the page by ") != std::string::npos) continue;
        Fault fault{};
        int frame = 0;
        if (faultof(line, fault, frame))
            faults[frame].insert(fault);
        else
            others += line + "\n";
    }
    return faults;
}

// The part of a frame's warning that says where it sets its texts, up to what it keeps of an axis
// that other panels leave with fewer than two numbers; empty for a line that is no such warning.
std::string whereset(const std::string& line) {
    if (!line.starts_with("*** WARNING: The frame ")) return "";
    const auto sets = line.find(" sets "), keeps = line.find(" keeps ");
    if (sets == std::string::npos) return "";
    return line.substr(sets, keeps == std::string::npos ? std::string::npos : keeps - sets);
}

// The axes ('x', 'y') that a frame's warning says it keeps one number of, or none.
std::set<char> axeskept(const std::string& messages) {
    std::set<char> kept;
    for (const auto& line : splitlines(messages)) {
        if (!line.starts_with("*** WARNING: The frame ")) continue;
        for (char axis : {'x', 'y'})
            if (line.find(std::string(" one ") + axis + " number") != std::string::npos ||
                line.find(std::string(" no ") + axis + " numbers") != std::string::npos)
                kept.insert(axis);
    }
    return kept;
}

// How many numbers a frame shows on each axis.
struct Shown {
    int x = 0, y = 0;
};

// The numbers that each frame of the output shows, in the order of the frames: the texts that it
// aligns centred (x) or at their right end (y) and that begin as a number does (a digit, "-", or
// the asterisks of one too wide), which no title of these figures does.
std::vector<Shown> numbersshown(const std::string& ps) {
    std::vector<Shown> frames;
    bool inframe = false, intext = false;
    std::string text;
    for (const auto& line : splitlines(ps)) {
        if (line.starts_with("% ")) {  // a plot statement
            inframe = line.starts_with("% frame");
            if (inframe) frames.emplace_back();
        } else if (inframe && line == "/text {") {
            intext = true;
            text.clear();
        } else if (intext) {
            if (line == "} def") intext = false;
            if (line.starts_with("(") && line.ends_with(") process"))
                text += line.substr(1, line.size() - 10);  // "(" piece ") process"
        } else if (inframe && line.starts_with("gsave 0 text grestore ") &&
                   text.find_first_of("-0123456789*") == 0) {
            if (line.find(" -0.5 mul ") != std::string::npos) ++frames.back().x;
            if (line.find(" -1 mul ") != std::string::npos) ++frames.back().y;
        }
    }
    return frames;
}

// The faults that the messages of a frame name; any message but the frame's warnings goes into
// others.
std::set<Fault> faultssaid(const std::string& messages, std::string& others) {
    std::set<Fault> said;
    for (const auto& line : splitlines(messages)) {
        if (line.starts_with("*** WARNING: The y title ")) {
            said.insert(Fault::own);
        } else if (!whereset(line).empty()) {
            const std::string where = whereset(line);
            if (where.find(" edge of the page") != std::string::npos) said.insert(Fault::page);
            if (where.find(" onto panel") != std::string::npos ||
                where.find(" of panel ") != std::string::npos)
                said.insert(Fault::panel);
        } else if (!line.starts_with("*** WARNING: The frame ") ||
                   line.find(" keeps ") == std::string::npos) {
            others += line + "\n";
        }
    }
    return said;
}

// The ink check of the figure, less the faults of the kinds that its warnings name.
std::string unwarnedfaults(const std::string& report, const std::string& warning) {
    std::string left, others;
    const std::set<Fault> said = faultssaid(warning, others);
    for (const auto& line : splitlines(report)) {
        Fault fault{};
        int frame = 0;
        if (!faultof(line, fault, frame) || !said.contains(fault)) left += line + "\n";
    }
    return left;
}

TEST_F(Figures, LayoutsThatFailedBefore) {
    int n = 0;
    for (const auto& c : figurecases) {
        const std::string name = "figure" + std::to_string(++n);
        drawplot(c.plotfile, name);
        EXPECT_EQ(messages(), c.warning) << c.what;
        const std::string ps = filetext(name + ".ps");
        const std::string report = inkcheck(path(name + ".ps"), true);
        const std::string faults = unwarnedfaults(report, c.warning);
        std::vector<Segment> ticks;
        Segment box{};
        frameparts(ps, ticks, box);
        switch (c.check) {
            case Check::inkclear:
                EXPECT_EQ(faults, "") << c.what;
                break;
            case Check::warned:
                EXPECT_NE(report, "") << c.what;
                EXPECT_EQ(faults, "") << c.what;
                break;
            case Check::narrowrange: {
                ASSERT_FALSE(ticks.empty()) << c.what;
                for (const auto& t : ticks)
                    EXPECT_GT(std::hypot(t.x1 - t.x0, t.y1 - t.y0), 1) << c.what;
                const auto numbers = alignedtexts(ps);
                EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end())
                    << c.what << ": " << ::testing::PrintToString(numbers);
                EXPECT_EQ(faults, "") << c.what;
                break;
            }
            case Check::cornernumber: {
                const auto shown = inktexts(path(name + ".ps"));
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const InkText& t) {
                    return t.text == "1015";
                })) << c.what;
                EXPECT_EQ(faults, "") << c.what;
                break;
            }
            case Check::titlebelow: {
                const auto shown = inktexts(path(name + ".ps"));
                ASSERT_FALSE(shown.empty()) << c.what;
                const InkText& title = shown.back();
                EXPECT_EQ(title.text, "V [m3]");
                for (const auto& t : shown) {
                    if (&t != &title && t.y0 < title.y1 + 10) {  // a number of the x axis
                        EXPECT_LT(title.y1, t.y0) << c.what << ": " << t.text;
                    }
                }
                break;
            }
            case Check::ticksinside:
                ASSERT_FALSE(ticks.empty()) << c.what;
                for (const auto& t : ticks) {
                    const bool xtick = t.x0 == t.x1;
                    EXPECT_GE(xtick ? t.x0 : t.y0, (xtick ? box.x0 : box.y0) - 1) << c.what;
                    EXPECT_LE(xtick ? t.x0 : t.y0, (xtick ? box.x1 : box.y1) + 1) << c.what;
                }
                break;
            case Check::distinctnumbers: {
                const auto numbers = alignedtexts(ps);
                ASSERT_GT(numbers.size(), 4u) << c.what;
                EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end())
                    << c.what << ": " << ::testing::PrintToString(numbers);
                break;
            }
            case Check::twonumbers: {
                const auto shown = numbersshown(ps);
                ASSERT_GE(shown.size(), static_cast<std::size_t>(c.frame)) << c.what;
                EXPECT_GE(shown[static_cast<std::size_t>(c.frame - 1)].x, 2) << c.what;
                EXPECT_EQ(faults, "") << c.what;
                break;
            }
            case Check::keptone: {
                const std::set<char> kept = axeskept(c.warning);
                ASSERT_FALSE(kept.empty()) << c.what;
                const auto shown = numbersshown(ps);
                ASSERT_GE(shown.size(), static_cast<std::size_t>(c.frame)) << c.what;
                const Shown& numbers = shown[static_cast<std::size_t>(c.frame - 1)];
                EXPECT_EQ(numbers.x == 1, kept.contains('x')) << c.what << ": " << numbers.x;
                EXPECT_EQ(numbers.y == 1, kept.contains('y')) << c.what << ": " << numbers.y;
                EXPECT_EQ(faults, "") << c.what;
                break;
            }
            case Check::ticksonbothaxes:
                EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(), [](const Segment& t) {
                    return t.x0 == t.x1;
                })) << c.what;
                EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(), [](const Segment& t) {
                    return t.y0 == t.y1;
                })) << c.what;
                break;
        }
        // A figure with the faults that its warning names has been checked above without them.
        if (*c.warning) std::filesystem::remove(path(name + ".ps"));
    }
}

// A range the page cannot hold drew its frame across the page, or an axis without a word; the
// frame is refused, naming the range, and nothing of it is drawn.
TEST_F(Figures, RangesThePageCannotHold) {
    struct Case {
        const char* plotfile;
        const char* message;
    };
    const Case cases[] = {
        {"X0=0 X1=1e-310 Y0=0 Y1=1 autoscale=off\nframe\n",
         "*** ERROR: Illegal range 0.0 to 1.0E-310 for plot parameters \"X0\" and \"X1\".\n"},
        {"X0=-1e308 X1=1e308 Y0=0 Y1=1 autoscale=off\nframe\n",
         "*** ERROR: Illegal range -1.0E+308 to 1.0E+308 for plot parameters \"X0\" and "
         "\"X1\".\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "range" + std::to_string(++n);
        drawplot(c.plotfile, name);
        EXPECT_EQ(messages(), c.message) << c.plotfile;
        const std::string ps = filetext(name + ".ps");
        const std::string drawn = ps.substr(ps.find("% frame\n") + 8);
        EXPECT_TRUE(drawn.starts_with("end\nsaveobj restore\nshowpage\n")) << drawn;
    }
}

// The plot-file lines of one page of the corpus: a layout and a frame in each of its panels.
std::vector<std::string> randompage(std::mt19937& rng) {
    auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto chance = [&rng](unsigned percent) { return rng() % 100 < percent; };
    struct Range {
        const char* lo;
        const char* hi;
    };
    static const Range ranges[] = {
        {"0", "1"},          {"0", "10"},           {"-250", "250"},       {"0", "3e-12"},
        {"1e-300", "5e-300"}, {"0", "2e15"},         {"-7e-12", "-3e-12"},  {"-1e6", "-2e5"},
        {"-0.0004", "0.0016"}, {"-3e7", "5e7"},      {"1000.0011", "1000.0020"},
        {"11261.0747", "11261.0803"},                {"12345.6", "12345.7"},
        {"1", "1.000000000000001"},                  {"1e-07", "1e-12"},    {"0", "5e-09"},
        {"-0.1639", "-0.0999"}, {"3180", "5730"},    {"-1450000", "-250000"},
        {"0", "123456"},     {"-2", "42"},           {"-0.125", "0.125"},   {"-1.2", "1.2"},
        {"1e12", "1000000000001.0"},                   {"-375552.2375", "-375550.3080"},
    };
    static const char* const titles[] = {
        "t [s]", "U [V]", "p@vgas@N [Pa]", "V [m@^3@N]", "amplitude y@vp@N",
        "temperature of the bath T@vbath@N [K]", "amplitude of a driven oscillator",
        "density of states per unit volume and energy [eV m]",
        "jumping quality (arbitrary, grouped) y@^2@N", "E@^2@N"};
    static const int rowchoices[] = {1, 1, 2, 2, 3, 4, 5, 14};
    static const int columnchoices[] = {1, 2, 2, 3, 4};
    static const char* const xgaps[] = {"0.05", "0.1", "0.3", "0.35", "0.45"};
    static const char* const ygaps[] = {"0.05", "0.1", "0.3", "0.35"};
    static const char* const textsizes[] = {"4", "7", "8", "10", "12", "14", "16", "18"};
    static const char* const marksizes[] = {"1", "2", "10"};
    static const char* const titlegaps[] = {"2", "10", "20", "45", "90"};
    static const char* const labels[] = {"x", "y", "off"};

    std::vector<std::string> lines;
    const int rows = rowchoices[pick(std::size(rowchoices))];
    const int columns = rows > 5 ? 1 : columnchoices[pick(std::size(columnchoices))];
    std::string layout = "layout rows=" + std::to_string(rows) +
                         " columns=" + std::to_string(columns);
    if (chance(40)) layout += std::string(" xgap=") + xgaps[pick(std::size(xgaps))];
    if (chance(40)) layout += std::string(" ygap=") + ygaps[pick(std::size(ygaps))];
    if (chance(15)) layout += chance(50) ? " aspect=0.5" : " aspect=1";
    if (chance(20)) layout += " x0=-280 x1=280";
    lines.push_back(layout);
    if (chance(50)) lines.push_back(std::string("textsize=") + textsizes[pick(std::size(textsizes))]);
    if (chance(15)) lines.push_back(std::string("marksize=") + marksizes[pick(std::size(marksizes))]);
    std::vector<int> panels(static_cast<std::size_t>(rows * columns));
    for (std::size_t k = 0; k < panels.size(); ++k) panels[k] = static_cast<int>(k) + 1;
    std::shuffle(panels.begin(), panels.end(), rng);
    for (int panel : panels) {
        const Range& x = ranges[pick(std::size(ranges))];
        const Range& y = ranges[pick(std::size(ranges))];
        lines.push_back(std::string("X0=") + x.lo + " X1=" + x.hi + " Y0=" + y.lo + " Y1=" + y.hi +
                        " autoscale=off");
        std::string frame = "frame panel=" + std::to_string(panel);
        if (chance(60)) frame += std::string(" xtext=\"") + titles[pick(std::size(titles))] + "\"";
        if (chance(60)) frame += std::string(" ytext=\"") + titles[pick(std::size(titles))] + "\"";
        if (chance(15)) frame += std::string(" ygap=") + titlegaps[pick(std::size(titlegaps))];
        if (chance(15)) frame += std::string(" labels=") + labels[pick(std::size(labels))];
        lines.push_back(frame);
    }
    return lines;
}

// A random corpus of layouts, each page drawn whole (every panel, in random order), with ranges
// that give short, long and raised numbers, titles that descend, rise and run longer than their
// panel, given ygaps, axes without numbers, and text and mark sizes large or small for the
// layout. Every frame keeps its texts clear of the other panels (a quarter of the text size from
// their texts, off their frame lines and out of them), of the page's edge and of its own texts
// and lines, or names the fault in a warning; and every warning is true in ink: the ink check of
// the file finds the fault of each kind that the frame names, and none that it does not. An axis
// that shows fewer than two numbers where the same frame drawn alone on its page shows two or
// more is named by the frame's warning, and no other axis is said to keep one number.
TEST_F(Figures, RandomLayoutsKeepTheirTextsApartOrSaySo) {
    constexpr int files = 30, pages = 10;  // 300 layouts
    std::mt19937 rng(53);
    int frames = 0, warnedframes = 0, faultyframes = 0, shortaxes = 0;
    for (int file = 1; file <= files; ++file) {
        const std::string name = "random" + std::to_string(file) + ".ps";
        plot("ps " + path(name));
        std::string plotfile;  // what the file draws, to show with a failure
        std::vector<std::vector<std::string>> alonefile;  // each frame drawn alone on its page
        std::map<int, std::set<Fault>> said;
        std::map<int, std::string> warnings;
        std::string unexpected;
        int frame = 0;
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) plot("newpage reset"), plotfile += "newpage reset\n";
            const std::vector<std::string> lines = randompage(rng);
            const auto firstframe = std::find_if(
                lines.begin(), lines.end(), [](auto& line) { return line.starts_with("X0="); });
            for (auto line = lines.begin(); line != lines.end(); ++line) {
                plot(*line);
                plotfile += *line + "\n";
                const std::string messages = this->messages();
                if (!line->starts_with("frame ")) {
                    unexpected += messages;
                    continue;
                }
                ++frame;
                said[frame] = faultssaid(messages, unexpected);
                warnings[frame] = messages;
                alonefile.emplace_back(lines.begin(), firstframe);  // the layout and its sizes
                alonefile.back().insert(alonefile.back().end(), line - 1, line + 1);
            }
        }
        plot("close");
        const std::string alonename = "alone" + std::to_string(file) + ".ps";
        plot("ps " + path(alonename));
        for (std::size_t f = 0; f < alonefile.size(); ++f) {
            if (f > 0) plot("newpage reset");
            for (const std::string& line : alonefile[f]) plot(line);
        }
        plot("close");
        messages();  // the warnings of the frames drawn alone
        const std::vector<Shown> onpage = numbersshown(filetext(name));
        const std::vector<Shown> alone = numbersshown(filetext(alonename));
        std::filesystem::remove(path(alonename));
        ASSERT_EQ(onpage.size(), static_cast<std::size_t>(frame)) << plotfile;
        ASSERT_EQ(alone.size(), static_cast<std::size_t>(frame)) << plotfile;
        for (int f = 1; f <= frame; ++f) {
            const Shown& p = onpage[static_cast<std::size_t>(f - 1)];
            const Shown& a = alone[static_cast<std::size_t>(f - 1)];
            const std::set<char> kept = axeskept(warnings[f]);
            for (char axis : {'x', 'y'}) {
                const int shown = axis == 'x' ? p.x : p.y, shownalone = axis == 'x' ? a.x : a.y;
                const bool fewer = shown < 2 && shownalone >= 2;
                shortaxes += fewer;
                EXPECT_EQ(kept.contains(axis), fewer)
                    << "frame " << f << " of " << name << " shows " << shown << " " << axis
                    << " numbers, " << shownalone << " alone, and says\n"
                    << warnings[f] << "in\n"
                    << plotfile;
            }
        }
        frames += frame;
        std::string others;
        const std::string report = inkcheck(path(name), true);
        const FrameFaults found = faultsbyframe(report, others);
        EXPECT_EQ(unexpected, "") << plotfile;
        EXPECT_EQ(others, "") << plotfile;
        for (int f = 1; f <= frame; ++f) {
            const auto at = found.find(f);
            const std::set<Fault> inink = at == found.end() ? std::set<Fault>{} : at->second;
            warnedframes += !said[f].empty();
            faultyframes += !inink.empty();
            if (said[f] == inink) continue;
            std::string faults;  // the lines of the report that name the frame
            for (const auto& line : splitlines(report))
                if (line.find(" of frame " + std::to_string(f) + " ") != std::string::npos ||
                    line.ends_with(" of frame " + std::to_string(f)))
                    faults += line + "\n";
            ADD_FAILURE() << "frame " << f << " of " << name << " says\n"
                          << warnings[f] << "where the ink check finds\n"
                          << faults << "in\n"
                          << plotfile;
        }
        std::filesystem::remove(path(name));  // checked here, with the faults its frames warn of
    }
    // The corpus holds frames of both kinds, and axes that other panels leave short.
    EXPECT_GT(warnedframes, frames / 10);
    EXPECT_LT(faultyframes, frames);
    EXPECT_GT(shortaxes, 0);
}

}  // namespace

