/*
 * Checks the vector evaluator, which evaluates one expression text at every row of a set of typed
 * column arrays. Its results are compared with the scalar evaluator run row by row on interpreter
 * variables holding the same values. Columns builds six columns stored one after another at a
 * leading dimension ld. Results fills its arrays with a mark, so a test can tell whether a failing
 * call wrote anything. Later tests cover requested result types, name binding, list selection,
 * built-ins without arguments, splitting into blocks of vecblock rows, and wrappers that evaluate
 * long lists or map arrays in place, whole or through a mask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "language/evaluator.h"
#include "language/plotrecords.h"
#include "language/records.h"
#include "language/reset.h"
#include "language/varstore.h"
#include "language/vector.h"

namespace {

using Cplx = std::complex<double>;

// Vector variables of every type over ld rows: i, j integers (j never 0), x any real, y a
// positive real, z, w complex (w never 0).
struct Columns {
    // The number of rows, and also the stride between columns: column k of any type starts at
    // index k*ld.
    int ld;
    std::vector<std::string> names{"i", "j", "x", "y", "z", "w"};
    std::vector<ValType> types{typeint, typeint, typereal, typereal, typecplx, typecplx};
    // Each type's array is sized for all six columns, but only the slots of that type's columns
    // are filled.
    std::vector<std::int32_t> ints;
    std::vector<double> reals;
    std::vector<Cplx> cplx;

    Columns(int rows, unsigned seed) : ld(rows), ints(6 * ld), reals(6 * ld), cplx(6 * ld) {
        std::mt19937 gen(seed);
        std::uniform_int_distribution<int> small(-9, 9), digit(1, 9);
        std::uniform_real_distribution<double> real(-3.0, 3.0), positive(0.1, 3.0);
        for (int r = 0; r < ld; ++r) {
            int0(r) = small(gen);
            // digit is 1 to 9 and is negated on odd rows, so j is never 0 and takes both signs.
            int1(r) = digit(gen) * (r % 2 ? -1 : 1);
            real2(r) = real(gen);
            // y lies in 0.1 to 3, so its log and square root are defined at every row.
            real3(r) = positive(gen);
            cplx4(r) = {real(gen), real(gen)};
            // A positive real part keeps w away from 0, so z/w and log(w) are defined.
            cplx5(r) = {positive(gen), real(gen)};
        }
    }
    std::int32_t& int0(int r) { return ints[static_cast<std::size_t>(r)]; }
    std::int32_t& int1(int r) { return ints[static_cast<std::size_t>(ld + r)]; }
    double& real2(int r) { return reals[static_cast<std::size_t>(2 * ld + r)]; }
    double& real3(int r) { return reals[static_cast<std::size_t>(3 * ld + r)]; }
    Cplx& cplx4(int r) { return cplx[static_cast<std::size_t>(4 * ld + r)]; }
    Cplx& cplx5(int r) { return cplx[static_cast<std::size_t>(5 * ld + r)]; }

    VecVars vars() const { return {names, types, ints, reals, cplx, ld}; }
};

// Result arrays of every type, filled with a mark that no evaluation gives.
struct Results {
    std::vector<std::int32_t> ints;
    std::vector<double> reals;
    std::vector<Cplx> cplx;
    // -777 fills every slot; untouched checks that no slot lost it.
    explicit Results(int n) : ints(n, -777), reals(n, -777.0), cplx(n, Cplx(-777.0, -777.0)) {}
    VecResults view() { return {ints, reals, cplx}; }
    bool untouched() const {
        return std::all_of(ints.begin(), ints.end(), [](auto v) { return v == -777; }) &&
               std::all_of(reals.begin(), reals.end(), [](auto v) { return v == -777.0; }) &&
               std::all_of(cplx.begin(), cplx.end(),
                           [](auto v) { return v == Cplx(-777.0, -777.0); });
    }
};

std::string realtext(double v) {
    char buf[40];
    // Seventeen significant digits make the text read back to the same double, so the scalar
    // evaluator sees the column's exact value.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string cplxtext(Cplx z) {
    std::string text(1, '(');
    // The complex value is written as a parenthesized pair of reals, the constant form the
    // evaluator reads.
    text.append(realtext(z.real())).append(1, ',').append(realtext(z.imag())).append(1, ')');
    return text;
}

class Vector : public ::testing::Test {
protected:
    std::unique_ptr<EvalContext> ev = std::make_unique<EvalContext>();
    void SetUp() override {
        resetlanguage();
        resetplotrecords();
    }

    static void define(const std::string& name, const std::string& value) {
        // The store grows before the slot at index count is written, and the count is raised last.
        growvars(varrecord.count + 1, vargrowth);
        varrecord.names[static_cast<std::size_t>(varrecord.count)] = name;
        varrecord.values[static_cast<std::size_t>(varrecord.count)] = value;
        ++varrecord.count;
    }

    // Interpreter variables i, j, x, y, z, w holding row r of the columns.
    static void definerow(Columns& c, int r) {
        // The store is reset for every row, so only this row's variables exist; c serves the list
        // expression c(...).
        resetlanguage();
        define("c", "1, 2, 3");
        define("i", std::to_string(c.int0(r)));
        define("j", std::to_string(c.int1(r)));
        define("x", realtext(c.real2(r)));
        define("y", realtext(c.real3(r)));
        define("z", cplxtext(c.cplx4(r)));
        define("w", cplxtext(c.cplx5(r)));
    }
};

// Two NaNs count as equal here, since == never holds for NaN.
bool samereal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Every operator and numeric intrinsic, with operand types mixed as the rules allow.
const char* const agreeing[] = {
    "i+j",
    "i-j",
    "i*j",
    "i/j",
    "i**2",
    "j**i",
    "2**j",
    "x+y",
    "x-i",
    "x*y",
    "x/y",
    "x**2",
    "y**x",
    "y**0.5",
    "x**i",
    "z+w",
    "z*w",
    "z/w",
    "z**2",
    "z**i",
    "z**w",
    "z+x",
    "z*i",
    "-x",
    "-i",
    "-z",
    "2*-x",
    "x*-y",
    "x/-y",
    "y**-i",
    "-x**2",
    "2.0**3**j",
    "(x+y)*(x-y)",
    "i<j",
    "i==j",
    "x<=y",
    "x>i",
    "z==w",
    "z!=z",
    "i<j .and. x>0.0",
    ".not. i<j",
    "i<0 .or. x<0.0",
    "i>0 .eqv. x>0.0",
    "i>0 .neqv. x>0.0",
    "!(i<j) && x>y || y>1.5",
    "x==-1+y",
    "abs(i)",
    "abs(x)",
    "abs(z)",
    "acos(x/3.0)",
    "asin(x/3.0)",
    "atan(x)",
    "atan2(x,y)",
    "aint(x)",
    "anint(x)",
    "aimag(z)",
    "conjg(z)",
    "cos(x)",
    "cos(z)",
    "cosh(x)",
    "dim(i,j)",
    "dim(x,y)",
    "exp(x)",
    "exp(z)",
    "int(x)",
    "int(z)",
    "log(y)",
    "log(w)",
    "log10(y)",
    "max(x,y,x*y)",
    "min(i,j,3)",
    "max(i)",
    "mod(i,j)",
    "mod(x,y)",
    "nint(x)",
    "real(i)",
    "real(z)",
    "sign(i,j)",
    "sign(x,y)",
    "sin(x)",
    "sin(z)",
    "sinh(x)",
    "sqrt(y)",
    "sqrt(z)",
    "tan(x)",
    "tanh(x)",
    "cmplx(x,y)",
    "cmplx(i,j)",
    "(x,y)",
    "(i,j)*z",
    "sin(x)*exp(-y/10)+y**2",
    "if(i>0, x, y)",
    "rand(j)",
    "xframe(x)",
    "c(abs(i)/4+1)*x",
    ".true. .and. i>0",
    "1",
    "2.5",
};

TEST_F(Vector, AgreesWithTheScalarEvaluatorAtEveryPosition) {
    constexpr int n = 23;
    for (unsigned seed : {1u, 2u, 3u}) {
        Columns cols(n, seed);
        for (const char* expr : agreeing) {
            resetlanguage();
            define("c", "1, 2, 3");
            Results vec(n);
            // The 0 after the results lets the expression choose its own type, and the last 0 is
            // the first row taken.
            auto type = evalvec(*ev, expr, cols.vars(), n, vec.view(), 0, 0);
            // A failure shows up as a type outside the numeric range, and the test stops there.
            ASSERT_TRUE(type >= typeint && type <= typecplx) << expr << " type " << type;
            for (int r = 0; r < n; ++r) {
                definerow(cols, r);
                // The scalar evaluator runs on the variables of row r just defined.
                const Value& scalar = evalexpr(*ev, expr, 0);
                // Each row's scalar result must have the type the vector call chose for the whole
                // block.
                ASSERT_EQ(scalar.type, type) << expr << " at " << r;
                const std::int32_t i = scalar.intvalue;
                const double x = scalar.realvalue;
                const Cplx z = scalar.cplxvalue;
                auto k = static_cast<std::size_t>(r);
                if (type == typeint) {
                    EXPECT_EQ(vec.ints[k], i) << expr << " at " << r;
                } else if (type == typereal) {
                    EXPECT_TRUE(samereal(vec.reals[k], x)) << expr << " at " << r;
                } else {
                    EXPECT_TRUE(samereal(vec.cplx[k].real(), z.real()) &&
                                samereal(vec.cplx[k].imag(), z.imag()))
                        << expr << " at " << r;
                }
            }
        }
    }
}

TEST_F(Vector, FailuresWriteNothing) {
    Columns cols(500, 4);
    // A single bad row is enough: sqrt(y), log(y) and 1/i each fail there, and the whole call must
    // write no row.
    cols.real3(321) = -1.0;  // y negative at one position
    cols.int0(17) = 0;       // i zero at one position
    define("t", "'text'");
    define("n", "NULL");
    define("c", "1, 2.5, 3");
    struct Failure {
        const char* expr;
        // want is the requested type, and type is the expected result. Some failures are expected
        // to return their own negative codes rather than typefail.
        ValType want;
        ValType type;
    };
    const Failure failures[] = {
        {"sqrt(y)", 0, typefail},
        {"log(y)", 0, typefail},
        {"1/i", 0, typefail},
        {"'a'", 0, -1},
        {"x + 'a'", 0, -5},
        {"x(1)", 0, typefail},  // a vector variable is no list
        {"x:1", 0, typefail},
        {"(x)(2:3)", 0, typefail},
        {"t", 0, -1},
        {"1 + n", 0, -5},
        {"x//y", 0, typefail},
        {"x", typeint, typefail},
        {"z", typereal, typefail},
        {"x", 4, typefail},
        {"", 0, typefail},
        {"char(i)", 0, typefail},  // no intrinsic here, and no built-in function
        {"ichar(i)", 0, typefail},
        {"len(x)", 0, typefail},
        {"index(x,y)", 0, typefail},
        {"c(i)", 0, typefail},
        {"if(i>0, 1, 2.0)", 0, typefail},  // the result type changes between positions
        {"nosuch(x)", 0, typefail},
        {"2 +", 0, -3},
    };
    for (const auto& f : failures) {
        Results r(500);
        EXPECT_EQ(evalvec(*ev, f.expr, cols.vars(), 500, r.view(), f.want, 0), f.type) << f.expr;
        // No result slot may change, including rows before the failing one.
        EXPECT_TRUE(r.untouched()) << f.expr;
    }
    // A row count of 0, a negative count and one beyond the 500 rows all fail for evalvec.
    for (int n : {0, -1, 501}) {
        Results r(600);
        EXPECT_EQ(evalvec(*ev, "x", cols.vars(), n, r.view(), 0, 0), typefail) << n;
        EXPECT_TRUE(r.untouched());
    }
    Results shortresults(499);
    // Results shorter than the row count fail before anything is written.
    EXPECT_EQ(evalvec(*ev, "x", cols.vars(), 500, shortresults.view(), 0, 0), typefail);
    // Starting at row 500 of columns with 500 rows reaches past their end.
    EXPECT_EQ(evalvec(*ev, "x", cols.vars(), 1, shortresults.view(), 0, 500), typefail);  // past ld
}

TEST_F(Vector, TypesAndRequests) {
    Columns cols(4, 5);
    cols.int0(0) = -7;
    cols.int0(1) = 7;
    cols.int0(2) = 3;
    cols.int0(3) = 0;
    Results r(4);
    EXPECT_EQ(evalvec(*ev, "i/2", cols.vars(), 4, r.view(), 0, 0), typeint);
    // Integer division truncates toward zero: -7/2 gives -3.
    EXPECT_EQ(r.ints, (std::vector<std::int32_t>{-3, 3, 1, 0}));
    EXPECT_EQ(evalvec(*ev, "i/2", cols.vars(), 4, r.view(), typereal, 0), typereal);
    // Requesting a real converts the integer quotient, so -7/2 gives -3.0, not -3.5.
    EXPECT_EQ(r.reals, (std::vector<double>{-3.0, 3.0, 1.0, 0.0}));
    EXPECT_EQ(evalvec(*ev, "i", cols.vars(), 4, r.view(), typecplx, 0), typecplx);
    EXPECT_EQ(r.cplx[1], Cplx(7.0, 0.0));
    EXPECT_EQ(evalvec(*ev, "x", cols.vars(), 4, r.view(), -1, 0), typereal);
    // max of a single argument returns that argument.
    EXPECT_EQ(evalvec(*ev, "max(x)", cols.vars(), 4, r.view(), 0, 0), typereal);
    EXPECT_EQ(r.reals[2], cols.real2(2));

    cols.cplx4(2) = {0.0, 1.0};
    EXPECT_EQ(evalvec(*ev, "sin(z)", cols.vars(), 4, r.view(), 0, 0), typecplx);
    // sin of the imaginary unit is i*sinh(1), with a real part of exactly 0.
    EXPECT_EQ(r.cplx[2], Cplx(0.0, std::sinh(1.0)));
}

TEST_F(Vector, NamesBindVectorVariablesFirst) {
    define("x", "1000");
    define("k", "2");
    // Trailing blanks in a name are ignored, and of two equal names the last binds.
    std::vector<std::string> names{"x  ", "sin", "x"};  // the last of equal names counts
    std::vector<ValType> types{typereal, typeint, typereal};
    std::vector<double> reals{1.0, 2.0, 0.0, 0.0, 5.0, 6.0};
    std::vector<std::int32_t> ints{0, 0, 3, 4, 0, 0};
    VecVars vars{names, types, ints, reals, {}, 2};
    Results r(2);
    // x binds column 2 and sin binds column 1, an integer column; the interpreter's x is hidden,
    // while k comes from the store. Row 0: 5*2+3 gives 13; row 1: 6*2+4 gives 16.
    EXPECT_EQ(evalvec(*ev, "x*k+sin", vars, 2, r.view(), 0, 0), typereal);
    EXPECT_EQ(r.reals, (std::vector<double>{13.0, 16.0}));

    types[2] = typetext;  // no vector variable holds texts
    // A text type on a column fails with the same code as a text operand.
    EXPECT_EQ(evalvec(*ev, "1 + x", vars, 2, r.view(), 0, 0), -5);
    types[2] = typecplx;  // and its array must hold the rows
    // A complex column whose complex array is empty fails.
    EXPECT_EQ(evalvec(*ev, "x", vars, 2, r.view(), 0, 0), typefail);
}

// A text is read once, but every call binds its names to that call's vector variables: a name
// that is a column in one call and none in the next is a variable or a built-in function there.
TEST_F(Vector, EveryCallBindsItsOwnColumns) {
    constexpr int rows = 2;
    const std::vector<double> table{1.0, 2.0, 10.0, 20.0, 100.0, 200.0};
    std::vector<std::string> three, two;
    // The first call names the columns x, y1 and y2; the second names only x and y1.
    listcolumnnames(3, three);
    listcolumnnames(2, two);
    const std::vector<ValType> types(3, typereal);
    const VecVars withy2{three, types, {}, table, {}, rows},
        withouty2{two, types, {}, table, {}, rows};
    std::vector<double> out(rows);
    struct Call {
        const VecVars* vars;
        void (*change)();
        int status;
        std::vector<double> want;
    };
    // Worked through x + 2*y2 over the table. With the y2 column, 1+2*100 gives 201. With y2
    // stored as 5, 1+10 gives 11. After its text becomes 2.5, 1+5 gives 6. Once the store is
    // emptied, y2 is unknown again.
    const Call calls[] = {
        {&withy2, [] {}, 0, {201.0, 402.0}},
        {&withouty2, [] {}, -1, {}},  // y2 is an unknown built-in function
        {&withouty2, [] { define("y2", "5"); }, 0, {11.0, 12.0}},
        {&withy2, [] {}, 0, {201.0, 402.0}},  // the column hides the variable
        {&withouty2, [] { varrecord.values[0] = "2.5"; }, 0, {6.0, 7.0}},
        {&withouty2, [] { varrecord.count = 0; }, -1, {}},
    };
    for (const auto& c : calls) {
        c.change();
        std::fill(out.begin(), out.end(), -1.0);
        // listeval returns 0 on success and -1 on failure; only successes are compared.
        ASSERT_EQ(listeval(*ev, "x + 2*y2", *c.vars, rows, out), c.status);
        if (c.status == 0) {
            EXPECT_EQ(out, c.want);
        }
    }
}

TEST_F(Vector, ListSelectionByAVectorIndex) {
    std::vector<std::string> names{"k"};
    std::vector<ValType> types{typeint};
    auto select = [&](const char* expr, std::vector<std::int32_t> k, ValType want_type,
                      std::vector<double> want = {}) {
        Results r(static_cast<int>(k.size()));
        VecVars vars{names, types, k, {}, {}, static_cast<int>(k.size())};
        // Real results are requested, so an integer element or a logical one comes back converted.
        auto type = evalvec(*ev, expr, vars, static_cast<int>(k.size()), r.view(), typereal, 0);
        EXPECT_EQ(type, want_type) << expr;
        if (type == typereal) {
            EXPECT_EQ(r.reals, want) << expr;
        }
    };
    define("c", "1, 2.5, 3");
    define("d", "7, 'a,b', 9");
    define("e", "1,   .true.");
    select("c(k)", {1, 3, 1}, typereal, {1.0, 3.0, 1.0});
    select("c(k)*2", {2, 2}, typereal, {5.0, 5.0});
    // Elements of different types across rows fail: element 1 is an integer, element 2 a real.
    select("c(k)", {1, 2}, typefail);  // an integer, then a real
    // An index past the list's three elements fails, and so does an index of 0.
    select("c(k)", {4}, typefail);
    select("c(k)", {0}, typefail);
    select("d(k)", {1, 3}, typereal, {7.0, 9.0});  // the quoted comma does not separate
    select("d(k)", {2}, typefail);                 // a text
    // Element 2 of e is .true., which the real request turns into 1.0.
    select("e(k)", {2}, typereal, {1.0});
    select("c(2)", {1, 1}, typereal, {2.5, 2.5});
    // A real index fails, while the constant index 2 above selects the same element for every row.
    select("c(1.0)", {1}, typefail);
}

// rand without arguments is drawn once per call: one factor for the whole block.
TEST_F(Vector, BuiltinsWithoutArgumentsHoldForOneCall) {
    Columns cols(1000, 6);
    Results r(1000);
    auto vars = cols.vars();
    ASSERT_EQ(evalvec(*ev, "x*rand", vars, 500, r.view(), 0, 0), typereal);
    // The second call writes rows 500 on, so each half gets the factor its own call drew.
    ASSERT_EQ(evalvec(*ev, "x*rand", vars, 500, r.view(), 0, 500), typereal);
    // Dividing a result by its x recovers that row's factor.
    double first = r.reals[0] / cols.real2(0), second = r.reals[500] / cols.real2(500);
    EXPECT_NE(first, second);
    for (int k = 0; k < 1000; ++k)
        EXPECT_NEAR(r.reals[static_cast<std::size_t>(k)] / cols.real2(k), k < 500 ? first : second,
                    1e-12);

    fitrecord.npar = 2;
    fitrecord.par = {1.5, -2.0};
    fitrecord.err = {0.1, 0.2};
    // fitpar(1) reads the first entry of fitrecord.par, here 1.5.
    ASSERT_EQ(evalvec(*ev, "fitpar(1)*x", vars, 3, r.view(), 0, 0), typereal);
    EXPECT_EQ(r.reals[2], 1.5 * cols.real2(2));
    // Row 1's j is negative, so at least one index lies outside 1..npar and the call fails.
    EXPECT_EQ(evalvec(*ev, "fitpar(j)", vars, 3, r.view(), 0, 0), typefail);  // j out of 1..2
}

// Rows in blocks of 500, each block a call of its own: the factor of x*rand changes at every
// block boundary and only there.
TEST_F(Vector, BlocksCoverEveryRow) {
    // The row counts sit around multiples of vecblock, so the last block may be partial.
    for (int n : {1, 500, 501, 1001, 1234}) {
        Columns cols(n, 7);
        std::vector<double> out(static_cast<std::size_t>(n), -1.0);
        ASSERT_EQ(listeval(*ev, "x*rand", cols.vars(), n, out), 0) << n;
        std::set<double> factors;
        double factor = 0.0;
        for (int k = 0; k < n; ++k) {
            double f = out[static_cast<std::size_t>(k)] / cols.real2(k);
            // A new factor is taken at each block's first row, and the rows after it must match
            // it.
            if (k % vecblock == 0) factors.insert(factor = f);
            EXPECT_NEAR(f, factor, 1e-12) << n << " row " << k;
        }
        // The count of distinct factors is the count of blocks rounded up: 1001 rows in blocks of
        // 500 give 3.
        EXPECT_EQ(factors.size(), static_cast<std::size_t>((n + vecblock - 1) / vecblock));

        std::vector<std::int32_t> twice(static_cast<std::size_t>(n), -1);
        // evalvecint goes through the same blocks and must write every row.
        ASSERT_EQ(evalvecint(*ev, "i*2", cols.vars(), n, twice), 0);
        for (int k = 0; k < n; ++k) EXPECT_EQ(twice[static_cast<std::size_t>(k)], 2 * cols.int0(k));
    }
}

TEST_F(Vector, ListEvaluation) {
    Columns cols(1234, 8);
    std::vector<double> out(1234, -1.0);
    EXPECT_EQ(listeval(*ev, "1", cols.vars(), 600, out), 0);  // integers arrive as reals
    // The integer constant arrives as reals in the first 600 rows, and row 600 stays -1.
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 600, [](double v) { return v == 1.0; }));
    EXPECT_EQ(out[600], -1.0);

    std::fill(out.begin(), out.end(), -1.0);
    // Complex results cannot be delivered as a real list, so the call fails.
    EXPECT_EQ(listeval(*ev, "z", cols.vars(), 1234, out), -1);  // complex values
    // A negative x in the first block fails the call before any row is written.
    EXPECT_EQ(listeval(*ev, "sqrt(x)", cols.vars(), 1234, out), -1);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return v == -1.0; }));

    // A failure in the second block keeps the first block's rows.
    for (int k = 0; k < 1234; ++k) cols.real2(k) = 1.0 + k;
    // Row 700 lies in the second block (rows 500 to 999), so the first block's square roots stay
    // written. The second and third blocks stay -1.
    cols.real2(700) = -1.0;
    EXPECT_EQ(listeval(*ev, "sqrt(x)", cols.vars(), 1234, out), -1);
    EXPECT_EQ(out[499], std::sqrt(500.0));
    EXPECT_EQ(out[500], -1.0);
    EXPECT_EQ(out[1233], -1.0);
    // Zero rows succeed without writing anything.
    EXPECT_EQ(listeval(*ev, "x", cols.vars(), 0, out), 0);
}

TEST_F(Vector, ListColumnNamesStayApart) {
    std::vector<std::string> names;
    listcolumnnames(501, names);
    ASSERT_EQ(names.size(), 501u);
    EXPECT_EQ(names[0], "x");
    EXPECT_EQ(names[1], "y1");
    EXPECT_EQ(names[100], "y100");
    EXPECT_EQ(names[500], "y500");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 501u);

    constexpr int rows = 2;
    std::vector<ValType> types(names.size(), typereal);
    std::vector<double> table(names.size() * rows);
    // Every row of column c holds c. Because column 100 is named y100, the expression below gives
    // 100 - 10 + 499.
    for (std::size_t k = 0; k < table.size(); ++k) table[k] = static_cast<double>(k / rows);
    VecVars vars{names, types, {}, table, {}, rows};
    std::vector<double> out(rows);
    ASSERT_EQ(listeval(*ev, "y100 - y10 + y499", vars, rows, out), 0);
    EXPECT_EQ(out[0], 100.0 - 10.0 + 499.0);
}

TEST_F(Vector, WrappersDeliverTheirTypes) {
    Columns cols(1200, 9);
    auto vars = cols.vars();
    std::vector<std::int32_t> ints(1200, -5);
    // Real results are not turned into integers; the call fails with every entry still -5.
    EXPECT_EQ(evalvecint(*ev, "x", vars, 1200, ints), -1);  // reals are no integers
    EXPECT_TRUE(std::all_of(ints.begin(), ints.end(), [](auto v) { return v == -5; }));
    EXPECT_EQ(evalvecint(*ev, "x", vars, 0, ints), 0);

    std::vector<Cplx> cplx(1200);
    // Integers are delivered as complex values with an imaginary part of 0.
    EXPECT_EQ(evalveccplx(*ev, "i", vars, 1200, cplx), 0);
    EXPECT_EQ(cplx[1100], Cplx(cols.int0(1100), 0.0));

    Results r(1200);
    EXPECT_EQ(evalvecany(*ev, "x", vars, 1200, r.view(), 0), typereal);
    EXPECT_EQ(r.reals[1199], cols.real2(1199));
    Results none(1200);
    // Requesting integers from a real expression fails and writes nothing.
    EXPECT_EQ(evalvecany(*ev, "x", vars, 1200, none.view(), typeint), typefail);
    EXPECT_TRUE(none.untouched());
    // With no rows, the requested type comes back as the result.
    EXPECT_EQ(evalvecany(*ev, "x", vars, 0, none.view(), 3), 3);
}

TEST_F(Vector, MappingInPlace) {
    std::vector<double> v(1100);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<double>(k);
    // v is bound to the array itself, and the 1100 entries span more than one block; 2*1099 gives
    // 2198.
    EXPECT_EQ(mapvecreal(*ev, "2*v", "v", v), 0);
    EXPECT_EQ(v[1099], 2198.0);
    // A constant expression writes the same value into every entry.
    EXPECT_EQ(mapvecreal(*ev, "1", "v", v), 0);
    EXPECT_EQ(v[7], 1.0);

    std::vector<std::int32_t> i{1, 2, 3};
    // v/0 fails, and the array keeps its old entries.
    EXPECT_EQ(mapvecint(*ev, "v/0", "v", i), -1);
    EXPECT_EQ(i, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(mapvecint(*ev, "v*v", "v", i), 0);
    EXPECT_EQ(i, (std::vector<std::int32_t>{1, 4, 9}));
    std::vector<std::int32_t> none;
    // An empty array succeeds even with a failing expression, since nothing is evaluated.
    EXPECT_EQ(mapvecint(*ev, "v/0", "v", none), 0);
}

TEST_F(Vector, MaskedMapping) {
    const std::vector<std::int32_t> mask{0, 1, 0, 1, 3};  // only the lowest bit counts
    std::vector<std::int32_t> v{1, 2, 3, 4, 5};
    // Entries with odd mask values are selected. The 3 counts like a 1, so entries 1, 3 and 4 gain
    // one and the others keep theirs.
    EXPECT_EQ(mapselint(*ev, "v+1", "v", v, mask), 0);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 3, 3, 5, 6}));
    // Even mask values select nothing, so no entry changes.
    EXPECT_EQ(mapselint(*ev, "v+1", "v", v, std::vector<std::int32_t>{0, 2, 0, 4, 0}), 0);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 3, 3, 5, 6}));
    // A failing expression leaves every selected entry as it was.
    EXPECT_EQ(mapselint(*ev, "v/0", "v", v, mask), -1);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 3, 3, 5, 6}));

    // 1200 entries, the odd ones selected. Moved to the front, the 600 selected entries are the
    // odd ones below 600 in place and those from 601 on in the even places; the first block holds
    // the odd entries below 500 and from 601 to 1099, and an entry at 551 fails the second.
    std::vector<double> r(1200);
    std::vector<std::int32_t> odd(1200);
    for (std::size_t k = 0; k < r.size(); ++k) {
        r[k] = static_cast<double>(k);
        odd[k] = static_cast<std::int32_t>(k % 2);
    }
    // Entry 551 is odd and therefore selected, and its negative value makes sqrt fail in the
    // second block.
    r[551] = -1.0;
    EXPECT_EQ(mapselreal(*ev, "sqrt(v)", "v", r, odd), -1);
    for (std::size_t k = 0; k < r.size(); ++k) {
        if (k == 551) continue;
        // Only the entries the first block held get their square root; all others keep their own
        // value.
        bool first = k % 2 == 1 && (k < 500 || (k > 600 && k < 1100));
        EXPECT_EQ(r[k], first ? std::sqrt(static_cast<double>(k)) : static_cast<double>(k)) << k;
    }
    EXPECT_EQ(r[551], -1.0);
}

TEST_F(Vector, MaskFrontExchangesAndRestores) {
    std::vector<std::int32_t> v{'a', 'b', 'c', 'd', 'e'};
    const std::vector<std::int32_t> mask{0, 1, 0, 1, 1};
    // The three selected entries b, d and e end in the first three places by exchanging a with d
    // and c with e.
    EXPECT_EQ(maskfront(v, mask), 3);
    EXPECT_EQ(v, (std::vector<std::int32_t>{'d', 'b', 'e', 'a', 'c'}));
    // The same call with the same mask makes the same exchanges again and restores the order.
    EXPECT_EQ(maskfront(v, mask), 3);
    EXPECT_EQ(v, (std::vector<std::int32_t>{'a', 'b', 'c', 'd', 'e'}));

    std::vector<double> d{1.5, 2.5, 3.5};
    EXPECT_EQ(maskfront8(d, std::vector<std::int32_t>{0, 0, 1}), 1);
    // The one selected entry, 3.5, is exchanged with the first.
    EXPECT_EQ(d, (std::vector<double>{3.5, 2.5, 1.5}));
    // With nothing selected the count is 0.
    EXPECT_EQ(maskfront8(d, std::vector<std::int32_t>{0, 0, 0}), 0);
}

}  // namespace
