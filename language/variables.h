#pragma once
// Setting a variable by name, with its search rules and selections; the special variables are
// applied through specialvars. The variable commands are in varcommands.h, the substitution of
// references in substitution.h.

#include <string>
#include <string_view>

#include "language/evalcontext.h"
#include "language/specialvars.h"

// Search rules of setvar: which existing variable of the name is set. A name found nowhere always
// becomes a new global variable.
constexpr int setanylevel = 0;  // the newest variable of the name at any level
constexpr int setexternal = 1;  // the newest one below the running macro level's own variables
constexpr int setglobal = 2;    // the global one

// Sets a variable: name alone, name(k) for list item k or name(i:j) for positions i to j of the
// value (either bound may be left blank). Errors are reported and set msgstate.error; a special
// variable is applied through applysetting, and when an error is pending afterwards (also one set
// before the call) the variable keeps, or a new one gets, the value it had ("NULL" for a new one).
// A search rule other than the three above is a fatal error. A selection is evaluated in ev.
void setvar(EvalContext& ev, std::string_view name, std::string_view value, int mode);
