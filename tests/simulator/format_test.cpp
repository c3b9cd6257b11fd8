#include "simulator/format.h"
#include "simulator/state.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace sim;

namespace {

struct RealCase {
    double value;
    const char* text;  // without the leading blanks of the 12-character field
};
constexpr RealCase realcases[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.5, "1.5"},
    {2.0, "2"},
    {300.0, "300"},
    {-0.5, "-0.5"},
    {0.123456, "0.12346"},
    {12345.67, "12346"},
    {-12345.67, "-12346"},
    {99999.4, "99999"},
    {99999.7, "1E+05"},  // rounds up out of the fixed range
    {100000.0, "1E+05"},
    {123456.0, "1.2346E+05"},
    {9.99996, "10"},  // rounding carries into the next decade
    {0.1, "0.1"},
    {0.0999996, "0.1"},    // rounds up into the fixed range
    {0.09999, "0.09999"},  // six decimals below 0.1
    {0.099999, "0.099999"},
    {0.05, "0.05"},
    {0.0123456, "0.012346"},
    {0.0099999, "9.9999E-03"},
    {0.001, "1E-03"},
    {-2.5e-21, "-2.5E-21"},
    {6.02214086e23, "6.0221E+23"},
    {-1.0e123, "-1E+123"},  // three exponent digits still fit the field
    {1.23456e150, "1.2346E+150"},
    {-1.23456e150, "-1.235E+150"},  // one digit less, so that the cell begins with a blank
    {-9.99996e-101, "-1E-100"},
    {-9.9996e123, "-1E+124"},  // the shorter form rounds up into the next decade
};

TEST(SimFormat, RealstrShortForms) {
    for (const auto& c : realcases) {
        std::string text = realstr(c.value);
        EXPECT_EQ(text.size(), 12u) << c.value;
        EXPECT_EQ(text, std::string(12 - std::string(c.text).size(), ' ') + c.text) << c.value;
        EXPECT_EQ(num(c.value), c.text) << c.value;
    }
}

TEST(SimFormat, ShrinkRules) {
    struct Case {
        const char* in;
        const char* out;
    };
    constexpr Case cases[] = {
        {"12.500", "12.5"},
        {"100.000", "100"},
        {"-0.50", "-0.5"},
        {"1.2300E+05", "1.23E+05"},
        {"-1.0000E-05", "-1E-05"},
        {"0.0000E+00", "0"},
        {"42", "42"},
        {"1E+05", "1E+05"},
        {"1000.0", "1000"},
        {"0.0", "0"},
        {"1.0000E+00", "1E+00"},
        {"   12.50  7.0", "12.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(shrink(c.in), c.out) << c.in;
}

TEST(SimFormat, ExponentAndIntegerForms) {
    EXPECT_EQ(sci12(1.5e-9), "  1.5000E-09");
    EXPECT_EQ(sci12(300), "  3.0000E+02");
    EXPECT_EQ(sci12(0), "  0.0000E+00");
    EXPECT_EQ(sci12(-0.0), "  0.0000E+00");
    EXPECT_EQ(sci12(-1234.56), " -1.2346E+03");
    EXPECT_EQ(sci(0.015), "1.5000E-02");

    EXPECT_EQ(int12(-42), "         -42");
    EXPECT_EQ(intcell(1234567, 8), " 1234567");
    EXPECT_EQ(intcell(12345678, 8), " 12345678");  // a blank parts it from the cell before
    EXPECT_EQ(intcell(-1234567, 8), " -1234567");
    EXPECT_EQ(intcell(42, 3), " 42");
    EXPECT_EQ(intstr(42), "42        ");
    EXPECT_EQ(intstr(-123456789), "-123456789");
    EXPECT_EQ(intstr(12345678901LL), "**********");
    EXPECT_EQ(plain(100), "100");
    EXPECT_EQ(plain(-7), "-7");
}

TEST(SimFormat, PlotstrSubAndSuperscripts) {
    struct Case {
        const char* in;
        const char* out;
    };
    constexpr Case cases[] = {
        {"p_ext [Pa]", "p@vext@N [Pa]"},
        {"v_wall [m/s]", "v@vwall@N [m/s]"},
        {"V [m^3]", "V [m@^3@N]"},
        {"a_b^2", "a@vb@^2@N@N"},  // the superscript works on the subscripted text
        {"x^-12 y_1 z_2", "x@^-12@N y@v1@N z_2"},
        {"T [K]", "T [K]"},
        {"dQ/T [J/K]          ", "dQ/T [J/K]"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plotstr(c.in), c.out) << c.in;
}

TEST(SimFormat, NintRoundsHalvesAwayFromZero) {
    struct Case {
        double v;
        int n;
    };
    constexpr Case cases[] = {
        {0.5, 1},   {-0.5, -1},      {0.49, 0},        {2.5, 3},
        {-2.5, -3}, {1.0 / 0.1, 10}, {1e300, INT_MAX}, {-1e300, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(nint(c.v), c.n) << c.v;
    EXPECT_EQ(nint(std::nan("")), 0);
}

}  // namespace
