#include "language/values.h"

#include <algorithm>

SlotArrays slotarrays(OperandSlots& slots) {
    return {slots.types.data(), slots.ints.data(), slots.reals.data(), slots.cplx.data(),
            slots.texts.data(), 1};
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
