#pragma once
// The scalar expression evaluator: one expression over integers, reals, complex numbers and texts.
// It writes no message: failure comes back through the type, and the caller reports.

#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

#include "language/evalcontext.h"
#include "language/values.h"

// Evaluates the expression in ev.scalar, keeping the plan of its text in ev.scalarplans. want is
// the requested type: 0 or negative for any, 1 to 4 for that type. Returns the value delivered,
// which lies in ev's work area and holds until its next evaluation: its type is the type delivered,
// or a failure value (0, or the negated position of the failing token); callers treat every type
// other than the requested one (for a request of any type, every type outside 1 to 4) as failure.
// An integer is delivered as a real or complex value when one is asked for, a real as a complex
// value. Nothing is allocated.
const Value& evalexpr(EvalContext& ev, std::string_view expr, ValType want);

// The typed forms: status 0 when a value of the type was delivered (a lower numeric type is
// converted), -1 otherwise; the value returned on failure is 0 (an empty text).
std::int32_t evalint(EvalContext& ev, std::string_view expr, int& status);
double evalreal(EvalContext& ev, std::string_view expr, int& status);
std::complex<double> evalcplx(EvalContext& ev, std::string_view expr, int& status);
void evaltext(EvalContext& ev, std::string_view expr, std::string& result, int& status);
