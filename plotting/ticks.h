#pragma once
// The tick spacing of a frame's axes and the raised exponent of its number labels.

#include <string>

constexpr std::size_t labellen = 32;  // longest label text and number text of a tick

// The ticks of one axis: first * step, (first + 1) * step, ..., last * step.
struct AxisTicks {
    double step = 0;
    long long first = 1;  // first > last: the axis gets no ticks
    long long last = 0;
};

// The position of tick i.
inline double tickat(const AxisTicks& t, long long i) { return static_cast<double>(i) * t.step; }

// The ticks over the user range from lo to hi: step is 1, 2, 5 or 10 times a power of ten, so
// that the range holds about 7 to 17 steps; a multiple of step just outside the range (by less
// than 1/10000 of its value, away from zero, and less than 1/100 of a step) is still a tick. A
// range too narrow for the numbers near it to be told apart at that step gets the smallest such
// step that they can (and fewer ticks), or a tick at each end when that step gives fewer than
// two. A range that runs backwards is taken with its ends
// ordered. An empty range, or one whose ends or width are not finite numbers, gives no ticks.
AxisTicks axisticks(double lo, double hi);

// Turns a number text in exponent form ("1.5E+03") into "1.5 x 10@^3@N" with the exponent raised
// by the text commands, and "1E+05" into "10@^5@N". On a change the text holds the result (at
// most labellen characters, no trailing blanks) and n its length; a text without "E" or "e", or
// whose exponent is not an integer, is left as it is and n unchanged.
void tenpowstr(std::string& text, int& n);
