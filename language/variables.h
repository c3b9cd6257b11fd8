#pragma once
// Setting variables, the special variables, the variable commands and the substitution of
// references into statements.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/words.h"
#include "language/specialvars.h"

// Search rules of setvar: which existing variable of the name is set. A name found nowhere always
// becomes a new global variable.
constexpr int setanylevel = 0;  // the newest variable of the name at any level
constexpr int setexternal = 1;  // the newest one below the running macro level's own variables
constexpr int setglobal = 2;    // the global one

constexpr int maxsubstitutions = 1000;  // references replaced in one statement

// Sets a variable: name alone, name(k) for list item k or name(i:j) for positions i to j of the
// value (either bound may be left blank). Errors are reported and set msgstate.error; a special
// variable is applied through applysetting, and when an error is pending afterwards (also one set
// before the call) the variable keeps, or a new one gets, the value it had ("NULL" for a new one).
// A search rule other than the three above is a fatal error.
void setvar(std::string_view name, std::string_view value, int mode);

// The commands set, unset, show, eval, external and global, with the first count words of the
// statement after the command word. With "=" (or ":=") they assign, without it unset removes and
// the others list the variables. Errors set msgstate.error.
void variablecmd(std::string_view command, std::span<const Word> words, int count);

// Replaces the references ($name, %name, ${expression}, {$name} and their selectors) of a
// statement from its end back, scanning inserted text again, and keeps the quote mask (one
// character per character of the statement; 'E' marks an escaped one) in step. Returns false
// after reporting an error; the statement may then be partly replaced.
bool substrefs(std::string& statement, std::string& mask);
