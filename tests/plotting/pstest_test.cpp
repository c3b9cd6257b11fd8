#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pstest.h"

namespace {

using GsCheck = PlotTest;

// The check the other tests rely on finds each kind of fault.
TEST_F(GsCheck, RefusesErrorsAndDrawingsOutsideTheBox) {
    struct Case {
        const char* body;
        bool good;
    };
    const Case cases[] = {
        {"newpath 10 10 moveto 100 100 lineto stroke showpage", true},
        {"showpage", true},
        {"newpath 10 10 moveto 100 100 lineto stroke undefinedname showpage", false},
        {"newpath 10 10 moveto 300 100 lineto stroke showpage", false},
        {"newpath -10 10 moveto 100 100 lineto stroke showpage", false},
    };
    int k = 0;
    for (const auto& c : cases) {
        auto file = dir / ("case" + std::to_string(++k) + ".eps");
        std::ofstream(file) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n"
                            << c.body << "\n";
        EXPECT_EQ(gscheck(file).empty(), c.good) << c.body << "\n" << gscheck(file);
    }
    auto nobox = dir / "nobox.eps";
    std::ofstream(nobox) << "%!PS\nshowpage\n";
    EXPECT_NE(gscheck(nobox), "");
}

}  // namespace
