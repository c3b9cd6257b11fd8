#include "plotting/ticks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "foundation/numtext.h"
#include "foundation/textutil.h"

namespace {

constexpr double tenth = 0.1f;          // part of the range that one step is aimed at
constexpr double tickslack = 1.0001f;   // a tick this close outside the range still counts
constexpr double endslack = 0.01;       // part of a step a tick may lie outside its range
constexpr double minsteps = 2;          // the finest step, in units of the last place
constexpr double roundingslack = 1e-9;  // part of a step that counts as rounding
constexpr double indexbits32 = 2147483648.0;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::size_t exponentlen = 10;  // characters of an exponent that are read

// The exponent after the exponent letter, blanks not counting; false when it is no integer.
bool readexponent(std::string_view text, int& exponent) {
    std::array<char, exponentlen> digits;
    const std::string_view packed = stripblanks(text.substr(0, exponentlen), digits);
    const char* begin = packed.data();
    const char* end = begin + packed.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, exponent);
    return begin != end && ec == std::errc() && ptr == end;
}

}  // namespace

// The step of 1, 2 or 5 times a power of ten at or above the width.
double roundstep(double width) {
    double t = std::floor(std::log10(width));
    double p = std::pow(10.0, t);
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (p * m >= width) return p * m;
    return 10 * p;
}

AxisTicks axisticks(double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return {};
    if (hi < lo) std::swap(lo, hi);
    double r = (hi - lo) * tenth;
    if (!std::isfinite(r) || r == 0) return {};
    double e = std::log10(r);
    double t = std::trunc(e);
    if (e < 0) t -= 1;
    double p = std::pow(10.0, t);
    double q = r / p;
    double m = q < 1.5 ? 1 : q < 3.5 ? 2 : q < 7.5 ? 5 : 10;
    double step = p * m;
    // Far from zero the numbers near the range lie a few units of the last place apart; ticks
    // closer than that would share their positions.
    const double big = std::max(std::abs(lo), std::abs(hi));
    const double resolution = std::nextafter(big, inf) - big;
    if (step < minsteps * resolution) step = roundstep(minsteps * resolution);
    double lostep = lo / step, histep = hi / step;
    AxisTicks ticks{step, static_cast<long long>(std::trunc(lostep)),
                    static_cast<long long>(std::trunc(histep))};
    // A multiple just outside an end away from zero still counts, but never by a visible part of
    // a step, however large its value.
    const double first = tickat(ticks, ticks.first), last = tickat(ticks, ticks.last);
    if (lo > 0 && (lo > first * tickslack || lo - first > endslack * step)) ++ticks.first;
    if (hi < 0 && (hi < last * tickslack || last - hi > endslack * step)) --ticks.last;
    // An end that is a multiple of the step only in decimals (-0.3 or 0.7 for the step 0.1)
    // divides to just inside the next index, which truncation toward zero would lose. Beyond
    // 32 bits the division rounds by more than that, and the multiple itself decides.
    if (lo < 0 && (std::abs(lostep) < indexbits32
                       ? lostep - static_cast<double>(ticks.first - 1) < roundingslack
                       : tickat(ticks, ticks.first - 1) >= lo))
        --ticks.first;
    if (hi > 0 && (std::abs(histep) < indexbits32
                       ? static_cast<double>(ticks.last + 1) - histep < roundingslack
                       : tickat(ticks, ticks.last + 1) <= hi))
        ++ticks.last;
    // A range too narrow for two ticks of the finest step there gets a tick at each end.
    if (ticks.last <= ticks.first) {
        ticks.step = hi - lo;
        ticks.first = std::llround(lo / ticks.step);
        ticks.last = ticks.first + 1;
    }
    return ticks;
}

void tenpowstr(std::string& text, int& n) {
    auto upper = text.find('E');
    auto lower = text.find('e');
    auto pos = upper == std::string::npos   ? lower
               : lower == std::string::npos ? upper
                                            : std::max(upper, lower);
    if (pos == std::string::npos) return;
    int exponent = 0;
    if (!readexponent(std::string_view(text).substr(pos + 1), exponent)) return;
    std::string mantissa = text.substr(0, pos);
    std::string result = mantissa + " x 10@^" + fmtint(exponent) + "@N";
    if (mantissa == "1") result.erase(0, 4);
    if (result.size() > labellen) result.resize(labellen);
    result.resize(trimright(result).size());
    text = std::move(result);
    n = static_cast<int>(text.size());
}
