#pragma once
// Numbers written with one edit descriptor of formatted output, as a reference's format selector
// asks for it.

#include <string>
#include <string_view>

constexpr std::size_t maxformatlen = 20;  // characters of a format, parentheses included
constexpr std::size_t formatfield = 40;   // characters of the value that are read

// Writes the value with the format, one descriptor between parentheses: Iw or Iw.m (integer, at
// least m digits), Fw.d (fixed point), Ew.d or Ew.dEe (exponent form 0.ddd), ESw.d (scientific
// form d.ddd); letters in either case, blanks ignored. A width of 0 for I and F means as narrow as
// possible. The first 40 characters of the value are read, blanks ignored (a blank value reads as
// 0): as an integer for I, as a real otherwise. A number too wide for its field gives w asterisks;
// where a field is one character short the zero before the decimal point is left out. Returns
// false, leaving out unchanged, when the format cannot be read or the value not read as its kind.
bool formatvalue(std::string_view format, std::string_view value, std::string& out);
