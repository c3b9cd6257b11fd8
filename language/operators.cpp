/*
 * Carries out the operators and intrinsic functions of the expression evaluators on operand slots.
 * Each slot is either one single Value or a row of n positions. The exported entry points
 * (binaryop, unaryop, intrinsic1, intrinsic2, intrinsicn) make Slot views with slotat, dispatch on
 * the token, and write the result over the first operand's slot, returning its type, or typefail
 * when the operation fails. Integer arithmetic wraps in two's complement through unsigned casts,
 * while reals and complex numbers share one templated loop that reads both operands as the wider
 * type. intrinsictoken maps a name to its token by binary search over intrinsicnames.
 */
#include "language/operators.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <type_traits>

#include "foundation/textutil.h"

// Sorted by their names with trailing blanks removed, because intrinsictoken searches them by
// halves. The entry at each index pairs with the token at the same index of intrinsictokens, so a
// new name must go into its sorted place in both arrays.
const std::string_view intrinsicnames[intrinsiccount] = {
    "abs  ", "acos ", "aimag", "aint ", "anint", "asin ", "atan ", "atan2",
    "char ", "cmplx", "conjg", "cos  ", "cosh ", "dim  ", "exp  ", "ichar",
    "index", "int  ", "len  ", "log  ", "log10", "max  ", "min  ", "mod  ",
    "nint ", "real ", "sign ", "sin  ", "sinh ", "sqrt ", "tan  ", "tanh ",
};

