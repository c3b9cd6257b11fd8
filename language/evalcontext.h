#pragma once
// The state of expression evaluation that outlasts one evaluation: the work areas of the
// single-value and the vector evaluator, and the plans of the texts each of them read lately.
//
// Whoever evaluates owns a context and hands it down by parameter, as a parser hands down its
// state: every routine that evaluates an expression, or calls one that does, takes the context as
// its first parameter, so that a reader sees from the calls what an evaluation touches. The
// executor keeps one for the statements it runs and hands it to the commands and the plot writer.
//
// One evaluation at a time: a context serves the evaluation it was handed to until that returns.
// Nothing an evaluation calls gets the context (the built-in functions work on the operand slots
// alone), so no evaluation starts inside another in the same work area; a built-in function that
// evaluated an expression of its own would need a context of its own.

#include <array>
#include <complex>
#include <cstdint>

#include "language/exprcore.h"
#include "language/values.h"

constexpr int vecblock = 500;  // positions of one call of evalvec
constexpr int vecworklen = maxoperands * vecblock;

// The vector evaluator's work arrays: operand slot s of a call of n positions holds elements
// (s-1)*n to s*n-1 of the array of its type. Their contents mean nothing between calls.
struct VecWork {
    std::array<std::int32_t, vecworklen> ints{};
    std::array<double, vecworklen> reals{};
    std::array<std::complex<double>, vecworklen> cplx{};
};

// The vector evaluator's work area.
struct VecExprWork {
    ExprWork expr;                             // tokens, marks and the single values of the slots
    std::array<ValType, maxoperands> types{};  // the type of each operand at all positions
    VecWork positions;                         // the operands over the positions of a call
    std::array<int, slottextlen + 1> listcache{};  // per list element: first position that read it
    Value element;                                 // a list element read while selecting
};

struct EvalContext {
    ExprWork scalar;        // evalexpr's tokens, operands and reduction
    PlanCache scalarplans;  // the readings of the texts evalexpr evaluated lately
    VecExprWork vector;     // evalvec's
    PlanCache vectorplans;  // the readings of the texts evalvec evaluated lately
};
