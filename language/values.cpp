/*
 * Helpers for the fixed-slot Value: settext stores a text blank-padded with its length, textof
 * reads that length back, samevalue compares two values of the same type, and valuetext writes a
 * value into a slot buffer as text, quoting texts with inner quotes doubled.
 */
#include "language/values.h"

#include <algorithm>
#include <bit>

#include "foundation/numtext.h"

void settext(Value& v, std::string_view text) {
    const auto len = std::min<std::size_t>(text.size(), v.text.size());
    std::copy_n(text.begin(), len, v.text.begin());
    std::fill(v.text.begin() + static_cast<std::ptrdiff_t>(len), v.text.end(), ' ');
    // For a text value intvalue holds its length; textof depends on it.
    v.intvalue = static_cast<std::int32_t>(len);
    v.type = typetext;
    v.tag = 0;
}

std::string_view textof(const Value& v) {
    // The clamp keeps any length outside the slot from reaching past the text array.
    const auto len = std::clamp<std::int32_t>(v.intvalue, 0, slottextlen);
    return {v.text.data(), static_cast<std::size_t>(len)};
}

bool samevalue(const Value& a, const Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case typeint:
            return a.intvalue == b.intvalue;
        case typereal:
            // Reals compare by their bits: a NaN equals a NaN with the same bits, while 0.0 and
            // -0.0 differ.
            return std::bit_cast<std::uint64_t>(a.realvalue) ==
                   std::bit_cast<std::uint64_t>(b.realvalue);
        case typecplx:
            return a.cplxvalue == b.cplxvalue;
        case typetext:
            return textof(a) == textof(b);
        default:
            // Values of any other type count as equal once their types match.
            return true;
    }
}

std::string_view valuetext(const Value& v, int digits, SlotText& buf) {
    NumText num;
    std::size_t len = 0;
    const auto put = [&](std::string_view part) {
        std::copy(part.begin(), part.end(), buf.begin() + static_cast<std::ptrdiff_t>(len));
        len += part.size();
    };
    switch (v.type) {
        case typeint:
            put(fmtint(v.intvalue, num));
            break;
        case typereal:
            put(fmtreal(v.realvalue, digits, num));
            break;
        case typecplx:
            put("(");
            put(fmtreal(v.cplxvalue.real(), digits, num));
            put(",");
            put(fmtreal(v.cplxvalue.imag(), digits, num));
            put(")");
            break;
        case typetext:
            // The closing quote always has its place; a doubled quote takes two or none.
            put("'");
            for (char c : textof(v)) {
                const std::string_view part = c == '\'' ? "''" : std::string_view(&c, 1);
                if (len + part.size() > buf.size() - 1) break;
                put(part);
            }
            put("'");
            break;
    }
    return {buf.data(), len};
}
