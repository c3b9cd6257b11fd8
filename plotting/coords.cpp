#include "plotting/coords.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "foundation/messages.h"
#include "foundation/printargs.h"

namespace {

// The correctly rounded fixed form with one decimal, shortened as shrink would shorten it.
std::string_view fixedtenths(double v, NumText& buf) {
    char* begin = buf.data();
    char* end = std::to_chars(begin, begin + buf.size(), v, std::chars_format::fixed, 1).ptr;
    if (end[-1] == '0') end -= 2;
    if (end - begin == 2 && begin[0] == '-' && begin[1] == '0') ++begin;
    return {begin, static_cast<std::size_t>(end - begin)};
}

// A range too narrow for a real (0 to 1E-310) maps onto the page with an infinite scale, one too
// wide (-1E308 to 1E308) has no finite width: neither puts a point where it belongs.
bool drawablerange(double lo, double hi, double view0, double view1, std::string_view loname,
                   std::string_view hiname) {
    if (lo == hi) return true;
    const double width = hi - lo;
    if (std::isfinite(width) && std::isfinite((view1 - view0) / width)) return true;
    std::string a = pushreal(lo, 3);
    std::string b = pushreal(hi, 3);
    std::string c = pushqstr(loname);
    std::string d = pushqstr(hiname);
    errormsg("Illegal range " + a + " to " + b + " for plot parameters " + c + " and " + d + ".");
    return false;
}

}  // namespace

bool drawableranges(const PlotCoords& c) {
    return drawablerange(c.plotx0, c.plotx1, c.viewx0, c.viewx1, "X0", "X1") &&
           drawablerange(c.ploty0, c.ploty1, c.viewy0, c.viewy1, "Y0", "Y1");
}

std::string_view coordstr(double v, NumText& buf) {
    v = std::isnan(v) ? coordlimit : std::clamp(v, -coordlimit, coordlimit);
    // Tenths as an integer: exact unless the value lies within a hair of a half tenth, where
    // the product's rounding could decide; those take the correctly rounded road.
    double t = v * 10;
    double r = std::round(t);
    if (std::fabs(std::fabs(t - r) - 0.5) < 1e-6) return fixedtenths(v, buf);
    const auto tenths = static_cast<long>(r);  // |r| is at most ten times coordlimit
    if (tenths == 0) {
        buf[0] = '0';
        return {buf.data(), 1};
    }
    unsigned long n = static_cast<unsigned long>(tenths < 0 ? -tenths : tenths);
    char* end = buf.data() + buf.size();
    char* p = end;
    if (n % 10 != 0) {
        *--p = static_cast<char>('0' + n % 10);
        *--p = '.';
    }
    n /= 10;
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (tenths < 0) *--p = '-';
    return {p, static_cast<std::size_t>(end - p)};
}

std::string_view pairstr(double x, double y, NumText& buf) {
    NumText part;
    std::string_view sx = coordstr(x, part);
    auto out = std::copy(sx.begin(), sx.end(), buf.begin());
    *out++ = ' ';
    std::string_view sy = coordstr(y, part);
    out = std::copy(sy.begin(), sy.end(), out);
    return {buf.data(), static_cast<std::size_t>(out - buf.begin())};
}

void addcoord(std::string& line, double v) {
    NumText buf;
    line += coordstr(v, buf);
}

void addpair(std::string& line, double x, double y) {
    NumText buf;
    line += coordstr(x, buf);
    line += ' ';
    line += coordstr(y, buf);
}

void addfixed(std::string& line, double value, int decimals, std::size_t width) {
    std::array<char, 32> buf;
    auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value + 0.0,
                             std::chars_format::fixed, decimals)
                   .ptr;
    auto n = static_cast<std::size_t>(end - buf.data());
    if (n < width) line.append(width - n, ' ');
    line.append(buf.data(), end);
}

std::string_view shrink(std::string_view text, NumText& buf) {
    auto separator = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    auto start = std::find_if_not(text.begin(), text.end(), separator);
    std::string_view word(start, std::find_if(start, text.end(), separator));

    constexpr auto none = std::string_view::npos;
    std::size_t dot = none, exp = none;
    std::size_t kept = 0;  // characters of the mantissa that stay
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c == '.') {
            dot = i;
            kept = i;
        } else if (c == 'e' || c == 'E') {
            exp = i;
        } else if (exp == none && c != '0') {
            kept = i + 1;
        }
    }
    std::string_view mantissa = dot == none ? word : word.substr(0, kept);
    std::string_view exponent = dot == none || exp == none ? "" : word.substr(exp);
    if (mantissa.size() + exponent.size() > maxshorttext)
        fatalmsg("String too long in \"shrink\".");
    auto end = std::copy(mantissa.begin(), mantissa.end(), buf.begin());
    end = std::copy(exponent.begin(), exponent.end(), end);
    std::string_view result(buf.data(), static_cast<std::size_t>(end - buf.begin()));
    if (result == "0E+00" || result == "0e+00") result = result.substr(0, 1);
    return result;
}
