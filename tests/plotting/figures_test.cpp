// Whole figures from plot files, measured as they are drawn: the faults of their layout that a
// probe of many plot files found, each a plot file that showed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
};

struct FigureCase {
    const char* what;
    const char* plotfile;
    Check check;
    int frame = 1;  // the frame that twonumbers counts, from 1 in the order of the file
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
     Check::inkclear},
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

TEST_F(Figures, LayoutsThatFailedBefore) {
    int n = 0;
    for (const auto& c : figurecases) {
        const std::string name = "figure" + std::to_string(++n);
        drawplot(c.plotfile, name);
        ASSERT_EQ(messages(), "") << c.what;
        const std::string ps = filetext(name + ".ps");
        std::vector<Segment> ticks;
        Segment box{};
        frameparts(ps, ticks, box);
        switch (c.check) {
            case Check::inkclear:
                EXPECT_EQ(inkcheck(path(name + ".ps")), "") << c.what;
                break;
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
                EXPECT_EQ(inkcheck(path(name + ".ps")), "") << c.what;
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
