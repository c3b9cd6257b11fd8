#include "language/values.h"

#include <algorithm>

#include "foundation/numtext.h"

void settext(const SlotArrays& s, int slot, std::string_view text) {
    auto& chars = s.texts[slot - 1];
    auto len = std::min<std::size_t>(text.size(), chars.size());
    std::copy_n(text.begin(), len, chars.begin());
    std::fill(chars.begin() + len, chars.end(), ' ');
    s.ints[(slot - 1) * s.n] = static_cast<std::int32_t>(len);
    s.types[slot - 1] = typetext;
}

std::string_view slottext(const SlotArrays& s, int slot) {
    const auto& chars = s.texts[slot - 1];
    auto len = std::clamp<std::int32_t>(s.ints[(slot - 1) * s.n], 0, slottextlen);
    return {chars.data(), static_cast<std::size_t>(len)};
}

void appendvaluetext(std::string& out, ValType type, std::int32_t intvalue, double realvalue,
                     std::complex<double> cplxvalue, std::string_view textvalue, int digits) {
    NumText buf;
    switch (type) {
        case typeint:
            out.append(fmtint(intvalue, buf));
            break;
        case typereal:
            out.append(fmtreal(realvalue, digits, buf));
            break;
        case typecplx:
            out.append(1, '(').append(fmtreal(cplxvalue.real(), digits, buf)).append(1, ',');
            out.append(fmtreal(cplxvalue.imag(), digits, buf)).append(1, ')');
            break;
        case typetext:
            out.append(1, '\'');
            for (char c : textvalue) out.append(c == '\'' ? 2 : 1, c);
            out.append(1, '\'');
            break;
    }
}

std::string valuetext(const SlotArrays& s, int slot, int digits) {
    auto at = (slot - 1) * s.n;
    auto type = s.types[slot - 1];
    std::string text;
    appendvaluetext(text, type, s.ints[at], s.reals[at], s.cplx[at],
                    type == typetext ? slottext(s, slot) : std::string_view(), digits);
    return text;
}
