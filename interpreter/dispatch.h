#pragma once
// The dispatch of a statement's command word: the built-in commands, the statements the executor
// runs in line (parameter, var, goto, return, exit, ask, ...), user-defined commands, macro files
// and the words handed back to the host. Only the interpreter's own sources use it.

#include "interpreter/statement.h"

// Decides what the command word is and runs it; statements the executor runs in line are here.
PassEnd dispatch(Statement& st);

// Takes the words of an answer to an ask statement.
void askanswer(const Statement& st);
