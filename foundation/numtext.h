#pragma once
// Texts of numbers: integers in decimal, reals with a given count of significant digits, and the
// fixed-field real forms of the message formatter. All of them work in fixed buffers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Work field of one number text; every form below fits in it.
using NumText = std::array<char, 40>;

// The decimal text of value into buf (minus sign, no blanks); returns a view of it.
std::string_view fmtint(std::int32_t value, NumText& buf);
std::string fmtint(std::int32_t value);

// The text of value with about digits significant digits: fixed form for decimal exponents
// -4 to 9, else mantissa and exponent ("2.5E-5", "1.0E+10", "1.0E+100"); "NaN", "Infinity",
// "-Infinity"; 20 asterisks when the fixed form needs more than 20 characters. Every text with
// digits reads back as the number it shows. The text never exceeds 20 characters: the mantissa
// keeps at most 14 significant digits, 13 before a three-digit exponent.
std::string_view fmtreal(double value, int digits, NumText& buf);
std::string fmtreal(double value, int digits);

// Fixed notation with the given decimals (0..9) in a field of 20, without leading blanks;
// 20 asterisks when it does not fit.
std::string_view fixedtext(double value, int decimals, NumText& buf);

// Scientific notation with one digit before the point and the given decimals (0..9), exponent
// "E+dd" or, beyond two digits, "E+ddd"; without leading blanks.
std::string_view scitext(double value, int decimals, NumText& buf);

// General notation with the given significant digits (0..9): fixed for
// magnitudes from 0.1 below 10^digits, else scientific with digits decimals; without leading
// blanks.
std::string_view generaltext(double value, int digits, NumText& buf);
