/*
 * Formats a number given as text under a single edit descriptor in parentheses: Iw or Iw.m, Fw.d,
 * Ew.d or Ew.dEe, or ESw.d. formatvalue parses the descriptor into an EditFormat, reads the
 * value's first formatfield characters as an integer or a real, and passes it to the matching
 * writer. Every writer finishes through justify. A bad descriptor or an unreadable value returns
 * false; a number that does not fit still returns true, with a field of asterisks.
 */
#include "language/outformat.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "foundation/messages.h"
#include "foundation/textutil.h"
#include "language/constants.h"

namespace {

// The kind picks the writer: integer goes to writeinteger, fixed to writefixed, and exponent and
// scientific to writeexponent.
enum class Descriptor { integer, fixed, exponent, scientific };

struct EditFormat {
    Descriptor kind = Descriptor::integer;
    int width = 0;
    int decimals = -1;  // d of Fw.d, Ew.d, ESw.d; m of Iw.m; -1 when not given
    int expdigits = 0;  // e of Ew.dEe; 0 when not given
};

// Reads an unsigned number of at most four digits at pos; -1 when there is none.
int readcount(std::string_view text, std::size_t& pos) {
    // Starting at -1 keeps "no digits" apart from "0". Reading stops after four digits and leaves
    // any further digit at pos, so "(I12345)" reads 1234 and then fails parseformat's end check.
    int value = -1;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
        value = (value < 0 ? 0 : value * 10) + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return value;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Blanks are dropped and letters uppercased before parsing, so "( f8.3 )" gives fixed, width 8,
// decimals 3. At least one character must lie inside the parentheses.
bool parseformat(std::string_view format, EditFormat& f) {
    std::string spec;
    for (char c : format)
        if (c != ' ') spec += upper(c);
    if (spec.size() < 3 || spec.front() != '(' || spec.back() != ')') return false;
    std::string_view s(spec);
    s = s.substr(1, s.size() - 2);
    // pos starts just after the descriptor letter; for ES, the branch below moves it past the S.
    std::size_t pos = 1;
    switch (s.front()) {
        case 'I':
            f.kind = Descriptor::integer;
            break;
        case 'F':
            f.kind = Descriptor::fixed;
            break;
        case 'E':
            f.kind = Descriptor::exponent;
            if (s.size() > 1 && s[1] == 'S') {
                f.kind = Descriptor::scientific;
                pos = 2;
            }
            break;
        default:
            return false;
    }
    f.width = readcount(s, pos);
    if (f.width < 0 || f.width > linelen) return false;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        f.decimals = readcount(s, pos);
        if (f.decimals < 0) return false;
    }
    const bool exponent = f.kind == Descriptor::exponent || f.kind == Descriptor::scientific;
    if (exponent && pos < s.size() && s[pos] == 'E') {
        ++pos;
        f.expdigits = readcount(s, pos);
        if (f.expdigits < 1) return false;
    }
    if (pos != s.size()) return false;
    // I0 is accepted, but I0.3 is not: a width of 0 is allowed only without m.
    if (f.kind == Descriptor::integer) return f.width > 0 || f.decimals < 0;
    if (f.decimals < 0) return false;
    // E also needs d above 0 because its mantissa is 0.d1..dd; ES accepts d = 0, giving "1.E+05".
    if (exponent) return f.width > 0 && (f.kind == Descriptor::scientific || f.decimals > 0);
    return true;
}

// Right-justifies text in the field, or fills it with asterisks when it does not fit. A zero
// before the decimal point goes when that makes the text fit. A width of 0 takes the text as it is.
void justify(std::string_view text, int width, std::string& out) {
    if (width == 0) {
        out.assign(text);
        return;
    }
    const auto w = static_cast<std::size_t>(width);
    std::string t(text);
    // Only a text exactly one character too long loses its leading zero: "0.50" in width 3 becomes
    // ".50", and "-0.5" becomes "-.5".
    if (t.size() == w + 1) {
        auto zero = t.find("0.");
        if (zero == 0 || (zero == 1 && t[0] == '-')) t.erase(zero, 1);
    }
    if (t.size() > w) {
        out.assign(w, '*');
        return;
    }
    out.assign(w - t.size(), ' ');
    out += t;
}

bool readfield(std::string_view value, std::int32_t& number) {
    return parseintfield(value.substr(0, formatfield), number);
}

bool readfield(std::string_view value, double& number) {
    value = value.substr(0, formatfield);
    // A blank field reads as 0.0.
    if (trimright(value).empty()) {
        number = 0.0;
        return true;
    }
    return parsereal(value, number);
}

void writeinteger(std::int32_t value, const EditFormat& f, std::string& out) {
    // The magnitude is taken in 64 bits so that negating INT32_MIN cannot overflow.
    const auto magnitude = static_cast<std::int64_t>(value) < 0 ? -static_cast<std::int64_t>(value)
                                                                : static_cast<std::int64_t>(value);
    // Iw.0 of a zero writes no digits, so the field is all blanks.
    std::string digits = magnitude == 0 && f.decimals == 0 ? "" : std::to_string(magnitude);
    // Pads to m digits with the sign in front: I6.4 of -7 gives "-0007", then " -0007".
    if (f.decimals > 0 && digits.size() < static_cast<std::size_t>(f.decimals))
        digits.insert(0, static_cast<std::size_t>(f.decimals) - digits.size(), '0');
    if (value < 0) digits.insert(0, 1, '-');
    justify(digits, f.width, out);
}

void writefixed(double value, const EditFormat& f, std::string& out) {
    std::array<char, 2 * linelen> buf;
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, f.decimals);
    if (ec != std::errc()) {
        out.assign(static_cast<std::size_t>(f.width), '*');
        return;
    }
    std::string text(buf.data(), end);
    // F4.0 of 3.0 writes "3." so the point always shows: "  3.".
    if (f.decimals == 0) text += '.';
    justify(text, f.width, out);
}

