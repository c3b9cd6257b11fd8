#pragma once
// The preparation of a statement on the road inside the executor: continuation, comments and
// block comments, labels, the goto search, the history of the top level, quoting with the escape
// character and the split at ";". Only the executor's own sources use it.

#include "interpreter/statement.h"
#include "language/evalcontext.h"

// Prepares the statement from continuation on and runs it (runwords).
PassEnd preparestatement(EvalContext& ev, Statement& st);
