#pragma once
// A prepared statement turned into a command word with parameters and run: substitution, the
// split into words, aliases, the info option, redirection and assignments, then the dispatch.
// Only the interpreter's own sources use it.

#include "interpreter/statement.h"
#include "language/evalcontext.h"

// Substitutes references, splits the statement into words and runs it (aliases, the info
// option, redirection, assignments, dispatch).
PassEnd runwords(EvalContext& ev, Statement& st);

// Runs the statement once it is split into words: the answer of an ask, the echo decision and the
// words from the "@" prefix on.
PassEnd runsplit(EvalContext& ev, Statement& st);

// Splits the statement's text into its words, the command word first, each with where it stood
// and whether it was quoted; returns their number, or -1 (nothing reported) when there are more
// parameters than the host's limit.
int splitintowords(Statement& st);

// Runs the words from the "@" prefix on: the full echo, aliases, the info option, redirection,
// assignments and the dispatch.
PassEnd runcommand(EvalContext& ev, Statement& st);