// The exponent part: "E+dd" up to two digits, "E+ddd" for three (the letter stays, so that the
// text reads back as the same number inside an expression too); with an exponent width, "E" and
// exactly that many digits. False when the exponent does not fit.
bool exponentpart(int exponent, int expdigits, std::string& part) {
    const int magnitude = std::abs(exponent);
    const char sign = exponent < 0 ? '-' : '+';
    std::string digits = std::to_string(magnitude);
    int width = expdigits;
    // Without an exponent width, 5 gives "E+05" and 123 gives "E+123"; with Ee = 1, an exponent of
    // 12 does not fit.
    if (width == 0) width = magnitude <= 99 ? 2 : 3;
    if (digits.size() > static_cast<std::size_t>(width)) return false;
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    part.assign(1, 'E');
    part += sign;
    part += digits;
    return true;
}

// Ew.d writes 0.d1d2..dd with the exponent one above the scientific one; ESw.d writes d1.d2..
void writeexponent(double value, const EditFormat& f, std::string& out) {
    const bool scientific = f.kind == Descriptor::scientific;
    // E needs d significant digits, all after "0.", so its precision is d-1; ES needs one digit
    // before the point and d after it, so its precision is d.
    const int precision = scientific ? f.decimals : f.decimals - 1;
    std::array<char, 2 * linelen> buf;
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::scientific, precision);
    std::string_view sci(buf.data(), static_cast<std::size_t>(end - buf.data()));
    const auto e = sci.find('e');
    if (ec != std::errc() || e == std::string_view::npos) {
        out.assign(static_cast<std::size_t>(f.width), '*');
        return;
    }
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    std::string mantissa;
    if (sci.front() == '-') mantissa += '-';
    std::string digits;
    // Only the significant digits are kept, dropping the sign and the point.
    for (char c : sci.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    // A zero would otherwise have E give "0.000E+01"; for E, -1 becomes 0 after the increment
    // below.
    if (value == 0.0) exponent = scientific ? 0 : -1;
    if (scientific) {
        mantissa += digits.substr(0, 1);
        mantissa += '.';
        mantissa += digits.substr(1);
    } else {
        mantissa += "0.";
        mantissa += digits;
        ++exponent;
    }
    std::string part;
    if (!exponentpart(exponent, f.expdigits, part)) {
        out.assign(static_cast<std::size_t>(f.width), '*');
        return;
    }
    justify(mantissa + part, f.width, out);
}

}  // namespace

bool formatvalue(std::string_view format, std::string_view value, std::string& out) {
    EditFormat f;
    // The format's length is checked before it is parsed.
    if (format.size() > maxformatlen || !parseformat(format, f)) return false;
    if (f.kind == Descriptor::integer) {
        std::int32_t number = 0;
        if (!readfield(value, number)) return false;
        writeinteger(number, f, out);
        return true;
    }
    double number = 0.0;
    if (!readfield(value, number)) return false;
    if (f.kind == Descriptor::fixed)
        writefixed(number, f, out);
    else
        writeexponent(number, f, out);
    return true;
}
