#pragma once
// The command syntax: a macro declares its parameters with a parameter specification, and its
// arguments become variables of the level.

#include <span>
#include <string>

#include "interpreter/statement.h"
#include "language/evalcontext.h"

// Parses the positional arguments of the current macro level (the variables nparam and p1 ..
// pN that follow it) against the specification made of the first n parameters; a blank inside
// a parameter is written "@_" so that it stays one token. The
// words the specification hands back remain p1 .. pm with nparam = m; every parameter and option
// of the specification becomes a variable of the level (an option "1" or "0"), reusing the
// argument variables left over. Only the current level's variables are read or changed; after
// an error (also one of the parser) none has changed. The specification and the arguments are
// built in the scratch room.
void syntaxcmd(EvalContext& ev, std::span<const Word> params, int n, Scratch& scratch);