namespace {

using Cplx = std::complex<double>;

// One operand slot over its n positions; a single value also with its text.
struct Slot {
    // A reference, so that done sets the type stored in the slot itself and not in the view.
    ValType& type;
    std::int32_t* i;
    double* r;
    Cplx* c;
    Value* single;  // nullptr for a slot of positions
    int n;
};

// k counts from 1. With single values the view points into the Value's own fields with n 1.
// Otherwise slot k owns positions (k-1)*n to k*n-1 of every array, so slot 3 with n 10 starts at
// offset 20.
Slot slotat(const SlotArrays& s, int k) {
    if (s.values) {
        Value& v = s.values[k - 1];
        return {v.type, &v.intvalue, &v.realvalue, &v.cplxvalue, &v, 1};
    }
    auto offset = static_cast<std::ptrdiff_t>(k - 1) * s.n;
    return {s.types[k - 1], s.ints + offset, s.reals + offset, s.cplx + offset, nullptr, s.n};
}

// Records the result type in the slot and returns it, so the slot and the caller's return value
// agree.
ValType done(Slot& x, ValType type) {
    x.type = type;
    return type;
}

// Relies on typeint, typereal and typecplx being consecutive in that order. widearith and
// comparison take std::max of two types for the same reason.
bool isnumber(ValType t) { return t >= typeint && t <= typecplx; }
// A text counts only in a single value, because a slot of positions has no text field to work on.
bool istext(const Slot& x) { return x.type == typetext && x.single; }

// Integer arithmetic goes through uint32_t and back so that overflow wraps in two's complement:
// 2147483647 + 1 gives -2147483648.
std::int32_t wrap(std::uint32_t u) { return static_cast<std::int32_t>(u); }
std::uint32_t bits(std::int32_t i) { return static_cast<std::uint32_t>(i); }
// negate and magnitude leave -2147483648 as it is, since its negation wraps to itself.
std::int32_t negate(std::int32_t i) { return wrap(0u - bits(i)); }
std::int32_t magnitude(std::int32_t i) { return i < 0 ? negate(i) : i; }

// Division by -1 is a negation, so that -2147483648 / -1 wraps to itself (remainder 0) instead of
// trapping.
std::int32_t intquotient(std::int32_t a, std::int32_t b) { return b == -1 ? negate(a) : a / b; }

// The remainder by -1 is 0 for every dividend, so it is returned directly instead of computing
// -2147483648 % -1, which traps. modulo refuses a zero divisor before this is reached.
std::int32_t intremainder(std::int32_t a, std::int32_t b) { return b == -1 ? 0 : a % b; }

// Complex product and quotient exactly as written, without the library's recovery of infinities.
Cplx cmul(Cplx x, Cplx y) {
    return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}

// There is no zero test here: a zero y makes f infinite. floatarith refuses a zero divisor before
// it divides.
Cplx cdiv(Cplx x, Cplx y) {
    double f = 1.0 / (y.real() * y.real() + y.imag() * y.imag());
    return {(x.real() * y.real() + x.imag() * y.imag()) * f,
            (x.imag() * y.real() - x.real() * y.imag()) * f};
}

// Binary powering. For n 5 (binary 101) the result takes z, the base squares to z^2 and then z^4,
// and the last bit multiplies z^4 in, giving z^5. A negative n powers the reciprocal. m is
// unsigned, so n -2147483648 gives m 2147483648 without overflow.
Cplx cipower(Cplx z, std::int32_t n) {
    Cplx result(1.0, 0.0);
    if (n == 0) return result;
    std::uint32_t m = n < 0 ? 0u - bits(n) : bits(n);
    Cplx base = n < 0 ? cdiv(Cplx(1.0, 0.0), z) : z;
    for (;;) {
        if (m & 1u) result = cmul(result, base);
        m >>= 1;
        if (m == 0) return result;
        base = cmul(base, base);
    }
}

// The principal value through the complex logarithm. power uses it for any complex operand whose
// exponent is not an integer.
Cplx cpower(Cplx z, Cplx w) { return std::exp(cmul(w, std::log(z))); }

// The operations whose real and complex forms differ, for the one loop of mixed arithmetic.
double times(double a, double b) { return a * b; }
Cplx times(Cplx a, Cplx b) { return cmul(a, b); }
double over(double a, double b) { return a / b; }
Cplx over(Cplx a, Cplx b) { return cdiv(a, b); }
double raise(double a, double b) { return std::pow(a, b); }
Cplx raise(Cplx a, Cplx b) { return cpower(a, b); }

// Reads an operand's values as T (double or Cplx; an integer or a real becomes (x, 0)). The
// reader is chosen once per operation so that the loops over the positions carry no type test.
// A complex operand is only ever read as Cplx.
template <class T, class F>
void readas(const Slot& x, F f) {
    // An operand of another type, such as a text or a complex operand read as double, makes no
    // call to f, so the caller's loops do not run. Every caller rules such operands out
    // beforehand.
    if (x.type == typeint)
        f([p = x.i](int k) { return T(static_cast<double>(p[k])); });
    else if (x.type == typereal)
        f([p = x.r](int k) { return T(p[k]); });
    else if constexpr (std::is_same_v<T, Cplx>)
        f([p = x.c](int k) { return p[k]; });
}

// Changes only the values; the caller stores the returned type. Here the type of a text is left as
// it was.
ValType negateslot(Slot& x) {
    switch (x.type) {
        case typeint:
            for (int k = 0; k < x.n; ++k) x.i[k] = negate(x.i[k]);
            return typeint;
        case typereal:
            for (int k = 0; k < x.n; ++k) x.r[k] = -x.r[k];
            return typereal;
        case typecplx:
            for (int k = 0; k < x.n; ++k) x.c[k] = Cplx(-x.c[k].real(), -x.c[k].imag());
            return typecplx;
        default:
            return typefail;
    }
}

ValType intarith(char op, Slot& l, const Slot& r) {
    auto a = l.i;
    auto b = r.i;
    int n = l.n;
    switch (op) {
        case tokplus:
            for (int k = 0; k < n; ++k) a[k] = wrap(bits(a[k]) + bits(b[k]));
            break;
        case tokminus:
            for (int k = 0; k < n; ++k) a[k] = wrap(bits(a[k]) - bits(b[k]));
            break;
        case tokmul:
            for (int k = 0; k < n; ++k) a[k] = wrap(bits(a[k]) * bits(b[k]));
            break;
        case tokdiv:
            // Every divisor is checked before any quotient is written, so a zero at any position
            // fails the whole row.
            if (std::find(b, b + n, 0) != b + n) return done(l, typefail);
            for (int k = 0; k < n; ++k) a[k] = intquotient(a[k], b[k]);
            break;
        // 2 ** -3 gives 0 and 0 ** -1 fails (see intpower). A failure part way leaves the earlier
        // positions already raised.
        case tokpow:
            for (int k = 0; k < n; ++k)
                if (!intpower(a[k], b[k], a[k])) return done(l, typefail);
            break;
    }
    return done(l, typeint);
}

// Arithmetic on reals (T double, into the real parts) or complex numbers (T Cplx, into the
// complex parts), both operands read as T.
template <class T>
ValType floatarith(char op, Slot& l, const Slot& r, T* out, ValType type) {
    // At each position a(k) is read before out[k] is written, and the integer, real and complex
    // parts are separate storage. That is why out may be the left operand's own parts.
    bool ok = true;
    int n = l.n;
    readas<T>(l, [&](auto a) {
        readas<T>(r, [&](auto b) {
            switch (op) {
                case tokplus:
                    for (int k = 0; k < n; ++k) out[k] = a(k) + b(k);
                    break;
                case tokminus:
                    for (int k = 0; k < n; ++k) out[k] = a(k) - b(k);
                    break;
                case tokmul:
                    for (int k = 0; k < n; ++k) out[k] = times(a(k), b(k));
                    break;
                case tokdiv:
                    // As in intarith, all divisors are tested before any quotient is written. A
                    // complex divisor fails only when it is (0,0).
                    for (int k = 0; k < n; ++k) ok = ok && b(k) != T(0.0);
                    if (ok)
                        for (int k = 0; k < n; ++k) out[k] = over(a(k), b(k));
                    break;
                case tokpow:
                    for (int k = 0; k < n; ++k) out[k] = raise(a(k), b(k));
                    break;
            }
        });
    });
    return done(l, ok ? type : typefail);
}

// Mixed arithmetic in the wider type of the two operands: real, or complex.
ValType widearith(char op, Slot& l, const Slot& r) {
    // Reached only for two numbers that are not both integers. The result is complex if either
    // operand is, else real: 1 + 2.5 gives the real 3.5.
    if (std::max(l.type, r.type) == typecplx) return floatarith(op, l, r, l.c, typecplx);
    return floatarith(op, l, r, l.r, typereal);
}

// An integer exponent stays an integer: binary powering of a real or complex base.
ValType power(Slot& l, const Slot& r) {
    int n = l.n;
    // An integer base, or any exponent that is not an integer, takes the general path: 2 ** 0.5
    // becomes pow(2.0, 0.5), and 2.0 ** (1,1) becomes a complex power. Two integers never get
    // here.
    if (r.type != typeint || l.type == typeint) return widearith(tokpow, l, r);
    if (l.type == typereal) {
        // realipower keeps 2.0 ** -2 to repeated products: the base becomes 0.5 and one squaring
        // gives 0.25.
        for (int k = 0; k < n; ++k) l.r[k] = realipower(l.r[k], r.i[k]);
        return done(l, typereal);
    }
    for (int k = 0; k < n; ++k) l.c[k] = cipower(l.c[k], r.i[k]);
    return done(l, typecplx);
}

// The neg tokens negate the right operand first and then act as the plain operator. So with
// integers 2 and 3, tokpowneg gives 2 ** -3, which intpower makes 0. The negation comes before the
// type test; a text right operand is left unchanged and then fails that test.
ValType arithmetic(char op, Slot& l, Slot& r) {
    switch (op) {
        case tokpowneg:
        case tokmulneg:
        case tokdivneg:
            negateslot(r);
            op = op == tokpowneg ? tokpow : op == tokmulneg ? tokmul : tokdiv;
            break;
    }
    if (!isnumber(l.type) || !isnumber(r.type)) return done(l, typefail);
    if (l.type == typeint && r.type == typeint) return intarith(op, l, r);
    if (op == tokpow) return power(l, r);
    return widearith(op, l, r);
}

ValType concatenate(Slot& l, const Slot& r) {
    if (!istext(l) || !istext(r)) return done(l, typefail);
    // Lengths are kept in the integer field and clamped to 0..slottextlen. The right text is cut
    // to what still fits, so a full left text takes nothing and the result never exceeds
    // slottextlen.
    auto llen = std::clamp<std::int32_t>(l.i[0], 0, slottextlen);
    auto rlen = std::clamp<std::int32_t>(r.i[0], 0, slottextlen);
    auto take = std::min(rlen, slottextlen - llen);
    std::copy_n(r.single->text.begin(), take, l.single->text.begin() + llen);
    // The slot's text has changed, so the tag that named it is cleared.
    l.single->tag = 0;
    l.i[0] = llen + take;
    return done(l, typetext);
}

// Turns a three-way order (negative, zero, positive) into the truth of the comparison token. Any
// token not matched is treated as tokge.
bool compared(char op, int order) {
    switch (op) {
        case tokeq:
            return order == 0;
        case tokne:
            return order != 0;
        case toklt:
            return order < 0;
        case tokle:
            return order <= 0;
        case tokgt:
            return order > 0;
        default:
            return order >= 0;
    }
}

std::string_view textof(const Slot& x) { return textof(*x.single); }

// Writes 0 or 1 into the left slot's integers. At each position a(k) is read before out[k] is
// written, so a may read those same integers.
template <class A, class B>
void compareloop(char op, Slot& l, A a, B b) {
    auto out = l.i;
    int n = l.n;
    switch (op) {
        case tokeq:
            for (int k = 0; k < n; ++k) out[k] = a(k) == b(k);
            break;
        case tokne:
            for (int k = 0; k < n; ++k) out[k] = a(k) != b(k);
            break;
        case toklt:
            for (int k = 0; k < n; ++k) out[k] = a(k) < b(k);
            break;
        case tokle:
            for (int k = 0; k < n; ++k) out[k] = a(k) <= b(k);
            break;
        case tokgt:
            for (int k = 0; k < n; ++k) out[k] = a(k) > b(k);
            break;
        default:
            for (int k = 0; k < n; ++k) out[k] = a(k) >= b(k);
            break;
    }
}

ValType comparison(char op, Slot& l, const Slot& r) {
    // A text compares only with a text, and both must be single values; a text against a number
    // fails.
    if (l.type == typetext || r.type == typetext) {
        if (!istext(l) || !istext(r)) return done(l, typefail);
        l.i[0] = compared(op, comparetext(textof(l), textof(r)));
        return done(l, typeint);
    }
    if (!isnumber(l.type) || !isnumber(r.type)) return done(l, typefail);
    if (l.type == typeint && r.type == typeint) {
        auto b = r.i;
        compareloop(
            op, l, [a = l.i](int k) { return a[k]; }, [b](int k) { return b[k]; });
        return done(l, typeint);
    }
    // Integer with real, or real with real, compares as doubles: 1 < 1.5 gives 1.
    if (std::max(l.type, r.type) == typereal) {
        readas<double>(
            l, [&](auto a) { readas<double>(r, [&](auto b) { compareloop(op, l, a, b); }); });
        return done(l, typeint);
    }
    // Complex numbers have no order, so only equality and inequality are accepted; these compare
    // both parts.
    if (op != tokeq && op != tokne) return done(l, typefail);
    readas<Cplx>(l, [&](auto a) {
        readas<Cplx>(r, [&](auto b) {
            for (int k = 0; k < l.n; ++k) l.i[k] = (a(k) == b(k)) == (op == tokeq);
        });
    });
    return done(l, typeint);
}

ValType logical(char op, Slot& l, const Slot& r) {
    // Reals and texts fail. Any nonzero integer counts as true, the result is 0 or 1, and the last
    // case is tokneqv.
    if (l.type != typeint || r.type != typeint) return done(l, typefail);
    auto a = l.i;
    auto b = r.i;
    int n = l.n;
    switch (op) {
        case tokand:
            for (int k = 0; k < n; ++k) a[k] = (a[k] != 0) & (b[k] != 0);
            break;
        case tokor:
            for (int k = 0; k < n; ++k) a[k] = (a[k] != 0) | (b[k] != 0);
            break;
        case tokeqv:
            for (int k = 0; k < n; ++k) a[k] = (a[k] != 0) == (b[k] != 0);
            break;
        default:
            for (int k = 0; k < n; ++k) a[k] = (a[k] != 0) != (b[k] != 0);
            break;
    }
    return done(l, typeint);
}

// Applies a real function at every position; a position outside the domain fails the operation.
template <class Domain, class F>
ValType realfn(Slot& x, Domain domain, F f) {
    // Only reals are accepted, so sqrt of the integer 4 fails instead of converting. The domain is
    // checked at every position before any value changes, so one bad position fails the row and
    // leaves its values untouched.
    if (x.type != typereal) return done(x, typefail);
    for (int k = 0; k < x.n; ++k)
        if (!domain(x.r[k])) return done(x, typefail);
    for (int k = 0; k < x.n; ++k) x.r[k] = f(x.r[k]);
    return done(x, typereal);
}

template <class F>
ValType realfn(Slot& x, F f) {
    return realfn(
        x, [](double) { return true; }, f);
}

template <class F>
ValType cplxfn(Slot& x, F f) {
    // There is no type test here: every caller passes complex operands only.
    for (int k = 0; k < x.n; ++k) x.c[k] = f(x.c[k]);
    return done(x, typecplx);
}

// A function of a real or of a complex number, of the same type.
template <class F>
ValType realorcplx(Slot& x, F f) {
    // The generic f is called with a Cplx or a double and picks the matching std overload.
    if (x.type == typecplx) return cplxfn(x, [&](Cplx z) { return f(z); });
    return realfn(x, [&](double v) { return f(v); });
}

// A complex number to a real.
template <class F>
ValType cplxtoreal(Slot& x, F f) {
    // Reached only with complex operands, whose real parts are overwritten from the complex
    // storage.
    for (int k = 0; k < x.n; ++k) x.r[k] = f(x.c[k]);
    return done(x, typereal);
}

// A real, or the real part of a complex number, to an integer; out of range fails.
ValType tointeger(Slot& x, bool (*convert)(double, std::int32_t&)) {
    // int accepts a real or a complex number and truncates it; nint is limited to reals by
    // intrinsic1. A value outside the 32-bit range fails, for example 3.0e9.
    if (x.type != typereal && x.type != typecplx) return done(x, typefail);
    for (int k = 0; k < x.n; ++k) {
        double v = x.type == typereal ? x.r[k] : x.c[k].real();
        if (!convert(v, x.i[k])) return done(x, typefail);
    }
    return done(x, typeint);
}

// abs of -2147483648 stays -2147483648 because the magnitude wraps. A complex modulus is the plain
// square root of the sum of squares.
ValType absolute(Slot& x) {
    switch (x.type) {
        case typeint:
            for (int k = 0; k < x.n; ++k) x.i[k] = magnitude(x.i[k]);
            return typeint;
        case typereal:
            return realfn(x, [](double v) { return std::fabs(v); });
        case typecplx:
            return cplxtoreal(
                x, [](Cplx z) { return std::sqrt(z.real() * z.real() + z.imag() * z.imag()); });
        default:
            return done(x, typefail);
    }
}

// Only an integer or a complex number is accepted, so real of a real fails. An integer goes
// through float, so 16777217 becomes 16777216.0.
ValType realof(Slot& x) {
    if (x.type == typecplx) return cplxtoreal(x, [](Cplx z) { return z.real(); });
    if (x.type != typeint) return done(x, typefail);
    for (int k = 0; k < x.n; ++k) x.r[k] = static_cast<double>(static_cast<float>(x.i[k]));
    return done(x, typereal);
}

// A real argument must be positive. A complex argument may be anything but (0,0), and it gets the
// principal logarithm.
ValType logarithm(Slot& x) {
    if (x.type != typecplx)
        return realfn(
            x, [](double v) { return v > 0.0; }, [](double v) { return std::log(v); });
    for (int k = 0; k < x.n; ++k)
        if (x.c[k] == Cplx(0.0, 0.0)) return done(x, typefail);
    return cplxfn(x, [](Cplx z) { return std::log(z); });
}

// A negative real fails; a complex argument has no domain test.
ValType squareroot(Slot& x) {
    if (x.type == typecplx) return cplxfn(x, [](Cplx z) { return std::sqrt(z); });
    return realfn(
        x, [](double v) { return v >= 0.0; }, [](double v) { return std::sqrt(v); });
}

ValType textfn(char token, Slot& x) {
    // char needs an integer single value. The result is one character, the low 8 bits of the
    // integer, so 321 and 65 give the same character. The rest of the text is blanked and the
    // length is set to 1.
    if (token == tokchar) {
        if (x.type != typeint || !x.single) return done(x, typefail);
        x.single->text.fill(' ');
        x.single->text[0] = static_cast<char>(bits(x.i[0]) & 0xffu);
        x.single->tag = 0;
        x.i[0] = 1;
        return done(x, typetext);
    }
    if (!istext(x)) return done(x, typefail);
    // len returns the stored length, with a negative one given as 0.
    if (token == toklen) {
        x.i[0] = std::max<std::int32_t>(x.i[0], 0);
        return done(x, typeint);
    }
    // ichar accepts a text of exactly one character and returns its code as 0 to 255.
    if (x.i[0] != 1) return done(x, typefail);
    x.i[0] = static_cast<unsigned char>(x.single->text[0]);
    return done(x, typeint);
}

bool unitrange(double v) { return std::fabs(v) <= 1.0; }

template <class I, class R>
ValType intorreal(Slot& a, const Slot& b, I ifn, R rfn) {
    if (a.type == typeint && b.type == typeint) {
        for (int k = 0; k < a.n; ++k) a.i[k] = ifn(a.i[k], b.i[k]);
        return done(a, typeint);
    }
    if (a.type == typereal && b.type == typereal) {
        for (int k = 0; k < a.n; ++k) a.r[k] = rfn(a.r[k], b.r[k]);
        return done(a, typereal);
    }
    return done(a, typefail);
}

// The divisors are checked for zero first. The remainder takes the sign of the dividend, as C++ %
// and fmod do: mod(-7, 2) is -1.
ValType modulo(Slot& a, const Slot& b) {
    if (a.type != b.type || (a.type != typeint && a.type != typereal)) return done(a, typefail);
    for (int k = 0; k < a.n; ++k)
        if (a.type == typeint ? b.i[k] == 0 : b.r[k] == 0.0) return done(a, typefail);
    return intorreal(a, b, intremainder, [](double x, double y) { return std::fmod(x, y); });
}

// Both operands must be reals. A (0,0) pair at any position fails the row before any value is
// changed.
ValType arctangent2(Slot& a, const Slot& b) {
    if (a.type != typereal || b.type != typereal) return done(a, typefail);
    for (int k = 0; k < a.n; ++k)
        if (a.r[k] == 0.0 && b.r[k] == 0.0) return done(a, typefail);
    for (int k = 0; k < a.n; ++k) a.r[k] = std::atan2(a.r[k], b.r[k]);
    return done(a, typereal);
}

// Both parts must be of one type, integer or real, so cmplx(1, 2.0) fails. Integers become
// doubles.
ValType makecplx(Slot& a, const Slot& b) {
    if (a.type != b.type || (a.type != typeint && a.type != typereal)) return done(a, typefail);
    readas<double>(a, [&](auto x) {
        readas<double>(b, [&](auto y) {
            for (int k = 0; k < a.n; ++k) a.c[k] = Cplx(x(k), y(k));
        });
    });
    return done(a, typecplx);
}

// Gives the position, counted from 1, of the first occurrence of the second text in the first, or
// 0 when it is absent: index('abc', 'c') is 3.
ValType textindex(Slot& a, const Slot& b) {
    if (!istext(a) || !istext(b)) return done(a, typefail);
    auto at = textof(a).find(textof(b));
    a.i[0] = at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
    return done(a, typeint);
}

}  // namespace

