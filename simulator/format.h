#pragma once
// Number and text forms of the simulator's report and plot file.
#include <optional>
#include <string>
#include <string_view>

namespace sim {

constexpr int realwidth = 12;    // width of a short real and of an exponent form
constexpr int intwidth = 10;     // width of the integer text
constexpr int unitlen = 20;      // longest unit text of a report column
constexpr int plottextlen = 30;  // longest plot text made from a unit text

// Cuts a number text to its shortest form: first word only, trailing zeros of the
// fraction (and a bare point) removed, an exponent part kept whole; "0E+00" gives "0".
std::string shrink(std::string_view text);

// The short form of x (at most 5 significant digits) right-justified in 12 characters.
std::string realstr(double x);

// The text realstr gives every x from lo to hi when they all give the same one, found from the
// two ends alone; none when lo and hi may hold x of different texts.
std::optional<std::string> realstrbetween(double lo, double hi);

// realstr(x) without its leading blanks.
std::string num(double x);

// x in exponent form with four decimals ("1.5000E-09") right-justified in 12 characters.
std::string sci12(double x);

// sci12(x) without its leading blanks.
std::string sci(double x);

// n right-justified in 12 characters.
std::string int12(long long n);

// n right-justified in width characters, or with one blank before it when it needs more.
std::string intcell(long long n, std::size_t width);

// n left-justified in 10 characters (blanks after it); ten asterisks when it does not fit.
std::string intstr(long long n);

// n without any blanks (intstr trimmed).
std::string plain(long long n);

// Turns a unit text into a plot text: the word after the first "_" becomes a subscript
// and the exponent after the first "^" a superscript ("V [m^3]" gives "V [m@^3@N]").
// Returns at most 30 characters without trailing blanks.
std::string plotstr(std::string_view unit);

constexpr std::string_view blanks = " ";         // what texts are padded with
constexpr std::string_view linespace = " \t\r";  // what parts the items of a parameter line

// Returns text without the trailing characters that are in the set.
std::string_view trimright(std::string_view text, std::string_view set = blanks);

// Returns text without the leading characters that are in the set.
std::string_view trimleft(std::string_view text, std::string_view set = blanks);

// True for a control character: a code below 32 but the tab, and 127.
bool iscontrol(char c);

// Returns text with each control character written as "\" and its three octal digits ("\033"
// for escape), so that a text from a file or a name cannot drive the terminal.
std::string visiblecontrols(std::string_view text);

}  // namespace sim
