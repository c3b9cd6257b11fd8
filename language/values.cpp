#include "language/values.h"

#include <algorithm>

#include "foundation/numtext.h"

SlotArrays slotarrays(OperandSlots& slots) {
    return {slots.types.data(), slots.ints.data(),  slots.reals.data(),
            slots.cplx.data(),  slots.texts.data(), 1};
}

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

std::string valuetext(const SlotArrays& s, int slot, int digits) {
    auto at = (slot - 1) * s.n;
    NumText buf;
    std::string text;
    switch (s.types[slot - 1]) {
        case typeint:
            text.append(fmtint(s.ints[at], buf));
            break;
        case typereal:
            text.append(fmtreal(s.reals[at], digits, buf));
            break;
        case typecplx:
            text.append(1, '(').append(fmtreal(s.cplx[at].real(), digits, buf)).append(1, ',');
            text.append(fmtreal(s.cplx[at].imag(), digits, buf)).append(1, ')');
            break;
        case typetext:
            text.append(1, '\'').append(slottext(s, slot)).append(1, '\'');
            break;
    }
    return text;
}
