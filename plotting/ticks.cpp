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

constexpr double tenth = 0.1f;           // part of the range that one step is aimed at
constexpr double tickslack = 1.0001f;    // a tick this close outside the range still counts
constexpr double indexlimit = 2.0e9;     // tick indices stay well inside 32 bits
constexpr double roundingslack = 1e-9;   // part of a step that counts as rounding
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

AxisTicks axisticks(double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return {};
    if (hi < lo) std::swap(lo, hi);
    double r = (hi - lo) * tenth;
    if (!std::isfinite(r) || r < std::numeric_limits<double>::min()) return {};
    double e = std::log10(r);
    double t = std::trunc(e);
    if (e < 0) t -= 1;
    double p = std::pow(10.0, t);
    double q = r / p;
    double m = q < 1.5 ? 1 : q < 3.5 ? 2 : q < 7.5 ? 5 : 10;
    double step = p * m;
    double lostep = lo / step, histep = hi / step;
    if (!(std::abs(lostep) < indexlimit && std::abs(histep) < indexlimit)) return {};
    AxisTicks ticks{step, static_cast<int>(std::trunc(lostep)),
                    static_cast<int>(std::trunc(histep))};
    if (lo > 0 && lo > ticks.first * step * tickslack) ++ticks.first;
    if (hi < 0 && hi < ticks.last * step * tickslack) --ticks.last;
    // An end that is a multiple of the step only in decimals (-0.3 or 0.7 for the step 0.1)
    // divides to just inside the next index, which truncation toward zero would lose.
    if (lo < 0 && lostep - (ticks.first - 1) < roundingslack) --ticks.first;
    if (hi > 0 && (ticks.last + 1) - histep < roundingslack) ++ticks.last;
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
