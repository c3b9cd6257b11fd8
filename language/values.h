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

// One value of the language as it moves whole between the routines that read, compute and
// deliver values, and as an operand slot holds it: the type and the part of that type. Only the
// part of the type is meaningful; the others keep whatever they held. A text keeps its length in
// intvalue and is blank beyond it.
//
// tag names the kept text that text holds (a text constant of a plan, a variable's reading), so
// that the same text is not copied again into the same record; 0 for any other text. Whoever
// writes text sets the tag: settext and every other writer to 0, the writer of a kept text to
// that text's tag. A whole copy of a record copies the tag with the text it names.
struct Value {
    ValType type = typefail;
    std::int32_t intvalue = 0;  // an integer; the length of a text
    double realvalue = 0.0;
    std::complex<double> cplxvalue;
    SlotText text{};
    std::uint64_t tag = 0;
};

// The single values of an evaluation, slot k (from 1) at index k-1: the scalar evaluator's
// operands, and the single values that the vector evaluator keeps beside its vectors.
using OperandSlots = std::array<Value, maxoperands>;

// The operand slots as the operators see them: either single values (values set, n = 1), or the
// vector evaluator's slots of n positions each in its work arrays: slot k (from 1) has the type
// types[k-1] and its positions at elements (k-1)*n to k*n-1 of ints, reals and cplx. Slots of
// positions hold no texts.
struct SlotArrays {
    Value* values = nullptr;
    ValType* types = nullptr;
    std::int32_t* ints = nullptr;
    double* reals = nullptr;
    std::complex<double>* cplx = nullptr;
    int n = 1;
};

// The view of a set of single values.
inline SlotArrays singleslots(OperandSlots& slots) { return {.values = slots.data()}; }

// The type of slot k (from 1) of either form.
inline ValType slottype(const SlotArrays& s, int k) {
    return s.values ? s.values[k - 1].type : s.types[k - 1];
}

// True when the two values have one type and the same part of it: integers, reals bit for bit,
// complex numbers, texts over their lengths. The tags do not count.
bool samevalue(const Value& a, const Value& b);

// Stores a text (cut to slottextlen, padded with blanks) as the value: type 4, length in
// intvalue, tag 0.
void settext(Value& v, std::string_view text);

// The characters of a text value up to its length (a negative length counts as 0).
std::string_view textof(const Value& v);

// Writes the text in which a variable stores the value into buf and returns it: an integer in
// decimal, a real with digits significant digits, a complex number as "(re,im)", a text between
// single quotes with each quote inside doubled, so that reading it back gives the same text. A
// text too long for a value is cut inside its quotes, never between two quotes that stand for
// one, so that it still reads back as a text. Empty for a type outside 1 to 4.
std::string_view valuetext(const Value& v, int digits, SlotText& buf);
