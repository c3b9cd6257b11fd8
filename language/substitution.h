#pragma once
// The substitution of references into statements, and the bounds of a positions selection that
// references and assignments share.

#include <cstdint>
#include <string>
#include <string_view>

#include "language/evalcontext.h"

constexpr int maxsubstitutions = 1000;  // references replaced in one statement

// Replaces the references ($name, %name, ${expression}, {$name} and their selectors) of a
// statement from its end back, scanning inserted text again, and keeps the quote mask (one
// character per character of the statement; 'E' marks an escaped one) in step. Returns false
// after reporting an error; the statement may then be partly replaced. Expressions are evaluated
// in ev.
bool substrefs(EvalContext& ev, std::string& statement, std::string& mask);

// Reads a bound of a positions selection "(first:last)": a blank bound gives blankvalue, any
// other is an integer expression. Returns false for an expression that does not evaluate, after
// report("Illegal expression ", bound) has written the error.
bool readselbound(EvalContext& ev, std::string_view bound, std::int64_t blankvalue,
                  std::int64_t& value,
                  void (*report)(std::string_view head, std::string_view text));
