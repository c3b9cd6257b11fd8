#include "foundation/numtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int fieldwidth = 20;     // width of the fixed and scientific fields
constexpr int maxrealdigits = 30;  // more digits than a double holds are not worth a bigger field
// Digits of a mantissa whose signed text and exponent fill a real's 20 characters: 14 before an
// exponent of up to two digits, 13 before one of three.
constexpr int maxmantissa = 14;
constexpr int maxmantissa3 = 13;

std::string_view put(NumText& buf, std::string_view text) {
    auto n = std::min(text.size(), buf.size());
    std::memcpy(buf.data(), text.data(), n);
    return {buf.data(), n};
}

// The texts of the values that have no digits; empty for a finite value.
std::string_view special(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return {};
}

std::string_view asterisks(NumText& buf) {
    std::fill_n(buf.begin(), fieldwidth, '*');
    return {buf.data(), fieldwidth};
}

// Scientific notation of a finite value with the given decimals, split into its mantissa
// (always with a point) and its decimal exponent.
struct Scientific {
    char mantissa[48];
    int length = 0;
    int exponent = 0;
};

Scientific scientific(double value, int decimals) {
    char raw[64];
    Scientific s;
    auto res = std::to_chars(raw, raw + sizeof raw, value, std::chars_format::scientific, decimals);
    std::string_view text(raw, static_cast<std::size_t>(res.ptr - raw));
    auto epos = text.find('e');
    auto mant = text.substr(0, epos);
    std::memcpy(s.mantissa, mant.data(), mant.size());
    s.length = static_cast<int>(mant.size());
    if (decimals == 0) s.mantissa[s.length++] = '.';
    std::from_chars(text.data() + epos + 1 + (text[epos + 1] == '+'), text.data() + text.size(),
                    s.exponent);
    return s;
}

// The exponent of the value in scientific notation with 12 decimals, as scientific gives it. A
// value well inside its decade is placed by its logarithm: no rounding to 13 digits can carry it
// into the next decade. Near a power of ten, and for zero and the extremes, the full conversion
// decides.
// The table's powers need not be exact: a value is placed by them only when it lies well inside
// a decade, and the margin is far wider than their error.
int decimalexponent(double value) {
    constexpr int lowest = -300, highest = 300;
    static const auto powers = [] {
        std::array<double, highest - lowest + 2> p{};
        for (int e = lowest; e <= highest + 1; ++e)
            p[static_cast<std::size_t>(e - lowest)] = std::pow(10.0, e);
        return p;
    }();
    const auto power = [](int e) { return powers[static_cast<std::size_t>(e - lowest)]; };
    const double a = std::fabs(value);
    if (a >= 1e-300 && a <= 1e300) {
        // log10(2) from the binary exponent puts the value within one decade of its own.
        int e = std::clamp(static_cast<int>(std::floor(std::ilogb(a) * 0.30102999566398120)),
                           lowest, highest);
        while (e < highest && a >= power(e + 1)) ++e;
        while (e > lowest && a < power(e)) --e;
        const double low = power(e);
        if (a > low * (1 + 1e-9) && a < low * 10 * (1 - 1e-9)) return e;
    }
    return scientific(value, 12).exponent;
}

// Appends the exponent: "E", a sign and one or two digits (keeping two when twodigits is set),
// three beyond 99. The letter stays with three digits too, so that the text reads back as the
// same number wherever it is read, in an expression as well.
void appendexponent(char* out, int& n, int exponent, bool twodigits) {
    int mag = std::abs(exponent);
    out[n++] = 'E';
    out[n++] = exponent < 0 ? '-' : '+';
    if (mag > 99) out[n++] = char('0' + mag / 100);
    if (mag > 9 || twodigits) out[n++] = char('0' + mag / 10 % 10);
    out[n++] = char('0' + mag % 10);
}

