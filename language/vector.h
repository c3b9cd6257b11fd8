#pragma once
// The vector evaluator: one expression over up to vecblock positions per call, with named
// vector variables whose values change from position to position; and the routines that run it
// over data of any length in blocks: over rows with results of a chosen type, mapped over one
// vector in place, over the entries a mask selects, and the list evaluation of the plot writer.
//
// The language is that of evalexpr restricted to integers, reals and complex values: the same
// tokens, rules and operators, applied to all positions at once. Constants, variables of the
// interpreter and built-in functions called without arguments have one value for a whole call;
// list elements chosen by a vector index and built-in functions called with arguments are taken
// position by position. Nothing writes a message; failure comes back through the type or status.

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/evalcontext.h"
#include "language/values.h"

// The vector variables of an evaluation. Variable k (from 1) is called names[k-1] (compared with
// blank padding; the last of equal names counts), has the type types[k-1] (1 integer, 2 real, 3
// complex), and its row r (from 1) is element (k-1)*ld + r-1 of the array of its type. Only the
// array of a variable's own type is read; the others may be empty.
struct VecVars {
    std::span<const std::string> names;
    std::span<const ValType> types;
    std::span<const std::int32_t> ints;
    std::span<const double> reals;
    std::span<const std::complex<double>> cplx;
    int ld = 0;
};

// The result arrays of the three types; only the one of the delivered type is written.
struct VecResults {
    std::span<std::int32_t> ints;
    std::span<double> reals;
    std::span<std::complex<double>> cplx;
};

// Evaluates the expression at the positions 1 to n (1 to vecblock): at position i every vector
// variable stands for its row offset + i, and the value goes into element offset + i - 1 of the
// result array of the delivered type. want is the requested type: 0 or negative for any, 1 to 3.
// Returns the delivered type (the greater of the expression's type and want; an integer becomes a
// real or a complex value, a real a complex value), or a failure value: 0, or the negated position
// of the token at which the tokens or the operands failed. On failure nothing is written; n
// outside 1 to vecblock, a variable array too short for its rows and a result array too short
// fail too. Works in ev.vector and keeps the plan of the text in ev.vectorplans.
ValType evalvec(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
                const VecResults& results, ValType want, int offset);

// Over rows 1 to n in blocks of vecblock rows; the type one block delivers is the request of the
// next, and the first failing block ends the loop (the rows of the blocks before it stay
// written, the others as they were). With n below 1 nothing is evaluated and the status is 0.

// Integer results; status 0 when every block gave integers, -1 otherwise.
int evalvecint(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
               std::span<std::int32_t> results);

// Results of the requested type (0 for the expression's own); returns the type of the last block,
// or want unchanged when n is below 1.
ValType evalvecany(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
                   const VecResults& results, ValType want);

// Complex results (integers and reals converted); status 0 or -1.
int evalveccplx(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
                std::span<std::complex<double>> results);

// Maps an expression of the one vector variable name over the values in place: integers for
// mapvecint, reals (integer results converted) for mapvecreal. Status 0 or -1.
int mapvecint(EvalContext& ev, std::string_view expr, std::string_view name,
              std::span<std::int32_t> values);
int mapvecreal(EvalContext& ev, std::string_view expr, std::string_view name,
               std::span<double> values);

// The same over the entries whose mask entry has its lowest bit set; the other entries keep their
// values and every entry its place, also after a failure. Status 0 also when no entry is selected.
int mapselint(EvalContext& ev, std::string_view expr, std::string_view name,
              std::span<std::int32_t> values, std::span<const std::int32_t> mask);
int mapselreal(EvalContext& ev, std::string_view expr, std::string_view name,
               std::span<double> values, std::span<const std::int32_t> mask);

// Moves the values whose mask entry has its lowest bit set to the front by exchanges, each
// position taking part in at most one; a second call with the same mask puts every value back.
// Returns the number of selected entries. The mask must be as long as the values.
int maskfront(std::span<std::int32_t> values, std::span<const std::int32_t> mask);
int maskfront8(std::span<double> values, std::span<const std::int32_t> mask);

// The plot writer's list evaluation: real results over rows 1 to n (integers converted). Status
// 0, or -1 for a failing expression or complex values.
int listeval(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
             std::span<double> results);

// The names of the list data's columns as vector variables: "x" for column 1 and "y1", "y2", ...
// for the others, each whole, so that "y100" and "y10" stay apart.
void listcolumnnames(int ncols, std::vector<std::string>& names);
