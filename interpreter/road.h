#pragma once
// The statement road inside the executor: one pass reads a statement, prepares it (continuation,
// comments, labels, quoting, the split at ";"), turns it into a command word with parameters
// (substitution, words, aliases, the info option, redirection, assignments) and dispatches it.
// Every step receives the statement it works on. Only the executor's own sources use these
// routines.

#include <cstddef>
#include <iosfwd>

#include "interpreter/state.h"
#include "interpreter/statement.h"

// How a step of the road ends the pass.
enum class PassEnd {
    next,           // the pass is over; the next one starts
    handback,       // hand the command word back to the host
    quit,           // return to the host with "quit", nothing else done
    prepareagain,   // the statement was rewritten (an alias): prepare it again
    dispatchagain,  // the words were rewritten (a one-line if): dispatch them again
};

// Rewritings of a statement (alias expansions, history recalls and corrections) that may lead
// to one statement, counted in execstate.aliasgen: a statement that reaches itself again through
// its own rewriting stops there.
constexpr int maxaliasgen = 100;

// Where the statements after the prompt come from; tests and benchmarks point it elsewhere.
extern std::istream* stmtin;

// Reads the next part of the statement's text from position at (from 0): the pending text of the
// depth (which replaces the whole text), else at the top level (or for an answer) the
// initialisation macro, the host queue or a line after the prompt, else the next line of the
// macro level. False when the pass is over: a line too long, or the end of a level that left an
// error behind. A macro line that begins a statement (at 0) is not placed: its index goes into
// st.macroline, and preparestatement runs its prepared form or places it.
bool readpart(Statement& st, std::size_t at);

// Puts the line read (st.line), without trailing blanks, into the statement from position at;
// false after "Command line too long.".
bool placeline(Statement& st, std::size_t at);

// Prepares the statement from continuation on and runs it.
PassEnd preparestatement(Statement& st);

// Substitutes references, splits the statement into words and runs it (aliases, the info
// option, redirection, assignments, dispatch).
PassEnd runwords(Statement& st);

// Runs the statement once it is split into words: the answer of an ask, the echo decision and the
// words from the "@" prefix on.
PassEnd runsplit(Statement& st);

// Splits the statement's text into its words, the command word first, each with where it stood
// and whether it was quoted; returns their number, or -1 after "Too many parameters.".
int splitintowords(Statement& st);

// Runs the words from the "@" prefix on: the full echo, aliases, the info option, redirection,
// assignments and the dispatch.
PassEnd runcommand(Statement& st);

// Decides what the command word is and runs it; statements the executor runs in line are here.
PassEnd dispatch(Statement& st);

// Takes the words of an answer to an ask statement.
void askanswer(const Statement& st);

// Writes "Ready." when an empty statement is met at the top level with a blank prompt.
void readymessage();

// Makes parameter n (from 1) the command word and the parameters after it its parameters; the
// words before it are dropped (a one-line if, an else if).
void dropleadingwords(Statement& st, int n);
