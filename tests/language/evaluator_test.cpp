#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/execrecord.h"
#include "foundation/numtext.h"
#include "language/constants.h"
#include "language/evaluator.h"
#include "language/records.h"
#include "language/reset.h"
#include "language/varstore.h"

namespace {

using Cplx = std::complex<double>;

// An expected value; type 0 or negative stands for that failure value.
struct V {
    ValType type = typefail;
    std::int32_t i = 0;
    double r = 0.0;
    Cplx c{};
    std::string s;
};
V I(std::int32_t i) { return {typeint, i, 0.0, {}, ""}; }
V R(double r) { return {typereal, 0, r, {}, ""}; }
V C(double re, double im) { return {typecplx, 0, 0.0, {re, im}, ""}; }
V T(std::string s) { return {typetext, 0, 0.0, {}, std::move(s)}; }
V F(ValType at = typefail) { return {at, 0, 0.0, {}, ""}; }

struct Case {
    const char* expr;
    V want;
};

// Checks one evaluation against the expectation; reals must agree exactly. A failure delivers
// only its type.
::testing::AssertionResult evaluates(EvalContext& ev, const char* expr, const V& want,
                                     ValType request = 0) {
    const Value& v = evalexpr(ev, expr, request);
    if (v.type != want.type)
        return ::testing::AssertionFailure() << "type " << v.type << ", want " << want.type;
    bool ok = true;
    switch (v.type) {
        case typeint:
            ok = v.intvalue == want.i;
            break;
        case typereal:
            ok = v.realvalue == want.r;
            break;
        case typecplx:
            ok = v.cplxvalue == want.c;
            break;
        case typetext:
            ok = textof(v) == want.s && v.intvalue == static_cast<std::int32_t>(want.s.size());
            break;
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got i=" << v.intvalue << " r=" << v.realvalue
                                         << " c=" << v.cplxvalue << " s='" << textof(v) << "'";
}

class Evaluator : public ::testing::Test {
protected:
    std::unique_ptr<EvalContext> ev = std::make_unique<EvalContext>();
    ::testing::AssertionResult evaluates(const char* expr, const V& want, ValType request = 0) {
        return ::evaluates(*ev, expr, want, request);
    }

    void SetUp() override {
        resetlanguage();
        resetexecrecord();
    }

    // Appends a variable to the store as the variable commands leave it.
    static void define(const std::string& name, const std::string& value) {
        growvars(varrecord.count + 1, vargrowth);
        varrecord.names[static_cast<std::size_t>(varrecord.count)] = name;
        varrecord.values[static_cast<std::size_t>(varrecord.count)] = value;
        ++varrecord.count;
    }

    // Every case read from its text, then again from the reading kept for that text: at once,
    // and after the other cases.
    void check(std::initializer_list<Case> cases, ValType request = 0) {
        for (int pass = 1; pass <= 2; ++pass)
            for (const auto& c : cases)
                for (int again = 0; again < 2; ++again)
                    EXPECT_TRUE(evaluates(c.expr, c.want, request)) << c.expr << ", pass " << pass;
    }
};

TEST_F(Evaluator, NumbersEndWhereTheGrammarSays) {
    check({
        {"12", I(12)},
        {" 12", I(12)},
        {"12  ", I(12)},
        {"0000000000000000000000000042", I(42)},  // read whole, not cut after 20 digits
        {"1 + 0000000000000000000000000042", I(43)},
        {"2147483647", I(2147483647)},
        {"2147483648", F()},
        {"1 + 2147483648", F(-5)},
        {"1.5e3", R(1500.0)},
        {"15d2", R(1500.0)},
        {"15D-2", R(0.15)},
        {"2e+1", R(20.0)},
        {".5", R(0.5)},
        {"1.", R(1.0)},
        {"0.00000000000000000000000000000000000000000000000012345", R(1.2345e-49)},
        {"1.eq.1", I(1)},
        {"1.0.and.1", F()},  // a real is no logical operand
        {"0x10", F(-1)},     // letters do not end a number
        {"1 + inf", F(-5)},  // a name, and no built-in function
        {"nan", F(-1)},
        {"2(3)", F(-1)},
        {"1.0e", F(-1)},
        {"1 .EQ. 1", F(-3)},  // dot words are small letters only
    });
}

// The smallest integer has no positive counterpart: its text, a minus before 2147483648, reads
// as that integer wherever the minus negates the digits. 2147483648 alone stays too large.
TEST_F(Evaluator, TheSmallestIntegerReadsBack) {
    constexpr std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
    check({
        {"-2147483648", I(smallest)},
        {"-2147483648 + 1", I(smallest + 1)},
        {"(-2147483648)", I(smallest)},
        {"abs(-02147483648)", I(smallest)},
        {"1 .eq. -2147483648", I(0)},
        {"3-2147483648", I(3 + smallest)},
        {"-1--2147483648", I(2147483647)},
        {"1.5+-2147483648", R(1.5 - 2147483648.0)},
        {"2*-2147483648", I(0)},
        {"-2147483648/-2147483648", I(1)},
        {"2.0**-2147483648", R(0.0)},
        {"2147483648", F()},
        {"1 - 2147483648", F(-5)},
        {"-2147483649", F(-2)},
    });
}

// A real in the text fmtreal writes, substituted into an expression, is the number it shows:
// a three-digit exponent is not taken for an addition.
TEST_F(Evaluator, RealTextsReadBackInsideExpressions) {
    for (double value : {1e308, -1e-200, 1.7976931348623157e308, 4.9e-324, 2.5e-100, 1e100}) {
        for (int digits : {1, 6, 15}) {
            const std::string text = fmtreal(value, digits);
            double shown = 0.0;
            if (!parsereal(text, shown)) {  // only a value rounded beyond the largest double
                EXPECT_EQ(text, "2.E+308");
                continue;
            }
            EXPECT_TRUE(evaluates((text + "/10").c_str(), R(shown / 10))) << text;
            EXPECT_TRUE(evaluates(("2*" + text).c_str(), R(2 * shown))) << text;
        }
    }
}

TEST_F(Evaluator, OperatorCharactersCombineOnlyWhenAdjacent) {
    check({
        {"2--3", I(5)},       {"2++3", I(5)},   {"2+-3", I(-1)},     {"2-+3", I(-1)},
        {"2*+3", I(6)},       {"6/+3", I(2)},   {"6/-3", I(-2)},     {"2*-3", I(-6)},
        {"2**+3", I(8)},      {"2**-1", I(0)},  {"2.0**-1", R(0.5)}, {"'a'//'b'", T("ab")},
        {"2* -3", F()},       {"2 + -3", F()},  {"2+*3", F(-2)},     {"2*/3", F(-2)},
        {"2-/3", F(-2)},      {"2 +", F(-3)},   {"1+2*", F(-4)},     {"1 = 2", F(-3)},
        {"1 & 2", F(-3)},     {"1 | 2", F(-3)}, {"1 =< 2", F(-3)},   {"1 <", F(-3)},
        {"1 .xor. 1", F(-3)}, {"1 $ 2", F(-3)}, {"1 ~ 2", F(-3)},
    });
}

TEST_F(Evaluator, ComparisonAndLogicalSpellings) {
    check({
        {"1 < 2", I(1)},       {"1 .lt. 2", I(1)},       {"2 <= 2", I(1)},
        {"1 .le. 0", I(0)},    {"1 > 2", I(0)},          {"1 .gt. 0", I(1)},
        {"1 >= 2", I(0)},      {"3 .ge. 3", I(1)},       {"1 == 1", I(1)},
        {"1 .eq. 2", I(0)},    {"1 != 1", I(0)},         {"1 .ne. 2", I(1)},
        {"!0", I(1)},          {".not. 5", I(0)},        {"1 && 0", I(0)},
        {"1 .and. 7", I(1)},   {"0 || 0", I(0)},         {"0 .or. 3", I(1)},
        {"1 .eqv. 0", I(0)},   {"0 .neqv. 2", I(1)},     {".true.", I(1)},
        {".false.", I(0)},     {"'ab' == 'ab  '", I(1)}, {"'ab' < 'abc'", I(1)},
        {"'a' == 1", F()},     {"'b' > 'abc'", I(1)},    {"'ab' >= 'ab '", I(1)},
        {"'ab' <= 'a'", I(0)}, {"'ab' != 'ab'", I(0)},   {"('a' < 'b') + 1", I(2)},
    });
}

TEST_F(Evaluator, PrecedenceComesFromTheRulesAndTheMask) {
    define("x", "-3");
    check({
        {"-2**2", I(-4)},
        {"2**3**2", I(512)},
        {"2*3**2", I(18)},
        {"2+3*4", I(14)},
        {"2*3+4*5", I(26)},
        {"10-2-3", I(5)},
        {"100/10/5", I(2)},
        {"(2+3)*4", I(20)},
        {"(1+2)*(3+4)", I(21)},
        {"(2+3)*4**2", I(80)},
        {"-(1+2)*3", I(-9)},
        {"((1))", I(1)},
        {"x==-1+2", I(1)},  // compares with -(1+2)
        {"-1 .lt. 0", I(1)},
        {"1 .lt. -1", I(0)},
        {"1+2 .eq. 3", I(1)},
        {".not. 1 .eq. 2", I(1)},
        {"1 .eq. 1 .and. 2 .eq. 2", I(1)},
        {".true. .or. .false. .and. .false.", I(0)},
        {".false. .and. .true. .or. .true.", I(1)},
        {"'a'//'b' == 'ab'", I(1)},
        {"'a'//'b'//'c'", T("abc")},
        {"(1+2", F()},
        {"1+2)", F()},
        {"1 2", F()},
        {"2 (3)", F()},
        {"-'a'", F()},
        {"+'a'", T("a")},
    });
    define("x", "1");
    check({{"x==-1+2", I(0)}});
}

TEST_F(Evaluator, DeliveryFollowsTheRequestedType) {
    struct Request {
        const char* expr;
        ValType request;
        V want;
    };
    const Request requests[] = {
        {"2.5", typeint, F()},
        {"2", typereal, R(2.0)},
        {"2", typecplx, C(2.0, 0.0)},
        {"2", typetext, F()},
        {"2.5", typecplx, C(2.5, 0.0)},
        {"(1,2)", typereal, F()},
        {"(1,2)", -1, C(1.0, 2.0)},
        {"'a'", typeint, F()},
        {"'a'", 0, T("a")},
        {"'ab  '", typetext, T("ab  ")},  // a text keeps its length
        {"''", typetext, T("")},
        {"1", 5, F()},
        {"", 0, F()},
        {"    ", typeint, F()},
    };
    for (const auto& r : requests) EXPECT_TRUE(evaluates(r.expr, r.want, r.request)) << r.expr;
}

TEST_F(Evaluator, TypedFormsGiveAStatus) {
    int status = 7;
    EXPECT_EQ(evalint(*ev, "6*7", status), 42);
    EXPECT_EQ(status, 0);
    evalint(*ev, "2.0", status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(evalreal(*ev, "2", status), 2.0);
    EXPECT_EQ(status, 0);
    evalreal(*ev, "(1,2)", status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(evalcplx(*ev, "2", status), Cplx(2.0, 0.0));
    EXPECT_EQ(status, 0);
    evalcplx(*ev, "'a'", status);
    EXPECT_EQ(status, -1);
    std::string text = "old";
    evaltext(*ev, "'it''s'", text, status);
    EXPECT_EQ(text, "it's");
    EXPECT_EQ(status, 0);
    evaltext(*ev, "2", text, status);
    EXPECT_EQ(status, -1);
    evalint(*ev, "", status);
    EXPECT_EQ(status, -1);
}

TEST_F(Evaluator, QuotedTexts) {
    check({
        {"'ab''c'", T("ab'c")},
        {"''", T("")},
        {"''''", T("'")},
        {"'abc", F(-1)},
        {"1 + 'abc", F(-5)},
        {"'ab''", F(-1)},  // ends in a doubled quote: not closed
        {"'a' 'b'", F()},
    });
}

TEST_F(Evaluator, VariablesAreResolvedNewestFirst) {
    define("a", "1");
    define("b", "2.5");
    define("z", "(1,-2)");
    define("t", "'hi'");
    define("n", "NULL");
    define("w", "hello");
    define("sin", "5");
    define("a", "10");
    define("c", "'a'");
    check({
        {"a", I(10)},
        {"a*b", R(25.0)},
        {"z", C(1.0, -2.0)},
        {"t//'!'", T("hi!")},
        {"val('t')", T("'hi'")},             // the result goes into the slot of the constant 't'
        {"ichar(char(ichar(c)+1))", I(98)},  // and the text of char into the slot of c
        {"n", F(-1)},
        {"1 + w", F(-5)},
        {"sin", I(5)},           // a variable hides the intrinsic
        {"sin(1)", I(5)},        // and is a list of one element before "("
        {"A", F(-1)},            // names differ in case
        {"nosuch + 1", F(-10)},  // resolving fails at the last token
    });
}

// A text is read once, but its names are looked up at every evaluation: a variable that comes,
// changes its value or type, takes an intrinsic's or a built-in's name, is shadowed, renamed or
// goes is seen by the next evaluation of the same text.
TEST_F(Evaluator, NamesOfATextReadBeforeAreLookedUpAnew) {
    struct Step {
        void (*change)();
        const char* expr;
        V want;
    };
    const Step steps[] = {
        {[] {}, "x + sin(1.0)", F(-12)},
        {[] { define("x", "1"); }, "x + sin(1.0)", R(1.0 + std::sin(1.0))},
        {[] { varrecord.values[0] = "2.5"; }, "x + sin(1.0)", R(2.5 + std::sin(1.0))},
        {[] { define("sin", "7,8"); }, "x + sin(1.0)", F()},  // a list index must be an integer
        {[] {}, "x + sin(2)", R(10.5)},
        {[] { varrecord.names[1] = "cos"; }, "x + sin(1.0)", R(2.5 + std::sin(1.0))},
        {[] { define("x", "'t'"); }, "x + sin(1.0)", F()},  // the newer x is a text
        {[] { --varrecord.count; }, "x + sin(1.0)", R(2.5 + std::sin(1.0))},
        {[] { define("irank", "5"); }, "irank + 1", I(6)},
        {[] { --varrecord.count; }, "irank + 1", I(1)},  // the built-in function again
        {[] { varrecord.names[0] = "y"; }, "x + sin(1.0)", F(-12)},
        {[] { varrecord.count = 0; }, "y", F(-1)},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_TRUE(evaluates(step.expr, step.want)) << step.expr;
    }
}

// More texts than the kept readings have room for: each is still evaluated by its own reading.
TEST_F(Evaluator, ManyTextsKeepTheirOwnReadings) {
    define("k", "3");
    for (int pass = 1; pass <= 2; ++pass)
        for (int n = 1; n <= 2000; ++n) {
            const std::string expr = "k*" + std::to_string(n) + " - 1";
            ASSERT_TRUE(evaluates(expr.c_str(), I(3 * n - 1))) << expr << ", pass " << pass;
        }
}

// An expression that fails while it is read has already written the texts of its constants into
// the slots; a later reading that finds its text or its variable's text still in a slot must not
// take the failed one's. Every way out of an evaluation: failing tokens, operands or reduction.
TEST_F(Evaluator, AFailedExpressionLeavesNoTextBehind) {
    struct Step {
        const char* expr;
        V want;
    };
    struct StaleCase {
        const char* what;
        std::vector<std::pair<const char*, const char*>> vars;
        std::vector<Step> steps;
    };
    const StaleCase cases[] = {
        {"a text constant",
         {},
         {{"'abc'", T("abc")}, {"'abc'", T("abc")}, {"'zzz' ?", F(-7)}, {"'abc'", T("abc")}}},
        {"a text variable",
         {{"v", "'abc'"}},
         {{"v", T("abc")}, {"v", T("abc")}, {"'zzz' ?", F(-7)}, {"v", T("abc")}}},
        {"the second of two constants",
         {},
         {{"'ab' // 'cd'", T("abcd")},
          {"'ab' // 'cd'", T("abcd")},
          {"'xy' // 'zw' +", F(-14)},
          {"'ab' // 'cd'", T("abcd")}}},
        {"a comparison of a variable with a constant",
         {{"s", "'yes'"}},
         {{"s == 'yes'", I(1)}, {"s == 'yes'", I(1)}, {"'no!' ?", F(-7)}, {"s == 'yes'", I(1)}}},
        {"operands that fail",
         {},
         {{"'abc'", T("abc")},
          {"'abc'", T("abc")},
          {"'zzz' // nosuch", F(-10)},
          {"'abc'", T("abc")}}},
        {"a reduction that fails",
         {{"v", "'abc'"}},
         {{"v", T("abc")}, {"'zzz' 'y'", F()}, {"'zzz' 'y'", F()}, {"v", T("abc")}}},
    };
    for (const auto& c : cases) {
        resetlanguage();
        ev = std::make_unique<EvalContext>();
        for (const auto& [name, value] : c.vars) define(name, value);
        for (const auto& step : c.steps)
            EXPECT_TRUE(evaluates(step.expr, step.want)) << c.what << ": " << step.expr;
    }
}

// A name is cut to 32 characters when it is stored, so a longer reference finds the variable,
// through the evaluator and through the built-ins that look names up.
TEST_F(Evaluator, LongNamesAreCutLikeStoredOnes) {
    const std::string stored(32, 'v');
    define(stored, "7");
    const std::string sum = stored + "tail + 1";
    const std::string exists = "exist('" + stored + "tail')";
    EXPECT_TRUE(evaluates(sum.c_str(), I(8)));
    EXPECT_TRUE(evaluates(exists.c_str(), I(1)));
}

TEST_F(Evaluator, ListElementsAndSubstrings) {
    define("x", "1, 2.5, 'a,b', .true.");
    define("e", "1,,3");
    define("h", "'hello'");
    define("q", "'it''s'");
    define("i", "2");
    check({
        {"x(1)", I(1)},        {"x(2)", R(2.5)},
        {"x(3)", T("a,b")},    {"x(4)", I(1)},
        {"x(i)", R(2.5)},      {"x(1+1)*2", R(5.0)},
        {"x(5)", F()},         {"x(0)", F()},
        {"x(1.0)", F()},       {"e(2)", F()},
        {"e(3)", I(3)},        {"h(2:3)", T("el")},
        {"h(:2)", T("he")},    {"h(4:)", T("lo")},
        {"h(4:9)", T("lo")},   {"h(3:2)", T("")},
        {"h(6:8)", T("")},     {"h(2:1000000)", T("ello")},
        {"h(0:2)", F()},  // a lower bound below 1 fails
        {"h(-5:)", F()},       {"h(1.0:2)", F()},
        {"'hello'(2:3)", F()},  // a constant is already unquoted
        {"q(3:4)", T("'s")},   {"h(2:3)//h(1:1)", T("elh")},
        {"x(2:3)", F()},  // not a quoted text
    });
}

TEST_F(Evaluator, ComplexConstantsAndCalls) {
    check({
        {"(1,2)", C(1.0, 2.0)},
        {"(1.5,-2.5)", C(1.5, -2.5)},
        {"-(1,2)", C(-1.0, -2.0)},
        {"(1,2.0)", F()},
        {"('a','b')", F()},
        {"cmplx(1,2)", C(1.0, 2.0)},
        {"sin((0.0,1.0))", C(0.0, 1.1752011936438014)},
        {"sin(0.0)", R(0.0)},
        {"sin(0)", F()},
        {"sin", F()},
        {"sin(1.0,2.0)", F()},
        {"mod(7,2)", I(1)},
        {"mod(5)", I(5)},
        {"max(3)", I(3)},
        {"max(3,7,5)", I(7)},
        {"min(4,2,3,1)", I(1)},
        {"max(1,2.0)", F()},
        {"max(1.5,2.5)*2", R(5.0)},
        {"max(1, 2+max(3,4))", I(6)},
        {"max(1,2,3+max(4,5))", I(8)},
        {"if(1,2,3.0)", I(2)},
        {"if(0,2,3.0)", R(3.0)},
        {"if(1,'ab  ','c')", T("ab  ")},
        {"if(1.0,2,3)", F()},
        {"index('abcabc','c')", I(3)},
        {"len('')", I(0)},
        {"ichar('A')", I(65)},
        {"char(321)", T("A")},
        {"abs(-3)", I(3)},
        {"nofunction(1)", F()},
        {"nofunction", F(-1)},
        {"RAND", F(-1)},
    });
}

TEST_F(Evaluator, LimitsOfOneExpression) {
    auto sum = [](int terms, const std::string& term) {
        std::string e = term;
        for (int k = 1; k < terms; ++k) e.append(1, '+').append(term);
        return e;
    };
    EXPECT_TRUE(evaluates(sum(26, "1").c_str(), I(26)));
    EXPECT_TRUE(evaluates(sum(27, "1").c_str(), F(-53)));  // the 27th operand
    EXPECT_TRUE(evaluates(sum(20, "irank").c_str(), I(0)));
    EXPECT_TRUE(evaluates(sum(21, "irank").c_str(), F(-121)));  // the 21st built-in name
    std::string args19 = "max(1", args20 = "max(1";
    for (int k = 2; k <= 19; ++k) args19.append(1, ',').append(std::to_string(k));
    for (int k = 2; k <= 20; ++k) args20.append(1, ',').append(std::to_string(k % 10));
    EXPECT_TRUE(evaluates((args19 + ")").c_str(), I(19)));
    EXPECT_TRUE(evaluates((args20 + ")").c_str(), F()));  // 20 arguments
    std::string deep = std::string(499, '(') + "1" + std::string(499, ')');
    EXPECT_TRUE(evaluates(deep.c_str(), I(1)));
    deep = std::string(500, '(') + "1" + std::string(500, ')');
    EXPECT_TRUE(evaluates(deep.c_str(), F(-1001)));  // the 1001st token
}

// A built-in function without arguments is called while the operands are resolved, before any
// call with arguments: the bare rand draws from the fresh generator, rand(7) restarts it.
TEST_F(Evaluator, BareBuiltinsAreDrawnBeforeCalls) {
    EXPECT_TRUE(evaluates("rand(7) - rand", R(0.45206038594592596 - 0.6554164005380956)));
    EXPECT_TRUE(evaluates("rand", R(0.8885130134687313)));
}

}  // namespace
