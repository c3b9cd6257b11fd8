#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "foundation/numtext.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(NumberTexts, FmtintRange) {
    struct Case {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-999, "-999"},
        {9999, "9999"},
        {-1000, "-1000"},
        {10000, "10000"},
        {7, "7"},
        {-1, "-1"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmtint(c.value), c.text);
        EXPECT_EQ(fmtint(c.value), c.text) << "second conversion";
    }
}

struct RealCase {
    double value;
    int digits;
    const char* text;
};

const RealCase realcases[] = {
    // fixed form, trailing zeros dropped down to one decimal
    {1.0, 6, "1.0"},
    {100.0, 6, "100.0"},
    {123.456789, 6, "123.457"},
    {0.001234, 6, "0.001234"},
    {0.0001, 6, "0.0001"},
    {0.0, 6, "0.0"},
    {-0.5, 6, "-0.5"},
    {1.0 / 3.0, 6, "0.333333"},
    {std::numbers::pi, 6, "3.14159"},
    {std::numbers::pi, 15, "3.14159265358979"},
    {1.0e9, 6, "1000000000.0"},
    {123456.0, 3, "123456.0"},
    {99999.95, 3, "99999.9"},
    {0.99999999, 6, "1.0"},
    {-123.4, 1, "-123.4"},
    // next to a power of ten: rounded to 13 digits, the value may reach the next decade
    {9.99999999999951, 15, "9.9999999999995"},
    {0.0999999999999996, 6, "0.1"},
    {99999.9999999999, 12, "100000.0"},
    {-9.99999999999951e-5, 6, "-0.0001"},
    // counts of no digits or fewer still choose the form by the same rule
    {0.00678, 0, "0.01"},
    {0.00678, -1, "0.0"},
    {1.25, -2, "1.2"},
    {1.25, -3, "1.E+0"},
    // exponent form: mantissa of the requested digits, one-digit exponents without their zero
    {1.0e10, 6, "1.0E+10"},
    {2.5e-5, 6, "2.5E-5"},
    {0.00001234, 6, "1.234E-5"},
    {-1.5e-7, 6, "-1.5E-7"},
    {3.2e-7, 1, "3.E-7"},
    {6.02214076e23, 4, "6.022E+23"},
    {9.9999999999999e9, 6, "1.0E+10"},
    {-1.2345678901234567e10, 15, "-1.2345678901235E+10"},
    {1.0 / 3.0 * 1e-7, 30, "3.3333333333333E-8"},
    // three-digit exponents keep their letter; the mantissa gives up its 14th digit to it
    {1.0e100, 6, "1.0E+100"},
    {-2.5e-100, 6, "-2.5E-100"},
    {1e308, 6, "1.0E+308"},
    {1e-200, 6, "1.0E-200"},
    {-1.2345678901234567e-100, 15, "-1.234567890123E-100"},
    {1.2345678901234567e-100, 13, "1.234567890123E-100"},
    {-1.2345678901234567e-99, 15, "-1.2345678901235E-99"},
    {9.99999999999994e99, 15, "9.9999999999999E+99"},
    {9.99999999999996e99, 14, "1.0E+100"},
    {1.7976931348623157e308, 6, "1.79769E+308"},
    {4.9e-324, 6, "4.94066E-324"},
    // values without digits
    {std::nan(""), 6, "NaN"},
    {inf, 6, "Infinity"},
    {-inf, 6, "-Infinity"},
    // the fixed form beyond 20 characters; a field one character short loses the zero before the
    // point
    {1.5, 20, "********************"},
    {-0.00012345678901234, 16, "********************"},
    {0.00012345678901234, 16, ".00012345678901234"},
    {-0.00012345678901234, 15, "-.00012345678901234"},
};

TEST(NumberTexts, FmtrealForms) {
    for (const auto& c : realcases)
        EXPECT_EQ(fmtreal(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

TEST(NumberTexts, FmtrealBufferFormAgrees) {
    NumText buf;
    for (const auto& c : realcases) EXPECT_EQ(fmtreal(c.value, c.digits, buf), c.text) << c.value;
    // Digit counts outside 1..15 stay within the work field.
    for (int digits : {-5, 0, 99, 100000}) {
        auto text = fmtreal(-1.2345678901234567e-300, digits, buf);
        EXPECT_LE(text.size(), buf.size());
        EXPECT_FALSE(text.empty());
    }
}

// A real text has at most 20 characters whatever the count of digits; negative values with long
// mantissas are the widest.
TEST(NumberTexts, FmtrealFitsTwentyCharacters) {
    const double values[] = {-std::numbers::pi * 1e-300,
                             -2.0 / 3.0 * 1e-5,
                             -1.0 / 7.0,
                             -123456.789012345678,
                             -9.87654321098765e9,
                             -1.0e10 / 3.0,
                             -std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::denorm_min()};
    for (double value : values)
        for (int digits = -5; digits <= 40; ++digits)
            EXPECT_LE(fmtreal(value, digits).size(), 20u) << value << " " << digits;
}

struct FieldCase {
    double value;
    int decimals;
    const char* fixed;       // fixedtext
    const char* scientific;  // scitext
    const char* general;     // generaltext with decimals as significant digits
};

const FieldCase fieldcases[] = {
    {3.14159, 3, "3.142", "3.142E+00", "3.14"},
    {-3.14159, 0, "-3.", "-3.E+00", "-3.E+00"},
    {0.05, 3, "0.050", "5.000E-02", "5.000E-02"},
    {0.5, 3, "0.500", "5.000E-01", "0.500"},
    {99.99, 3, "99.990", "9.999E+01", "100."},
    {999.6, 3, "999.600", "9.996E+02", "9.996E+02"},
    {0.0, 2, "0.00", "0.00E+00", "0.00E+00"},
    {1.0e100, 2, "********************", "1.00E+100", "1.00E+100"},
    {-1.0e-100, 2, "-0.00", "-1.00E-100", "-1.00E-100"},
    {123456789012345678.0, 2, "********************", "1.23E+17", "1.23E+17"},
    {12345678901234568.0, 2, "12345678901234568.00", "1.23E+16", "1.23E+16"},
    {std::nan(""), 2, "NaN", "NaN", "NaN"},
    {-inf, 2, "-Infinity", "-Infinity", "-Infinity"},
};

TEST(NumberTexts, FieldForms) {
    NumText buf;
    for (const auto& c : fieldcases) {
        EXPECT_EQ(fixedtext(c.value, c.decimals, buf), c.fixed) << c.value;
        EXPECT_EQ(scitext(c.value, c.decimals, buf), c.scientific) << c.value;
        EXPECT_EQ(generaltext(c.value, c.decimals, buf), c.general) << c.value;
    }
}

}  // namespace
