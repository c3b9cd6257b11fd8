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

// Operator tokens, one character each; the comparison and logical tokens are digits so that a
// precedence class can be drawn from them.
constexpr char tokpow = '^';     // power
constexpr char tokpowneg = '#';  // power of the negated right operand
constexpr char tokdiv = '/';     // division
constexpr char tokdivneg = '|';  // division by the negated right operand
constexpr char tokmul = '*';     // multiplication
constexpr char tokmulneg = '~';  // multiplication by the negated right operand
constexpr char tokminus = '-';   // subtraction, negation
constexpr char tokplus = '+';    // addition, identity
constexpr char tokconcat = '&';  // concatenation
constexpr char tokeq = '0';      // .eq. ==
constexpr char tokne = '1';      // .ne. !=
constexpr char toklt = '2';      // .lt. <
constexpr char tokle = '3';      // .le. <=
constexpr char tokgt = '4';      // .gt. >
constexpr char tokge = '5';      // .ge. >=
constexpr char toknot = '6';     // .not. !
constexpr char tokand = '7';     // .and. &&
constexpr char tokor = '8';      // .or. ||
constexpr char tokeqv = '9';     // .eqv.
constexpr char tokneqv = '?';    // .neqv.

// The token of each intrinsic function.
constexpr char tokabs = 'f';
constexpr char tokacos = 't';
constexpr char tokaimag = 'z';
constexpr char tokaint = 'c';
constexpr char tokanint = 'd';
constexpr char tokasin = 's';
constexpr char tokatan = 'u';
constexpr char tokatan2 = 'v';
constexpr char tokchar = '"';
constexpr char tokcmplx = '_';
constexpr char tokconjg = ';';
constexpr char tokcos = 'q';
constexpr char tokcosh = 'x';
constexpr char tokdim = 'i';
constexpr char tokexp = 'm';
constexpr char tokichar = '!';
constexpr char tokindex = '%';
constexpr char tokint = 'a';
constexpr char toklen = '$';
constexpr char toklog = 'n';
constexpr char toklog10 = 'o';
constexpr char tokmax = 'j';
constexpr char tokmin = 'k';
constexpr char tokmod = 'g';
constexpr char toknint = 'e';
constexpr char tokreal = 'b';
constexpr char toksign = 'h';
constexpr char toksin = 'p';
constexpr char toksinh = 'w';
constexpr char toksqrt = 'l';
constexpr char toktan = 'r';
constexpr char toktanh = 'y';

constexpr int intrinsiccount = 32;     // intrinsic functions of the single-value evaluator
constexpr int numintrinsiccount = 28;  // those that neither take nor give texts

// The intrinsic names (five characters, blank-padded) sorted by character codes, and the token of
// each at the same place.
extern const std::string_view intrinsicnames[intrinsiccount];
constexpr char intrinsictokenlist[intrinsiccount] = {
    tokabs,   tokacos,  tokaimag, tokaint, tokanint, tokasin, tokatan, tokatan2,
    tokchar,  tokcmplx, tokconjg, tokcos,  tokcosh,  tokdim,  tokexp,  tokichar,
    tokindex, tokint,   toklen,   toklog,  toklog10, tokmax,  tokmin,  tokmod,
    toknint,  tokreal,  toksign,  toksin,  toksinh,  toksqrt, toktan,  toktanh};
constexpr std::string_view intrinsictokens(intrinsictokenlist, intrinsiccount);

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
