/*
 * Checks how constant texts are read: parseconst for quoted texts, logicals, complex pairs, reals
 * and integers, the general readers parsereal and parseint, charcode, and the round trip from the
 * text valuetext writes back through parseconst. Each table row gives the text and either the type
 * and value expected or typefail. Values are prefilled with marker contents so a test can see
 * which fields a read wrote and that a failed read wrote none. The last test holds the fast
 * reading of short decimals to the general reader, bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/numtext.h"
#include "foundation/textutil.h"
#include "language/constants.h"

namespace {

struct ConstCase {
    std::string value;
    ValType type;
    std::int32_t i = 0;  // integer, or the length of a text
    double re = 0.0;     // real, or the real part
    double im = 0.0;
    std::string text = "";
};

const std::string longzeros(60, '0');

// A doubled quote is one quote and blanks after the closing quote are allowed. Blanks inside a
// number vanish, so "1 2" is 12. "0." with 60 zeros then 1, times 1e61, is exactly 1.0; 1e-400
// underflows to 0 while 1e400 fails; 60 leading zeros before 12 still give 12.
const ConstCase constcases[] = {
    // quoted texts, as the system stores them
    {"'a''b'", typetext, 3, 0, 0, "a'b"},
    {"'ab'cd'", typetext, 2, 0, 0, "ab"},
    {"''", typetext, 0, 0, 0, ""},
    {"'' ", typetext, 0, 0, 0, ""},
    {"' '", typetext, 1, 0, 0, " "},
    {"'''", typetext, 1, 0, 0, "'"},
    {"'it''s'   ", typetext, 4, 0, 0, "it's"},
    {"'", typefail},
    {"'abc", typefail},
    // logicals, small letters only
    {".true.", typeint, 1},
    {".false.", typeint, 0},
    {".TRUE.", typefail},
    // complex pairs
    {"(1,2)", typecplx, 0, 1.0, 2.0},
    {"(1.5,-2)", typecplx, 0, 1.5, -2.0},
    {"( 1 , 2d1 )", typecplx, 0, 1.0, 20.0},
    {"(1,)", typefail},
    {"(,2)", typefail},
    {"(1 2)", typefail},
    {"(1,2,3)", typefail},
    {"(1, )", typefail},
    {"(a,b)", typefail},
    // reals: any point or exponent letter
    {"1e3", typereal, 0, 1000.0},
    {"1d3", typereal, 0, 1000.0},
    {"1.5E+3", typereal, 0, 1500.0},
    {"-.5", typereal, 0, -0.5},
    {"5.", typereal, 0, 5.0},
    {"2.5D-3", typereal, 0, 2.5e-3},
    {"1 . 5", typereal, 0, 1.5},
    {"0." + longzeros + "1e61", typereal, 0, 1.0},
    {"1e-400", typereal, 0, 0.0},
    {"1e400", typefail},
    {"1e", typefail},
    {"e3", typefail},
    // a signed exponent without its letter, as texts of three-digit exponents were once written
    {"1.5+3", typereal, 0, 1500.0},
    {"1.0+100", typereal, 0, 1e100},
    {"-2.5-5", typereal, 0, -2.5e-5},
    {"1.0+-3", typefail},
    {"1.0e+3+4", typefail},
    {"1.0e3-", typefail},
    {"1.2.3", typefail},
    {"hello", typefail},
    {".inf", typefail},
    {"1.0e0x", typefail},
    // integers
    {"12", typeint, 12},
    {"-42", typeint, -42},
    {"+7", typeint, 7},
    {"1 2", typeint, 12},
    {"-2147483648", typeint, INT_MIN},
    {"2147483647", typeint, 2147483647},
    {"2147483648", typefail},
    {"-2147483649", typefail},
    {longzeros + "12", typeint, 12},
    {"12abc", typefail},
    {"NULL", typefail},
    {"inf", typefail},
    {"nan", typefail},
    {"0x10", typefail},
    {"--1", typefail},
    {"-", typefail},
    {"", typefail},
    {"   ", typefail},
};

TEST(Constants, StoredFormsReadBack) {
    for (const auto& c : constcases) {
        Value v;
        // Marker values: any field that still holds -99, '#' or tag 7 was not written by
        // parseconst.
        v.intvalue = -99;
        v.realvalue = -99.0;
        v.cplxvalue = {-99.0, -99.0};
        v.text.fill('#');
        v.tag = 7;
        auto type = parseconst(c.value, v);
        EXPECT_EQ(type, c.type) << "'" << c.value << "'";
        // The returned type is also stored in the value, failures included.
        EXPECT_EQ(v.type, type) << c.value;
        switch (type) {
            case typeint:
                EXPECT_EQ(v.intvalue, c.i) << c.value;
                break;
            case typereal:
                EXPECT_EQ(v.realvalue, c.re) << c.value;
                break;
            case typecplx:
                EXPECT_EQ(v.cplxvalue, std::complex<double>(c.re, c.im)) << c.value;
                break;
            case typetext:
                EXPECT_EQ(v.intvalue, c.i) << c.value;
                EXPECT_EQ(textof(v), c.text) << c.value;
                // The text buffer is padded with blanks up to its last character.
                EXPECT_EQ(v.text.back(), ' ') << c.value;
                EXPECT_EQ(v.tag, 0u) << c.value;  // the text written is no kept one
                break;
            default:
                EXPECT_EQ(v.intvalue, -99) << c.value;
                EXPECT_EQ(v.realvalue, -99.0) << c.value;
                EXPECT_EQ(v.text[0], '#') << c.value;
                EXPECT_EQ(v.tag, 7u) << c.value;
        }
    }
}

// Only the part of the type found is written.
TEST(Constants, OnlyTheRecognisedResultIsWritten) {
    Value v;
    v.intvalue = -1;
    v.cplxvalue = {-1.0, -1.0};
    v.text.fill('#');
    v.tag = 7;
    ASSERT_EQ(parseconst("2.5", v), typereal);
    EXPECT_EQ(v.intvalue, -1);
    EXPECT_EQ(v.cplxvalue, std::complex<double>(-1.0, -1.0));
    EXPECT_EQ(v.text[0], '#');
    EXPECT_EQ(v.tag, 7u);  // the text still holds what the tag names
}

// 9007199254740993 is 2^53 + 1, halfway between the doubles 2^53 and 2^53 + 2: with a 1 forty
// zeros further on it lies above halfway and rounds up to ...994, while exactly halfway it rounds
// to the even ...992.
TEST(Constants, NumberReaderTakesEveryDigit) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    // A long mantissa rounds correctly only when read whole.
    const Case cases[] = {
        {"0.1" + std::string(40, '0') + "1", true, 0.1},
        {"9007199254740993." + std::string(40, '0') + "1", true, 9007199254740994.0},
        {"9007199254740993.0", true, 9007199254740992.0},
        {"1" + std::string(400, '0') + "e-400", true, 1.0},
        {"4e-320", true, 4e-320},
        {"-1e-400", true, -0.0},
        {"+1.5", true, 1.5},
        {"+", false, 0.0},
        {".", false, 0.0},
        {"1e+", false, 0.0},
        {"nan", false, 0.0},
        {"infinity", false, 0.0},
        {"0x1p3", false, 0.0},
    };
    for (const auto& c : cases) {
        double value = 7.0;
        EXPECT_EQ(parsereal(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked apart: -1e-400 must
            // give -0.0.
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
        }
    }
    std::int32_t i = 0;
    // A hundred leading zeros before the largest int32 are accepted; 23 nines overflow and fail.
    EXPECT_TRUE(parseint(std::string(100, '0') + "2147483647", i));
    EXPECT_EQ(i, 2147483647);
    EXPECT_FALSE(parseint("99999999999999999999999", i));
}

TEST(Constants, CharacterCodesHaveNoSign) {
    EXPECT_EQ(charcode(' '), 32);
    EXPECT_EQ(charcode('A'), 65);
    // Codes run 0 to 255 whatever the sign of char: 200 stays 200 rather than -56.
    EXPECT_EQ(charcode(static_cast<char>(200)), 200);
    EXPECT_EQ(charcode(static_cast<char>(255)), 255);
    EXPECT_EQ(charcode('\0'), 0);
}

}  // namespace

namespace {

// Every value the system writes as a variable's text reads back as the same value, at the digits
// the text was written with.
TEST(Constants, ValueTextsReadBack) {
    struct Case {
        ValType type;
        std::int32_t i;
        double r;
        std::complex<double> c;
        const char* s;
        const char* stored;
    };
    const Case cases[] = {
        {typeint, INT_MIN, 0, {}, "", "-2147483648"},
        {typeint, 0, 0, {}, "", "0"},
        {typereal, 0, 2.5, {}, "", "2.5"},
        {typereal, 0, -0.001234, {}, "", "-0.001234"},
        {typereal, 0, 1e10, {}, "", "1.0E+10"},
        {typereal, 0, 2.5e-5, {}, "", "2.5E-5"},
        {typereal, 0, 1e100, {}, "", "1.0E+100"},
        {typereal, 0, -1e-100, {}, "", "-1.0E-100"},
        {typereal, 0, 100.0, {}, "", "100.0"},
        {typecplx, 0, 0, {1.5, -2.0}, "", "(1.5,-2.0)"},
        {typecplx, 0, 0, {1e100, 0.0}, "", "(1.0E+100,0.0)"},
        {typetext, 0, 0, {}, "", "''"},
        {typetext, 0, 0, {}, "a b", "'a b'"},
        {typetext, 0, 0, {}, " ", "' '"},
        {typetext, 0, 0, {}, "it's", "'it''s'"},
        {typetext, 0, 0, {}, "''", "''''''"},
    };
    for (const auto& c : cases) {
        Value v;
        v.type = c.type;
        v.intvalue = c.i;
        v.realvalue = c.r;
        v.cplxvalue = c.c;
        if (c.type == typetext) settext(v, c.s);
        SlotText buf;
        // Six significant digits are asked for; a text is written quoted with its quotes doubled,
        // "it's" as 'it''s', and a large real with an exponent, 1e10 as 1.0E+10.
        const std::string stored(valuetext(v, 6, buf));
        EXPECT_EQ(stored, c.stored);
        Value back;
        ASSERT_EQ(parseconst(stored, back), c.type) << stored;
        EXPECT_TRUE(samevalue(back, v)) << stored;
    }
}

// The short decimals a value text mostly is (sign, digits, a point) are read by a path of their
// own; it must give the very double the general reader gives, the last bit included.
TEST(Constants, ShortDecimalsReadAsTheGeneralReaderReadsThem) {
    // A fixed seed keeps the 20000 texts the same on every run.
    std::mt19937_64 random(30);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-6, 10);
    std::vector<std::string> texts = {
        "0.1",       "-0.0",        "0.3",   "2.675", "9007199254740.993", "999999999999.999",
        "123456789", "-2147483648", "007.50"};
    for (int k = 0; k < 20000; ++k) {
        const double x = mantissa(random) * std::pow(10.0, exponent(random));
        // Each x is written with 1 to 15 digits in turn, and where it is below 2e9 in size also as
        // its truncated integer text; 2e9 stays below 2147483647, so the cast is in range.
        texts.push_back(fmtreal(x, 1 + k % 15));
        if (std::fabs(x) < 2e9) texts.push_back(std::to_string(static_cast<std::int32_t>(x)));
    }
    for (const auto& text : texts) {
        Value v;
        const ValType type = parseconst(text, v);
        // Integer texts are held to parseint; every other text must read as a real and agree with
        // parsereal in every bit, compared through bit_cast so that -0.0 against 0.0 or a last-bit
        // difference counts.
        if (type == typeint) {
            std::int32_t general = 0;
            ASSERT_TRUE(parseint(text, general)) << text;
            EXPECT_EQ(v.intvalue, general) << text;
        } else {
            ASSERT_EQ(type, typereal) << text;
            double general = 0.0;
            ASSERT_TRUE(parsereal(text, general)) << text;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(v.realvalue),
                      std::bit_cast<std::uint64_t>(general))
                << text;
        }
    }
}

}  // namespace
