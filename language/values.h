#pragma once
// Values of the expression language and the operand slots that hold them during an evaluation.

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/messages.h"

// The type of a value. Besides the four types below, 0 means "any type" as a request and failure as
// a result; an evaluator may also return a negative type (the negated position of a failing token).
using ValType = std::int32_t;

constexpr ValType typefail = 0;
constexpr ValType typeint = 1;   // 32-bit integer; also the logical type (1 true, 0 false)
constexpr ValType typereal = 2;  // 64-bit real
constexpr ValType typecplx = 3;  // pair of 64-bit reals
constexpr ValType typetext = 4;  // text with an explicit length, blank beyond it

constexpr int maxoperands = 26;       // operand slots of one evaluation, written A to Z
constexpr int slottextlen = linelen;  // characters of the text part of a slot
constexpr int namelen = 32;           // names of variables, results and parameters

using SlotText = std::array<char, slottextlen>;

// One single value per slot, slot k at index k-1: the scalar evaluator's slots and the single
// values that the vector evaluator keeps beside its vectors. Only the part of the slot's type is
// meaningful; for a text the integer part is its length.
struct OperandSlots {
    std::array<ValType, maxoperands> types{};
    std::array<std::int32_t, maxoperands> ints{};
    std::array<double, maxoperands> reals{};
    std::array<std::complex<double>, maxoperands> cplx{};
    std::array<SlotText, maxoperands> texts{};
};

// The five parallel arrays as the operators see them. Slot k (from 1) holds n positions: elements
// (k-1)*n to k*n-1 of ints, reals and cplx; its type and text are types[k-1] and texts[k-1].
// A single-value evaluator uses n = 1; the vector evaluator passes its work arrays with n up to
// 500 and no texts.
struct SlotArrays {
    ValType* types = nullptr;
    std::int32_t* ints = nullptr;
    double* reals = nullptr;
    std::complex<double>* cplx = nullptr;
    SlotText* texts = nullptr;
    int n = 1;
};

// Returns the view of a set of single-value slots (n = 1).
inline SlotArrays slotarrays(OperandSlots& slots) {
    return {slots.types.data(), slots.ints.data(),  slots.reals.data(),
            slots.cplx.data(),  slots.texts.data(), 1};
}

// Stores a text (cut to slottextlen, padded with blanks) in a slot: type 4, length in the integer
// part. The view must have texts.
void settext(const SlotArrays& s, int slot, std::string_view text);

// Returns the characters of a text slot up to its length (a negative length counts as 0).
std::string_view slottext(const SlotArrays& s, int slot);

// The text in which a variable stores the value of a slot: an integer in decimal, a real with
// digits significant digits, a complex number as "(re,im)", a text between single quotes with each
// quote inside doubled, so that reading it back gives the same text. Empty for a slot of no value
// type.
std::string valuetext(const SlotArrays& s, int slot, int digits);

// Appends the stored text of one value of the given type to out, as valuetext writes a slot; only
// the part of the type is read. Appends nothing for a type outside 1 to 4.
void appendvaluetext(std::string& out, ValType type, std::int32_t intvalue, double realvalue,
                     std::complex<double> cplxvalue, std::string_view textvalue, int digits);
