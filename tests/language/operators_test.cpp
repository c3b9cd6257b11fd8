/*
 * Table-driven tests of the operator and intrinsic routines: each case loads its operands into
 * numbered slots of a Bench, runs binaryop, unaryop or an intrinsic, and checks the returned type
 * and the value left in slot 1. Bench keeps the same operands in two layouts, a single-value set
 * that can hold texts and a vector set of n positions without texts. Every case runs on the single
 * set first, and cases without texts run again on the vector set, where each position must give
 * the same result. holds reads a slot from either layout, and samereal decides when reals match.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "language/operators.h"

namespace {

using Cplx = std::complex<double>;
// Expected NaN results are matched with isnan in samereal, never with ==.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A value as a test writes it; type 0 stands for failure.
struct V {
    ValType type = typefail;
    std::int32_t i = 0;
    double r = 0.0;
    Cplx c{};
    const char* s = "";
    double tol = 0.0;  // accepted difference of reals and complex parts
};
// Positional aggregate initialization follows the field order type, i, r, c, s, tol, so each
// helper fills only the field its type uses.
V I(std::int32_t i) { return {typeint, i}; }
V R(double r, double tol = 0.0) { return {typereal, 0, r, {}, "", tol}; }
V C(double re, double im, double tol = 0.0) { return {typecplx, 0, 0.0, {re, im}, "", tol}; }
V T(const char* s) { return {typetext, 0, 0.0, {}, s}; }
// A default V has type typefail; cases expecting it check only the returned type, not any slot
// contents.
const V fail{};

// Slots in the layout of both evaluators: a single-value set with texts, and a vector set of n
// positions without texts that holds the same value at every position.
struct Bench {
    // Slot k of the single-value set is single[k - 1]; the slot numbers used by the tests are
    // 1-based.
    OperandSlots single;
    int n;
    // One type per slot, shared by all n positions of that slot.
    std::vector<ValType> vtypes = std::vector<ValType>(maxoperands);
    // Slot-major layout: position k of slot j is at (j - 1) * n + k, e.g. slot 2, position 250 of
    // a 500-position bench is index 750.
    std::vector<std::int32_t> vints;
    std::vector<double> vreals;
    std::vector<Cplx> vcplx;
    explicit Bench(int positions)
        : n(positions), vints(maxoperands * n), vreals(maxoperands * n), vcplx(maxoperands * n) {}

    SlotArrays one() { return singleslots(single); }
    // The values member is not set here, so holds takes the array path when s.values is null.
    SlotArrays many() {
        return {.types = vtypes.data(),
                .ints = vints.data(),
                .reals = vreals.data(),
                .cplx = vcplx.data(),
                .n = n};
    }

    // Every numeric field is copied whatever the type, and a text reaches only the single set,
    // which is why the tests skip the vector layout for text cases.
    void put(int slot, const V& v) {
        Value& one = single[static_cast<std::size_t>(slot - 1)];
        one.type = v.type;
        one.intvalue = v.i;
        one.realvalue = v.r;
        one.cplxvalue = v.c;
        if (v.type == typetext) settext(one, v.s);
        vtypes[slot - 1] = v.type;
        for (int k = 0; k < n; ++k) {
            vints[(slot - 1) * n + k] = v.i;
            vreals[(slot - 1) * n + k] = v.r;
            vcplx[(slot - 1) * n + k] = v.c;
        }
    }
};

// A real result must match exactly, down to the sign of a zero, unless a tolerance is given.
bool samereal(double got, double want, double tol, bool signed_zero = true) {
    // A NaN expectation matches any NaN. With no tolerance the comparison is exact and, by
    // default, also requires the same sign bit, so -0.0 and 0.0 differ; complex parts pass
    // signed_zero false and ignore it.
    if (std::isnan(want)) return std::isnan(got);
    if (tol == 0.0) return got == want && (!signed_zero || std::signbit(got) == std::signbit(want));
    return std::fabs(got - want) <= tol;
}

// Checks the value in a slot at one position against the expectation.
::testing::AssertionResult holds(const SlotArrays& s, int slot, int k, const V& want) {
    // The slot is read from the single set when s.values is non-null, else from the arrays at the
    // computed index. Text is only read from the single set, and a type mismatch is reported
    // before any value is compared.
    const auto type = slottype(s, slot);
    const auto at = static_cast<std::size_t>((slot - 1) * s.n + k);
    const Value* single = s.values ? &s.values[slot - 1] : nullptr;
    const std::int32_t i = single ? single->intvalue : s.ints[at];
    const double r = single ? single->realvalue : s.reals[at];
    const Cplx c = single ? single->cplxvalue : s.cplx[at];
    const std::string text = single && type == typetext ? std::string(textof(*single)) : "";
    if (type != want.type)
        return ::testing::AssertionFailure() << "type " << type << ", want " << want.type;
    bool ok = true;
    switch (type) {
        case typeint:
            ok = i == want.i;
            break;
        case typereal:
            ok = samereal(r, want.r, want.tol);
            break;
        case typecplx:
            ok = samereal(c.real(), want.c.real(), want.tol, false) &&
                 samereal(c.imag(), want.c.imag(), want.tol, false);
            break;
        case typetext:
            ok = text == want.s;
            break;
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got int " << i << " real " << r << " cplx " << c << " text '" << text << "'";
}

// Texts exist only in the single layout, so any case using one cannot run on the vector layout.
bool numeric(const V& v) { return v.type != typetext; }

struct BinaryCase {
    V left;
    char token;
    V right;
    V want;
};
// Each token is the single character binaryop receives, with the groups named by the comments.
// Integer results wrap modulo 2^32: 65536 * 65536 = 2^32 gives 0, and 2^31 gives INT_MIN. Real
// division fails for both 0.0 and -0.0, while NaN operands pass through. Comparisons and logical
// tokens yield integer 1 or 0, and failures come from type mismatches.
const BinaryCase binarycases[] = {
    // integer, integer: wrap-around modulo 2^32, truncating division
    {I(2147483647), '+', I(1), I(INT_MIN)},
    {I(INT_MIN), '-', I(1), I(2147483647)},
    {I(65536), '*', I(65536), I(0)},
    {I(7), '/', I(2), I(3)},
    {I(-7), '/', I(2), I(-3)},
    {I(7), '/', I(0), fail},
    {I(INT_MIN), '/', I(-1), I(INT_MIN)},
    {I(7), '|', I(2), I(-3)},
    {I(2), '~', I(3), I(-6)},
    {I(2), '^', I(10), I(1024)},
    {I(2), '^', I(-1), I(0)},
    {I(2), '#', I(1), I(0)},
    {I(-1), '^', I(3), I(-1)},
    {I(-1), '^', I(-4), I(1)},
    {I(0), '^', I(0), I(1)},
    {I(0), '^', I(-1), fail},
    {I(0), '^', I(5), I(0)},
    {I(1), '^', I(-5), I(1)},
    {I(-3), '^', I(1), I(-3)},
    {I(2), '^', I(31), I(INT_MIN)},
    {I(3), '^', I(40), I(689956897)},
    // integer or real, at least one real
    {R(1.5), '+', I(1), R(2.5)},
    {I(1), '/', R(0.5), R(2.0)},
    {R(7.0), '/', R(0.0), fail},
    {R(7.0), '/', R(-0.0), fail},
    {I(7), '/', R(0.0), fail},
    {R(1.0), '/', R(nan), R(nan)},
    {R(2.0), '^', I(-1), R(0.5)},
    {R(2.0), '#', I(2), R(0.25)},
    {R(-2.0), '^', I(3), R(-8.0)},
    {R(1.5), '^', I(0), R(1.0)},
    {I(2), '^', R(0.5), R(1.4142135623730951)},
    {R(-8.0), '^', R(1.0 / 3.0), R(nan)},
    {R(3.0), '-', R(0.5), R(2.5)},
    {R(2.0), '~', R(-4.0), R(8.0)},
    // at least one complex
    {C(1, 2), '*', C(3, 4), C(-5, 10)},
    {C(1, 2), '+', I(1), C(2, 2)},
    {R(2.0), '*', C(0, 1), C(0, 2)},
    {C(1, 2), '/', C(1, 2), C(1, 0)},
    {C(1, 2), '/', C(0, 0), fail},
    {C(1, 2), '/', I(0), fail},
    {C(0, 1), '^', I(2), C(-1, 0)},
    {C(1, 1), '^', I(-1), C(0.5, -0.5)},
    {C(2, 3), '^', I(0), C(1, 0)},
    {C(0, 1), '^', R(0.5), C(std::sqrt(0.5), std::sqrt(0.5), 1e-15)},
    {R(-1.0), '^', C(0.5, 0), C(0, 1, 1e-15)},
    {C(1, 2), '-', C(1, 2), C(0, 0)},
    {C(1, 2), '|', C(0, 1), C(-2, 1)},
    // product and quotient as written, without the library's scaling or recovery of infinities;
    // a real operand takes part as (x, 0)
    {C(1e300, 1e300), '/', C(1e300, 1e300), C(nan, nan)},
    {C(inf, inf), '*', C(1, 0), C(nan, nan)},
    {R(2.0), '*', C(inf, inf), C(nan, nan)},
    // texts
    {T("ab"), '&', T("cd"), T("abcd")},
    {T(""), '&', T("x"), T("x")},
    {T("a"), '&', I(1), fail},
    {I(1), '&', I(2), fail},
    {T("a"), '+', I(1), fail},
    {T("a"), '*', T("b"), fail},
    {I(2), '^', T("b"), fail},
    {I(2), '#', T("b"), fail},
    // comparisons
    {I(1), '2', I(2), I(1)},
    {I(2), '3', I(2), I(1)},
    {I(-1), '4', I(0), I(0)},
    {R(2.0), '0', I(2), I(1)},
    {I(3), '5', R(2.5), I(1)},
    {R(nan), '0', R(nan), I(0)},
    {R(nan), '1', R(nan), I(1)},
    {R(nan), '2', I(1), I(0)},
    {I(1), '5', R(nan), I(0)},
    {C(1, 2), '0', C(1, 2), I(1)},
    {C(1, 2), '1', C(1, 3), I(1)},
    {C(1, 0), '0', I(1), I(1)},
    {R(1.0), '1', C(1, 0), I(0)},
    {C(1, 2), '2', C(1, 3), fail},
    {C(1, 2), '5', I(1), fail},
    {T("ab"), '0', T("ab   "), I(1)},
    {T("ab"), '2', T("abc"), I(1)},
    {T("ab "), '1', T("ab"), I(0)},
    {T("\xc8"), '4', T("a"), I(1)},
    {T("a"), '0', I(1), fail},
    {I(1), '3', T("a"), fail},
    // logical operators
    {I(2), '7', I(3), I(1)},
    {I(2), '7', I(0), I(0)},
    {I(0), '8', I(0), I(0)},
    {I(0), '8', I(-4), I(1)},
    {I(5), '9', I(1), I(1)},
    {I(5), '9', I(0), I(0)},
    {I(5), '?', I(0), I(1)},
    {R(1.0), '7', I(1), fail},
};

TEST(Operators, BinaryResultsPerTypePair) {
    for (const auto& c : binarycases) {
        // Three positions are enough to show that the vector layout agrees at more than one
        // position. The operands go in slots 1 and 2, and the result is expected in slot 1.
        Bench b(3);
        b.put(1, c.left);
        b.put(2, c.right);
        // The SlotArrays view points into b.single, so the result binaryop writes shows up there
        // and holds reads it back.
        auto s = b.one();
        auto type = binaryop(c.token, s, 1, 2);
        SCOPED_TRACE(testing::Message()
                     << "operator " << c.token << " case " << (&c - binarycases));
        EXPECT_EQ(type, c.want.type);
        if (c.want.type != typefail) {
            EXPECT_TRUE(holds(s, 1, 0, c.want));
        }
        if (!numeric(c.left) || !numeric(c.right)) continue;
        // The vector layout gives the same at every position.
        auto v = b.many();
        EXPECT_EQ(binaryop(c.token, v, 1, 2), c.want.type);
        if (c.want.type != typefail) {
            for (int k = 0; k < v.n; ++k) EXPECT_TRUE(holds(v, 1, k, c.want)) << "position " << k;
        }
    }
}

struct UnaryCase {
    char token;
    V arg;
    V want;
};
// Negating INT_MIN wraps back to INT_MIN, negating 0.0 must give -0.0 (checked by sign bit), and
// '+' passes a text through while '-' fails on it.
const UnaryCase unarycases[] = {
    {'-', I(5), I(-5)},      {'-', I(INT_MIN), I(INT_MIN)},
    {'-', R(0.0), R(-0.0)},  {'-', C(1, -2), C(-1, 2)},
    {'-', T("a"), fail},     {'+', T("a"), T("a")},
    {'+', R(-1.5), R(-1.5)}, {'6', I(0), I(1)},
    {'6', I(5), I(0)},       {'6', R(0.0), fail},
};

// Only the single layout is exercised here; the two positions of the bench are unused.
TEST(Operators, SignsAndNot) {
    for (const auto& c : unarycases) {
        Bench b(2);
        b.put(1, c.arg);
        auto s = b.one();
        SCOPED_TRACE(testing::Message() << "operator " << c.token << " case " << (&c - unarycases));
        EXPECT_EQ(unaryop(c.token, s, 1), c.want.type);
        if (c.want.type != typefail) {
            EXPECT_TRUE(holds(s, 1, 0, c.want));
        }
    }
}

// Two 600-character texts are joined, and the result is cut to slottextlen characters, with
// intvalue holding that length.
TEST(Operators, ConcatenationStopsAtTheTextLength) {
    Bench b(1);
    std::string six(600, 'x');
    b.put(1, T(six.c_str()));
    b.put(2, T(six.c_str()));
    auto s = b.one();
    ASSERT_EQ(binaryop('&', s, 1, 2), typetext);
    EXPECT_EQ(b.single[0].intvalue, slottextlen);
    EXPECT_EQ(textof(b.single[0]), std::string(slottextlen, 'x'));
}

struct CallCase {
    char token;
    std::vector<V> args;
    V want;
};
// pi is built from acos(-1) so the expected angles are computed with the same double as the
// library.
const double pi = std::acos(-1.0);
const std::vector<CallCase> callcases = {
    {'l', {I(4)}, fail},
    {'l', {R(4.0)}, R(2.0)},
    {'l', {R(-1.0)}, fail},
    {'l', {R(nan)}, fail},
    {'l', {C(-4, 0)}, C(0, 2)},
    {'a', {I(2)}, fail},
    {'a', {R(2.7)}, I(2)},
    {'a', {R(-2.7)}, I(-2)},
    {'a', {C(-2.7, 9)}, I(-2)},
    {'a', {R(2147483647.9)}, I(2147483647)},
    {'a', {R(-2147483648.9)}, I(INT_MIN)},
    {'a', {R(2147483648.0)}, fail},
    {'a', {R(nan)}, fail},
    {'a', {C(3e9, 0)}, fail},
    {'e', {R(2.5)}, I(3)},
    {'e', {R(-2.5)}, I(-3)},
    {'e', {R(0.49999999999999994)}, I(0)},
    {'e', {R(-0.49999999999999994)}, I(0)},
    {'e', {R(2147483647.4)}, I(2147483647)},
    {'e', {R(2147483647.5)}, fail},
    {'e', {R(-2147483648.4)}, I(INT_MIN)},
    {'e', {R(-2147483648.5)}, fail},
    {'e', {R(nan)}, fail},
    {'e', {R(std::numeric_limits<double>::infinity())}, fail},
    {'e', {I(2)}, fail},
    {'e', {C(2.5, 0)}, fail},
    {'d', {R(-0.5)}, R(-1.0)},
    {'d', {R(0.49999999999999994)}, R(0.0)},
    {'c', {R(-2.7)}, R(-2.0)},
    {'c', {I(2)}, fail},
    {'b', {I(16777217)}, R(16777216.0)},
    {'b', {I(-16777219)}, R(-16777220.0)},
    {'b', {R(2.0)}, fail},
    {'b', {C(1.5, 2)}, R(1.5)},
    {'f', {I(INT_MIN)}, I(INT_MIN)},
    {'f', {I(-3)}, I(3)},
    {'f', {R(-0.0)}, R(0.0)},
    {'f', {C(3, 4)}, R(5.0)},
    {'t', {R(1.5)}, fail},
    {'t', {R(-1.0)}, R(pi)},
    {'s', {R(1.0)}, R(pi / 2)},
    {'s', {I(1)}, fail},
    {'u', {R(1.0)}, R(pi / 4)},
    {'n', {R(0.0)}, fail},
    {'n', {R(-1.0)}, fail},
    {'n', {R(1.0)}, R(0.0)},
    {'n', {C(0, 0)}, fail},
    {'n', {C(-1, 0)}, C(0, pi)},
    {'o', {R(100.0)}, R(2.0)},
    {'o', {R(0.0)}, fail},
    {'m', {I(1)}, fail},
    {'m', {R(0.0)}, R(1.0)},
    {'m', {C(0, 0)}, C(1, 0)},
    {'p', {C(0, 1)}, C(0, 1.1752011936438014)},
    {'q', {C(0, 1)}, C(1.5430806348152437, 0)},
    {'p', {I(0)}, fail},
    {'x', {R(0.0)}, R(1.0)},
    {'w', {R(0.0)}, R(0.0)},
    {'r', {R(0.0)}, R(0.0)},
    {'y', {R(0.0)}, R(0.0)},
    {';', {C(1, 2)}, C(1, -2)},
    {';', {R(1.0)}, fail},
    {'z', {C(1, 2)}, R(2.0)},
    {'z', {R(1.0)}, fail},
    {'"', {I(321)}, T("A")},
    {'"', {I(-191)}, T("A")},
    {'!', {T("A")}, I(65)},
    {'!', {T("\xc8")}, I(200)},
    {'!', {T("")}, fail},
    {'!', {T("AB")}, fail},
    {'!', {I(65)}, fail},
    {'$', {T("")}, I(0)},
    {'$', {T("ab ")}, I(3)},
    {'$', {I(3)}, fail},
    // one argument to a function without a one-argument form: unchanged
    {'j', {I(3)}, I(3)},
    {'g', {I(5)}, I(5)},
    {'_', {R(1.5)}, R(1.5)},
    {'%', {T("ab")}, T("ab")},
    // two or more arguments
    {'g', {I(-7), I(2)}, I(-1)},
    {'g', {I(7), I(-2)}, I(1)},
    {'g', {I(7), I(0)}, fail},
    {'g', {I(INT_MIN), I(-1)}, I(0)},
    {'g', {R(7.5), R(2.0)}, R(1.5)},
    {'g', {R(-7.5), R(2.0)}, R(-1.5)},
    {'g', {R(7.5), R(0.0)}, fail},
    {'g', {R(7.5), R(-0.0)}, fail},
    {'g', {I(7), R(2.0)}, fail},
    {'h', {R(3.0), R(-0.0)}, R(3.0)},
    {'h', {R(3.0), R(-2.0)}, R(-3.0)},
    {'h', {I(-3), I(0)}, I(3)},
    {'h', {I(3), I(-1)}, I(-3)},
    {'h', {I(INT_MIN), I(1)}, I(INT_MIN)},
    {'h', {I(3), R(1.0)}, fail},
    {'i', {I(5), I(3)}, I(2)},
    {'i', {I(3), I(5)}, I(0)},
    {'i', {I(2147483647), I(-1)}, I(INT_MIN)},
    {'i', {R(5.0), R(3.5)}, R(1.5)},
    {'i', {R(3.0), R(5.0)}, R(0.0)},
    {'v', {R(0.0), R(0.0)}, fail},
    {'v', {R(1.0), R(0.0)}, R(pi / 2)},
    {'v', {R(0.0), R(-1.0)}, R(pi)},
    {'v', {I(1), I(1)}, fail},
    {'_', {I(1), I(2)}, C(1, 2)},
    {'_', {R(1.5), R(-2.0)}, C(1.5, -2)},
    {'_', {I(1), R(2.0)}, fail},
    {'%', {T("abcabc"), T("c")}, I(3)},
    {'%', {T("abc"), T("x")}, I(0)},
    {'%', {T("abc"), T("")}, I(1)},
    {'%', {T("abc"), I(1)}, fail},
    {'j', {I(1), R(2.0)}, fail},
    {'j', {I(3), I(7), I(5)}, I(7)},
    {'k', {I(3), I(7), I(-5)}, I(-5)},
    {'k', {R(2.5), R(-1.0), R(0.0)}, R(-1.0)},
    {'j', {R(2.5), R(-1.0), I(9)}, fail},
    {'j', {C(1, 0), C(2, 0)}, fail},
    {'j', {T("a"), T("b")}, fail},
};

// Applies a call as the evaluators do: the one-argument form, the two-argument form when the
// function has one, else the form over all arguments.
ValType call(char token, const SlotArrays& s, int count) {
    if (count == 1) return intrinsic1(token, s, 1);
    if (count == 2 && hastwoargs(token)) return intrinsic2(token, s, 1, 2);
    // The list form receives slot numbers 1..count and writes its result into slot 1 like the
    // other forms.
    std::vector<int> slots;
    for (int k = 1; k <= count; ++k) slots.push_back(k);
    return intrinsicn(token, s, slots);
}

TEST(Intrinsics, ResultsAndFailuresAtTheEdges) {
    for (const auto& c : callcases) {
        // Four positions leave room for the largest argument list here, three slots.
        Bench b(4);
        // The expected value counts too, so a function returning text, such as '"', skips the
        // vector layout even with numeric arguments.
        bool allnumeric = numeric(c.want);
        for (std::size_t k = 0; k < c.args.size(); ++k) {
            b.put(static_cast<int>(k + 1), c.args[k]);
            allnumeric = allnumeric && numeric(c.args[k]);
        }
        auto count = static_cast<int>(c.args.size());
        SCOPED_TRACE(testing::Message()
                     << "function " << c.token << " case " << (&c - callcases.data()));
        auto s = b.one();
        EXPECT_EQ(call(c.token, s, count), c.want.type);
        if (c.want.type != typefail) {
            EXPECT_TRUE(holds(s, 1, 0, c.want));
        }
        if (!allnumeric) continue;
        auto v = b.many();
        EXPECT_EQ(call(c.token, v, count), c.want.type);
        if (c.want.type != typefail) {
            for (int k = 0; k < v.n; ++k) EXPECT_TRUE(holds(v, 1, k, c.want)) << "position " << k;
        }
    }
}

// Calling intrinsic2 directly with 'j' still puts the larger value, 9, in slot 1, even though call
// only takes the two-argument route when hastwoargs says so.
TEST(Intrinsics, TwoArgumentMaxAndMinGoThroughTheListForm) {
    Bench b(1);
    b.put(1, I(3));
    b.put(2, I(9));
    auto s = b.one();
    EXPECT_EQ(intrinsic2('j', s, 1, 2), typeint);
    EXPECT_EQ(b.single[0].intvalue, 9);
}

// One bad position among many fails the whole operation.
TEST(Operators, OneBadPositionFailsTheVector) {
    struct Case {
        char token;
        ValType type;
        bool unary;
    };
    // Unary cases get a bad real at slot 1, position 250: -1.0 for 'l' and 'n', and 3e9 for 'e',
    // which is out of int32 range. Binary cases get a zero divisor at slot 2, position 250, which
    // is index 500 + 250.
    const Case cases[] = {{'/', typeint, false}, {'/', typereal, false}, {'l', typereal, true},
                          {'n', typereal, true}, {'e', typereal, true},  {'g', typeint, false}};
    for (const auto& c : cases) {
        Bench b(500);
        b.put(1, c.type == typeint ? I(7) : R(7.0));
        b.put(2, c.type == typeint ? I(3) : R(3.0));
        auto v = b.many();
        if (c.unary)
            v.reals[250] = c.token == 'e' ? 3e9 : -1.0;
        else if (c.type == typeint)
            v.ints[500 + 250] = 0;
        else
            v.reals[500 + 250] = 0.0;
        // 'g' is a two-argument intrinsic, not an operator, so it is routed through intrinsic2.
        ValType type = c.unary          ? intrinsic1(c.token, v, 1)
                       : c.token == 'g' ? intrinsic2(c.token, v, 1, 2)
                                        : binaryop(c.token, v, 1, 2);
        EXPECT_EQ(type, typefail) << c.token;
    }
}

TEST(Intrinsics, NamesFindTheirTokens) {
    // Every listed name must map back to its own token, and the names must be in strictly
    // increasing order.
    for (int k = 0; k < intrinsiccount; ++k) {
        EXPECT_EQ(intrinsictoken(intrinsicnames[k]), intrinsictokens[static_cast<std::size_t>(k)])
            << intrinsicnames[k];
        if (k > 0) {
            EXPECT_LT(intrinsicnames[k - 1], intrinsicnames[k]);
        }
    }
    struct Case {
        const char* name;
        bool numeric;
        char token;
    };
    // A token of 0 means no match. The numeric flag changes the answer: "char" finds '"' without
    // it and nothing with it. Trailing blanks are accepted ("tanh  "), while case differences,
    // extra characters, prefixes and the empty name fail.
    const Case cases[] = {
        {"atan", false, 'u'}, {"atan2", false, 'v'}, {"log10", false, 'o'}, {"tanh  ", false, 'y'},
        {"char", false, '"'}, {"char", true, 0},     {"index", true, 0},    {"len", true, 0},
        {"ichar", true, 0},   {"nint", true, 'e'},   {"ABS", false, 0},     {"sinhx", false, 0},
        {"atan22", false, 0}, {"", false, 0},        {"a", false, 0},       {"zz", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(intrinsictoken(c.name, c.numeric), c.token) << c.name << " " << c.numeric;
}

TEST(Intrinsics, PowerRoutinesAgreeWithTheOperators) {
    struct Case {
        double x;
        std::int32_t n;
        double want;
    };
    // The expectations include an INT_MIN exponent giving 0.0 for base 2 and 0.0 to the power -1
    // giving infinity rather than a failure; EXPECT_EQ makes every comparison exact.
    const Case cases[] = {{2.0, 10, 1024.0},
                          {2.0, -1, 0.5},
                          {-3.0, 3, -27.0},
                          {0.5, 0, 1.0},
                          {2.0, INT_MIN, 0.0},
                          {4.0, -2, 0.0625},
                          {0.0, -1, std::numeric_limits<double>::infinity()}};
    for (const auto& c : cases) EXPECT_EQ(realipower(c.x, c.n), c.want) << c.x << " " << c.n;
}

}  // namespace