// Names are compared after trimming trailing blanks, and one longer than five characters cannot
// match. With numeric set, char, ichar, index and len give 0, as an unknown name does.
char intrinsictoken(std::string_view name, bool numeric) {
    name = trimright(name);
    if (name.empty() || name.size() > 5) return 0;
    int low = 0, high = intrinsiccount - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        const int order = name.compare(trimright(intrinsicnames[middle]));
        if (order == 0) {
            char token = intrinsictokens[static_cast<std::size_t>(middle)];
            bool textual =
                token == tokchar || token == tokichar || token == tokindex || token == toklen;
            return numeric && textual ? 0 : token;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return 0;
}

// The six comparisons are consecutive tokens, tested below as one range.
static_assert(tokne == tokeq + 1 && toklt == tokeq + 2 && tokle == tokeq + 3 &&
              tokgt == tokeq + 4 && tokge == tokeq + 5);

// The result goes into slot left. Slot right is only read, except that the neg operators negate it
// first.
ValType binaryop(char token, const SlotArrays& s, int left, int right) {
    // Two single texts compared, the common test of a macro, without the general slot views.
    if (token >= tokeq && token <= tokge && s.values) {
        Value& l = s.values[left - 1];
        const Value& r = s.values[right - 1];
        if (l.type == typetext && r.type == typetext) {
            l.intvalue = compared(token, comparetext(textof(l), textof(r)));
            l.type = typeint;
            return typeint;
        }
    }
    auto l = slotat(s, left);
    auto r = slotat(s, right);
    switch (token) {
        case tokpow:
        case tokpowneg:
        case tokdiv:
        case tokdivneg:
        case tokmul:
        case tokmulneg:
        case tokminus:
        case tokplus:
            return arithmetic(token, l, r);
        case tokconcat:
            return concatenate(l, r);
        case tokeq:
        case tokne:
        case toklt:
        case tokle:
        case tokgt:
        case tokge:
            return comparison(token, l, r);
        case tokand:
        case tokor:
        case tokeqv:
        case tokneqv:
            return logical(token, l, r);
        default:
            return done(l, typefail);
    }
}

ValType unaryop(char token, const SlotArrays& s, int slot) {
    auto x = slotat(s, slot);
    switch (token) {
        case tokplus:
            // Unary plus leaves an operand of any type as it is.
            return x.type;
        case tokminus:
            return done(x, negateslot(x));
        case toknot:
            // not accepts integers only: 0 becomes 1 and any other value becomes 0.
            if (x.type != typeint) return done(x, typefail);
            for (int k = 0; k < x.n; ++k) x.i[k] = x.i[k] == 0;
            return typeint;
        default:
            return done(x, typefail);
    }
}

ValType intrinsic1(char token, const SlotArrays& s, int arg) {
    auto x = slotat(s, arg);
    switch (token) {
        case tokabs:
            return absolute(x);
        case tokacos:
            return realfn(x, unitrange, [](double v) { return std::acos(v); });
        case tokasin:
            return realfn(x, unitrange, [](double v) { return std::asin(v); });
        case tokatan:
            return realfn(x, [](double v) { return std::atan(v); });
        case tokaint:
            return realfn(x, [](double v) { return std::trunc(v); });
        case tokanint:
            return realfn(x, [](double v) { return std::round(v); });
        case tokcosh:
            return realfn(x, [](double v) { return std::cosh(v); });
        case toksinh:
            return realfn(x, [](double v) { return std::sinh(v); });
        case toktan:
            return realfn(x, [](double v) { return std::tan(v); });
        case toktanh:
            return realfn(x, [](double v) { return std::tanh(v); });
        case toklog10:
            return realfn(
                x, [](double v) { return v > 0.0; }, [](double v) { return std::log10(v); });
        case tokcos:
            return realorcplx(x, [](auto v) { return std::cos(v); });
        case toksin:
            return realorcplx(x, [](auto v) { return std::sin(v); });
        case tokexp:
            return realorcplx(x, [](auto v) { return std::exp(v); });
        case toklog:
            return logarithm(x);
        case toksqrt:
            return squareroot(x);
        case tokaimag:
            if (x.type != typecplx) return done(x, typefail);
            return cplxtoreal(x, [](Cplx z) { return z.imag(); });
        case tokconjg:
            if (x.type != typecplx) return done(x, typefail);
            return cplxfn(x, [](Cplx z) { return Cplx(z.real(), -z.imag()); });
        case tokint:
            return tointeger(x, intof);
        case toknint:
            if (x.type != typereal) return done(x, typefail);
            return tointeger(x, nintof);
        case tokreal:
            return realof(x);
        case tokchar:
        case tokichar:
        case toklen:
            return textfn(token, x);
        // Given one argument, the intrinsics of two or more arguments leave it unchanged and
        // return its type.
        case tokatan2:
        case tokcmplx:
        case tokdim:
        case tokindex:
        case tokmax:
        case tokmin:
        case tokmod:
        case toksign:
            return x.type;
        default:
            return done(x, typefail);
    }
}

bool hastwoargs(char token) {
    // The six intrinsics that take exactly two arguments. max and min take two or more and are not
    // listed, though intrinsic2 also handles them.
    static constexpr char twoargs[] = {tokmod, toksign, tokdim, tokatan2, tokcmplx, tokindex};
    return std::string_view(twoargs, std::size(twoargs)).find(token) != std::string_view::npos;
}

ValType intrinsic2(char token, const SlotArrays& s, int first, int second) {
    auto a = slotat(s, first);
    auto b = slotat(s, second);
    switch (token) {
        case tokmod:
            return modulo(a, b);
        case toksign:
            return intorreal(
                a, b,
                [](std::int32_t x, std::int32_t y) {
                    return y < 0 ? negate(magnitude(x)) : magnitude(x);
                },
                [](double x, double y) { return y < 0.0 ? -std::fabs(x) : std::fabs(x); });
        case tokdim:
            return intorreal(
                a, b,
                [](std::int32_t x, std::int32_t y) { return x > y ? wrap(bits(x) - bits(y)) : 0; },
                [](double x, double y) { return x - y >= 0.0 ? x - y : 0.0; });
        case tokatan2:
            return arctangent2(a, b);
        case tokcmplx:
            return makecplx(a, b);
        case tokindex:
            return textindex(a, b);
        case tokmax:
        // max and min of two arguments go through the general form.
        case tokmin: {
            const int args[] = {first, second};
            return intrinsicn(token, s, args);
        }
        default:
            return done(a, typefail);
    }
}

// Every argument must have the first one's type, integer or real, so max(1, 2.0) fails. The others
// are folded into the first argument's slot one by one. An empty argument list fails without
// touching any slot.
ValType intrinsicn(char token, const SlotArrays& s, std::span<const int> args) {
    if (args.empty()) return typefail;
    auto a = slotat(s, args[0]);
    if ((token != tokmax && token != tokmin) || (a.type != typeint && a.type != typereal))
        return done(a, typefail);
    for (int arg : args.subspan(1))
        if (slotat(s, arg).type != a.type) return done(a, typefail);
    bool largest = token == tokmax;
    for (int arg : args.subspan(1)) {
        auto b = slotat(s, arg);
        if (a.type == typeint)
            for (int k = 0; k < a.n; ++k)
                a.i[k] = largest ? std::max(a.i[k], b.i[k]) : std::min(a.i[k], b.i[k]);
        else
            for (int k = 0; k < a.n; ++k)
                a.r[k] = (largest ? b.r[k] > a.r[k] : b.r[k] < a.r[k]) ? b.r[k] : a.r[k];
    }
    return a.type;
}

// Rounds halves away from zero (2.5 to 3, -2.5 to -3). The range test is negated so that a NaN
// also fails.
bool nintof(double x, std::int32_t& result) {
    double r = std::round(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
    result = static_cast<std::int32_t>(r);
    return true;
}

// Truncates toward zero, so -2.7 becomes -2. A NaN or a value beyond the 32-bit range fails.
bool intof(double x, std::int32_t& result) {
    double t = std::trunc(x);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return false;
    result = static_cast<std::int32_t>(t);
    return true;
}

// The only failure is 0 to a negative power. 0 ** 0 and 1 ** n give 1, -1 alternates by the parity
// of the exponent, and any other base with a negative exponent gives 0 because the integer
// reciprocal truncates. The rest powers by squaring in unsigned arithmetic, so overflow wraps: 3
// ** 4 squares the base to 9 and then 81, and the one set bit of 100 gives 81.
bool intpower(std::int32_t base, std::int32_t exponent, std::int32_t& result) {
    if (exponent == 1) {
        result = base;
    } else if (exponent == 0 || base == 1) {
        result = 1;
    } else if (base == 0) {
        if (exponent < 0) return false;
        result = 0;
    } else if (base == -1) {
        result = (exponent & 1) ? -1 : 1;
    } else if (exponent < 0) {
        result = 0;
    } else {
        std::uint32_t b = bits(base), r = 1, m = bits(exponent);
        for (; m != 0; m >>= 1) {
            if (m & 1u) r *= b;
            b *= b;
        }
        result = wrap(r);
    }
    return true;
}

// The same binary powering as cipower, on a double. n = -2147483648 works because m is unsigned.
double realipower(double x, std::int32_t n) {
    if (n == 0) return 1.0;
    std::uint32_t m = n < 0 ? 0u - bits(n) : bits(n);
    double base = n < 0 ? 1.0 / x : x;
    double result = 1.0;
    for (;;) {
        if (m & 1u) result *= base;
        m >>= 1;
        if (m == 0) return result;
        base *= base;
    }
}
