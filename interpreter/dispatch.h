#pragma once
// The dispatch of a statement's command word: the built-in commands, the statements the executor
// runs in line (parameter, var, goto, return, exit, ask, ...), user-defined commands, macro files
// and the words handed back to the host. Only the interpreter's own sources use it.

#include "interpreter/statement.h"
#include "language/evalcontext.h"

// Runs the statement: a keyword or built-in command by its handler, any other word as a
// user-defined command or subroutine of that name, else handed back to the host. While an if
// branch or a loop body is passed over, only the keywords that may end it run.
PassEnd dispatch(EvalContext& ev, Statement& st);

// Takes the words of an answer to an ask statement.
void askanswer(EvalContext& ev, const Statement& st);
