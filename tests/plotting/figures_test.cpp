// Whole figures from plot files, measured as they are drawn: the faults of their layout that a
// probe of many plot files found, or a user trying the program, each a plot file that showed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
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
    twonumbers,       // the numbered axis of the frame shows two numbers at least, and inkclear
    narrowrange,      // every tick has its length, neighbouring numbers differ, and inkclear
    cornernumber,     // the y number "10^15" stands at the corner, and inkclear
    warned,           // only the messages count: the warning says what the ink check finds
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
     Check::twonumbers, 1},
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

// The ink check of the figure, less the faults that its warning names: texts past the edge of
// the page, texts on another panel.
std::string unwarnedfaults(const std::string& report, const std::string& warning) {
    std::string left;
    for (const auto& line : splitlines(report)) {
        const bool offpage = line.find(" outside the page by ") != std::string::npos;
        const bool onpanel = line.find(" of frame ") != std::string::npos &&
                             line.find(" of one frame ") == std::string::npos;
        if ((offpage && warning.find(" edge of the page") != std::string::npos) ||
            (onpanel && warning.find(" onto panel") != std::string::npos))
            continue;
        left += line + "\n";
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
        const std::string faults = unwarnedfaults(inkcheck(path(name + ".ps")), c.warning);
        std::vector<Segment> ticks;
        Segment box{};
        frameparts(ps, ticks, box);
        switch (c.check) {
            case Check::inkclear:
                EXPECT_EQ(faults, "") << c.what;
                break;
            case Check::warned:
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
                std::vector<std::string> numbers;  // the frame's texts but its axis text
                for (const auto& t : inktexts(path(name + ".ps")))
                    if (t.frame == c.frame && t.text.find_first_of("-0123456789") == 0)
                        numbers.push_back(t.text);
                EXPECT_GE(numbers.size(), 2u)
                    << c.what << ": " << ::testing::PrintToString(numbers);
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

}  // namespace
