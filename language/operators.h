#pragma once
// The operators and intrinsic functions of the expression language. Every operation works in place
// on operand slots: it reads the left operand's (first argument's) slot and the right one's, writes
// the result into the left slot at every one of the view's n positions, sets the slot's type and
// returns it. A failure at any position returns 0 (and sets the type to 0); the values written so
// far then mean nothing. No operation allocates or converts a number to text.

#include <cstdint>
#include <span>
#include <string_view>

#include "language/values.h"

constexpr int intrinsiccount = 32;     // intrinsic functions of the single-value evaluator
constexpr int numintrinsiccount = 28;  // those that neither take nor give texts

// The intrinsic names (five characters, blank-padded) sorted by character codes, and the token of
// each at the same place.
extern const std::string_view intrinsicnames[intrinsiccount];
constexpr std::string_view intrinsictokens = "ftzcdsuv\"_;qxim!%a$nojkgebhpwlry";

// Returns the token of an intrinsic function name (trailing blanks ignored), 0 when the name is
// none. With numeric set, char, ichar, index and len are not intrinsics.
char intrinsictoken(std::string_view name, bool numeric = false);

// Binary operator tokens: "^" "#" power, "/" "|" division, "*" "~" multiplication, "-" "+",
// "&" concatenation, "0" to "5" comparisons, "7" "8" "9" "?" and, or, equivalent, not equivalent.
// "#", "~" and "|" negate the right operand first.
ValType binaryop(char token, const SlotArrays& s, int left, int right);

// Unary tokens: "-" negation, "+" identity, "6" not.
ValType unaryop(char token, const SlotArrays& s, int slot);

// The one-argument form of an intrinsic (by token); one without such a form (atan2, cmplx, dim,
// index, max, min, mod, sign) leaves its argument unchanged.
ValType intrinsic1(char token, const SlotArrays& s, int arg);

// True for the intrinsics with a two-argument form: mod, sign, dim, atan2, cmplx, index.
bool hastwoargs(char token);

// The two-argument form of mod, sign, dim, atan2, cmplx, index, max or min; the result goes into
// the first argument's slot.
ValType intrinsic2(char token, const SlotArrays& s, int first, int second);

// max ("j") or min ("k") over the argument slots (all integers or all reals, of the first one's
// type); the result goes into the first argument's slot.
ValType intrinsicn(char token, const SlotArrays& s, std::span<const int> args);

// Single-value routines shared by every path that needs the same results.

// Nearest integer, halves away from zero, rounded exactly. False for NaN or out of 32-bit range.
bool nintof(double x, std::int32_t& result);

// Truncation towards zero. False for NaN or out of 32-bit range.
bool intof(double x, std::int32_t& result);

// Integer power with wrap-around; false for 0 to a negative power.
bool intpower(std::int32_t base, std::int32_t exponent, std::int32_t& result);

// A real to an integer power by binary powering (of 1/x for a negative exponent).
double realipower(double x, std::int32_t n);