// Fixed notation of a finite value with the given decimals in a field of 20: the zero before
// the point goes when only it does not fit, 20 asterisks when more does not fit.
std::string_view fixedfield(double value, int decimals, NumText& buf) {
    char raw[512];
    auto res = std::to_chars(raw, raw + sizeof raw - 1, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return asterisks(buf);
    if (decimals == 0) *res.ptr++ = '.';
    std::string_view text(raw, static_cast<std::size_t>(res.ptr - raw));
    if (text.size() == fieldwidth + 1) {
        auto zero = text.find("0.");
        if (zero == 0 || (zero == 1 && text[0] == '-')) {
            std::memmove(raw + zero, raw + zero + 1, text.size() - zero - 1);
            text = std::string_view(raw, text.size() - 1);
        }
    }
    if (text.size() > fieldwidth) return asterisks(buf);
    return put(buf, text);
}

// Drops trailing zeros of the decimals but never the first decimal.
std::size_t trimzeros(const char* text, std::size_t n) {
    const void* found = std::memchr(text, '.', n);
    if (!found) return n;
    auto point = static_cast<std::size_t>(static_cast<const char*>(found) - text);
    while (n > point + 2 && text[n - 1] == '0') --n;
    return n;
}

}  // namespace

std::string_view fmtint(std::int32_t value, NumText& buf) {
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return {buf.data(), static_cast<std::size_t>(res.ptr - buf.data())};
}

std::string fmtint(std::int32_t value) {
    NumText buf;
    return std::string(fmtint(value, buf));
}

std::string_view fmtreal(double value, int digits, NumText& buf) {
    if (auto s = special(value); !s.empty()) return put(buf, s);
    // A count below -2 always gives the exponent form, so the lower bound changes nothing either.
    int w = std::clamp(digits, -maxrealdigits, maxrealdigits);
    int e = decimalexponent(value);
    int dd = std::max(w - e - 1, 1);
    if (dd + 3 <= w + 6 && e < 10) {
        auto text = fixedfield(value, dd, buf);
        return {text.data(), dd >= 2 ? trimzeros(text.data(), text.size()) : text.size()};
    }
    // The mantissa carries the requested significant digits, trailing zeros dropped down to one
    // decimal; beyond maxmantissa digits the text would outgrow its 20 characters.
    Scientific s = scientific(value, std::clamp(w, 1, maxmantissa) - 1);
    if (std::abs(s.exponent) > 99 && w > maxmantissa3) s = scientific(value, maxmantissa3 - 1);
    int n = static_cast<int>(trimzeros(s.mantissa, static_cast<std::size_t>(s.length)));
    std::memcpy(buf.data(), s.mantissa, static_cast<std::size_t>(n));
    appendexponent(buf.data(), n, s.exponent, false);
    return {buf.data(), static_cast<std::size_t>(n)};
}

std::string fmtreal(double value, int digits) {
    NumText buf;
    return std::string(fmtreal(value, digits, buf));
}

std::string_view fixedtext(double value, int decimals, NumText& buf) {
    if (auto s = special(value); !s.empty()) return put(buf, s);
    return fixedfield(value, std::clamp(decimals, 0, 9), buf);
}

std::string_view scitext(double value, int decimals, NumText& buf) {
    if (auto s = special(value); !s.empty()) return put(buf, s);
    Scientific s = scientific(value, std::clamp(decimals, 0, 9));
    int n = s.length;
    std::memcpy(buf.data(), s.mantissa, static_cast<std::size_t>(n));
    appendexponent(buf.data(), n, s.exponent, true);
    return {buf.data(), static_cast<std::size_t>(n)};
}

std::string_view generaltext(double value, int digits, NumText& buf) {
    if (auto s = special(value); !s.empty()) return put(buf, s);
    int p = std::clamp(digits, 0, 9);
    int e = scientific(value, std::max(p, 1) - 1).exponent;
    if (value == 0 || e < -1 || e >= p) return scitext(value, p, buf);
    return fixedfield(value, p - 1 - e, buf);
}
