#include "simulator/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

static std::string rightjustify(std::string_view text, int width) {
    if (static_cast<int>(text.size()) >= width) return std::string(text);
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::string_view trimright(std::string_view text, std::string_view set) {
    auto end = text.find_last_not_of(set);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view trimleft(std::string_view text, std::string_view set) {
    auto start = text.find_first_not_of(set);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool iscontrol(char c) {
    const auto code = static_cast<unsigned char>(c);
    return (code < 32 && c != '\t') || code == 127;
}

std::string visiblecontrols(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        if (!iscontrol(c)) {
            shown += c;
            continue;
        }
        const auto code = static_cast<unsigned char>(c);
        shown += '\\';
        shown += static_cast<char>('0' + (code >> 6));
        shown += static_cast<char>('0' + ((code >> 3) & 7));
        shown += static_cast<char>('0' + (code & 7));
    }
    return shown;
}

std::string shrink(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32) ++start;
    size_t end = start;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > 32) ++end;
    std::string_view word = text.substr(start, end - start);

    // Positions count from 1 here; 0 means "not seen".
    size_t dot = 0, exp = 0, last = 0;
    for (size_t i = 1; i <= word.size(); ++i) {
        char c = word[i - 1];
        if (c == '.') {
            dot = i;
            last = i - 1;
        } else if (c == 'e' || c == 'E') {
            exp = i;
        } else if (exp == 0 && c != '0') {
            last = i;
        }
    }
    std::string result;
    if (dot == 0)
        result = word;
    else if (exp == 0)
        result = word.substr(0, last);
    else
        result = std::string(word.substr(0, last)) + std::string(word.substr(exp - 1));
    if (result == "0E+00" || result == "0e+00") return std::string(1, '0');
    return result;
}

std::string realstr(double x) {
    if (x == 0) return rightjustify("0", realwidth);
    char buf[64];
    if (!std::isfinite(x)) {
        std::snprintf(buf, sizeof buf, "%.4E", x);
        return rightjustify(buf, realwidth);
    }
    // The exponent of x rounded to five significant digits picks the form.
    std::snprintf(buf, sizeof buf, "%.4e", x);
    int decade = std::atoi(std::strchr(buf, 'e') + 1);
    double mag = std::fabs(x);
    if (decade >= -1 && decade <= 4)
        std::snprintf(buf, sizeof buf, "%.*f", 4 - decade, x);
    else if (mag >= 0.01 && mag < 0.1)
        std::snprintf(buf, sizeof buf, "%.6f", x);
    else
        std::snprintf(buf, sizeof buf, "%.4E", x);
    std::string text = shrink(buf);
    // A negative value with a three-digit exponent gives up its last digit, so that the cell
    // keeps the blank that parts it from the cell before it in a table row.
    if (text.size() >= realwidth) {
        std::snprintf(buf, sizeof buf, "%.3E", x);
        text = shrink(buf);
    }
    return rightjustify(text, realwidth);
}

// realstr writes x rounded to five significant digits, in a form that the rounded value and
// whether |x| reaches 0.01 choose; the rounding and the choice both follow the order of x. So
// between two ends of one sign and of exponents of two digits, where no form is shortened
// further, ends of one text hold only that text between them.
std::optional<std::string> realstrbetween(double lo, double hi) {
    if (lo == hi) return realstr(lo);
    double small = std::min(std::fabs(lo), std::fabs(hi));
    double big = std::max(std::fabs(lo), std::fabs(hi));
    bool onesign = lo > 0 || hi < 0;
    if (!(lo < hi) || !onesign || !(small >= 1e-99) || !(big < 1e99)) return std::nullopt;
    auto text = realstr(lo);
    if (text != realstr(hi)) return std::nullopt;
    return text;
}

std::string num(double x) { return std::string(trimleft(realstr(x))); }

std::string sci12(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4E", x == 0 ? 0.0 : x);  // no sign for -0
    return rightjustify(buf, realwidth);
}

std::string sci(double x) { return std::string(trimleft(sci12(x))); }

std::string int12(long long n) { return rightjustify(std::to_string(n), 12); }

std::string intcell(long long n, std::size_t width) {
    auto text = std::to_string(n);
    return rightjustify(text, static_cast<int>(std::max(width, text.size() + 1)));
}

std::string intstr(long long n) {
    auto text = std::to_string(n);
    if (text.size() > intwidth) return std::string(intwidth, '*');
    return text + std::string(intwidth - text.size(), ' ');
}

std::string plain(long long n) { return std::string(trimright(intstr(n))); }

std::string plotstr(std::string_view unit) {
    std::string text(trimright(unit.substr(0, std::min<size_t>(unit.size(), unitlen))));
    auto p = text.find('_');
    if (p != std::string::npos) {
        auto blank = text.find(' ', p + 1);
        if (blank == std::string::npos) blank = text.size();
        text = text.substr(0, p) + "@v" + text.substr(p + 1, blank - p - 1) + "@N" +
               text.substr(blank);
    }
    p = text.find('^');
    if (p != std::string::npos) {
        auto e = text.find_first_not_of("+-0123456789", p + 1);
        if (e == std::string::npos) e = text.size();
        text = text.substr(0, p) + "@" + text.substr(p, e - p) + "@N" + text.substr(e);
    }
    if (text.size() > plottextlen) text.resize(plottextlen);
    return std::string(trimright(text));
}

}  // namespace sim
