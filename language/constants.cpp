#include "language/constants.h"

#include "foundation/textutil.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace {

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// The number's characters without blanks, with the exponent letter (d, D, E) turned into e and
// put in where it was left out before a signed exponent ("1.0+100", the form in which three-digit
// exponents were once written, and which values stored since may still hold). In a fixed buffer;
// only a number longer than a statement takes the heap.
class NumberChars {
public:
    explicit NumberChars(std::string_view text) {
        auto count = static_cast<std::size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
        if (count + 1 > fixed.size()) {
            spill.resize(count + 1);
            data = spill.data();
        }
        for (char c : text) {
            if (c == ' ') continue;
            if (c == 'd' || c == 'D' || c == 'E') c = 'e';
            bool sign = c == '+' || c == '-';
            if (sign && !exponent && size > 0 && (isdigit(data[size - 1]) || data[size - 1] == '.'))
                data[size++] = 'e';
            exponent = exponent || c == 'e' || (sign && size > 0);
            data[size++] = c;
        }
    }
    std::string_view view() const { return {data, size}; }

private:
    std::array<char, 1024> fixed;
    std::string spill;
    char* data = fixed.data();
    std::size_t size = 0;
    bool exponent = false;
};

// Checks the strict real syntax and gives the decimal magnitude of the leading digit (for telling
// an overflow from an underflow). Returns false when the syntax does not hold.
bool checkreal(std::string_view s, long& magnitude) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    long intdigits = 0, leadzeros = 0, digits = 0;
    bool nonzero = false;
    for (; i < s.size() && isdigit(s[i]); ++i, ++digits) {
        if (s[i] != '0') nonzero = true;
        if (nonzero) ++intdigits;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isdigit(s[i]); ++i, ++digits) {
            if (s[i] != '0')
                nonzero = true;
            else if (!nonzero)
                ++leadzeros;
        }
    }
    if (digits == 0) return false;
    long exponent = 0;
    if (i < s.size() && s[i] == 'e') {
        ++i;
        bool negative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (i == s.size() || !isdigit(s[i])) return false;
        for (; i < s.size() && isdigit(s[i]); ++i)
            exponent = std::min(exponent * 10 + (s[i] - '0'), 100000000L);
        if (negative) exponent = -exponent;
    }
    if (i != s.size()) return false;
    magnitude = intdigits > 0 ? exponent + intdigits - 1 : exponent - leadzeros - 1;
    return true;
}

// A plain decimal: an optional minus, digits and at most one point, at least one digit. The
// library reads it as the full syntax would; only a value out of range needs the full check.
bool plaindecimal(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    bool point = false, digit = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (isdigit(c)) {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

bool parsereal(std::string_view text, double& value) {
    if (plaindecimal(text)) {
        double result = 0.0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result,
                                         std::chars_format::general);
        if (ec == std::errc() && end == text.data() + text.size()) {
            value = result;
            return true;
        }
    }
    NumberChars chars(text);
    auto s = chars.view();
    long magnitude = 0;
    if (!checkreal(s, magnitude)) return false;
    // from_chars takes no leading plus sign
    auto body = s.front() == '+' ? s.substr(1) : s;
    double result = 0.0;
    auto [end, ec] =
        std::from_chars(body.data(), body.data() + body.size(), result, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (magnitude >= 0) return false;
        result = body.front() == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != body.data() + body.size()) {
        return false;
    }
    value = result;
    return true;
}

namespace {

// The text between the quotes of a stored text; a doubled quote stands for one, a single quote
// ends the text. Returns the length written into out (blank beyond it).
std::size_t unquote(std::string_view v, std::span<char> out) {
    std::size_t len = 0;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] == '\'') {
            if (v[i + 1] != '\'') break;
            ++i;
        }
        if (len < out.size()) out[len] = v[i];
        ++len;
    }
    len = std::min(len, out.size());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(len), out.end(), ' ');
    return len;
}

}  // namespace

namespace {

// The common values in short: an optional minus and digits, with a point between two of them
// for a real; at most nine digits for an integer, at most 15 significant ones for a real. They
// read exactly as the general rules read them: such an integer is in range, and the digits of
// such a real make an integer that a double holds exactly, so one division by an exact power of
// ten rounds as the library's conversion does.
bool shortdecimal(std::string_view v, ValType& type, std::int32_t& intresult, double& realresult) {
    static constexpr std::array<double, 23> tens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = !v.empty() && v.front() == '-';
    std::uint64_t m = 0;
    int digits = 0, significant = 0, decimals = -1;
    for (std::size_t i = negative ? 1 : 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9') {
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            if (m != 0) ++significant;
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0 && digits > 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || decimals == 0) return false;
    if (decimals < 0) {
        if (digits > 9) return false;
        const auto magnitude = static_cast<std::int32_t>(m);
        intresult = negative ? -magnitude : magnitude;
        type = typeint;
        return true;
    }
    if (significant > 15 || decimals >= static_cast<int>(tens.size())) return false;
    const double x = static_cast<double>(m) / tens[static_cast<std::size_t>(decimals)];
    realresult = negative ? -x : x;
    type = typereal;
    return true;
}

}  // namespace

namespace {

ValType readconst(std::string_view value, Value& v) {
    auto text = trimright(value);
    auto n = text.size();
    if (n == 0) return typefail;
    if (ValType type = typefail; shortdecimal(text, type, v.intvalue, v.realvalue)) return type;
    if (text.front() == '\'') {
        // Two quotes alone are the empty text, as the system stores it.
        if (n < 2 || text.back() != '\'') return typefail;
        v.intvalue = static_cast<std::int32_t>(unquote(text, v.text));
        v.tag = 0;
        return typetext;
    }
    if (text == ".true." || text == ".false.") {
        v.intvalue = text == ".true." ? 1 : 0;
        return typeint;
    }
    if (text.front() == '(') {
        auto comma = text.find(',');
        if (n < 5 || text.back() != ')' || comma == std::string_view::npos || comma < 2 ||
            comma >= n - 1)
            return typefail;
        double re = 0.0, im = 0.0;
        if (!parsereal(text.substr(1, comma - 1), re) ||
            !parsereal(text.substr(comma + 1, n - comma - 2), im))
            return typefail;
        v.cplxvalue = {re, im};
        return typecplx;
    }
    // A test per character, not a library search of the five letters for each character.
    const auto realmark = [](char c) {
        return c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D';
    };
    if (std::any_of(text.begin(), text.end(), realmark))
        return parsereal(text, v.realvalue) ? typereal : typefail;
    return parseint(text, v.intvalue) ? typeint : typefail;
}

}  // namespace

ValType parseconst(std::string_view value, Value& v) { return v.type = readconst(value, v); }
