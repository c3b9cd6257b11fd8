#include "language/values.h"

#include <algorithm>
#include <bit>

#include "foundation/numtext.h"

void settext(Value& v, std::string_view text) {
    const auto len = std::min<std::size_t>(text.size(), v.text.size());
    std::copy_n(text.begin(), len, v.text.begin());
    std::fill(v.text.begin() + static_cast<std::ptrdiff_t>(len), v.text.end(), ' ');
    v.intvalue = static_cast<std::int32_t>(len);
    v.type = typetext;
    v.tag = 0;
}

std::string_view textof(const Value& v) {
    const auto len = std::clamp<std::int32_t>(v.intvalue, 0, slottextlen);
    return {v.text.data(), static_cast<std::size_t>(len)};
}

bool samevalue(const Value& a, const Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case typeint:
            return a.intvalue == b.intvalue;
        case typereal:
            return std::bit_cast<std::uint64_t>(a.realvalue) ==
                   std::bit_cast<std::uint64_t>(b.realvalue);
        case typecplx:
            return a.cplxvalue == b.cplxvalue;
        case typetext:
            return textof(a) == textof(b);
        default:
            return true;
    }
}

void appendvaluetext(std::string& out, const Value& v, int digits) {
    NumText buf;
    switch (v.type) {
        case typeint:
            out.append(fmtint(v.intvalue, buf));
            break;
        case typereal:
            out.append(fmtreal(v.realvalue, digits, buf));
            break;
        case typecplx:
            out.append(1, '(').append(fmtreal(v.cplxvalue.real(), digits, buf)).append(1, ',');
            out.append(fmtreal(v.cplxvalue.imag(), digits, buf)).append(1, ')');
            break;
        case typetext:
            out.append(1, '\'');
            for (char c : textof(v)) out.append(c == '\'' ? 2 : 1, c);
            out.append(1, '\'');
            break;
    }
}
