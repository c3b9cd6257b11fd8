#pragma once
// Where top-level statements come from: the host queue, then standard input after the prompt.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "interpreter/statement.h"

// Where the statements after the prompt come from; tests and benchmarks point it elsewhere.
extern std::istream* stmtin;

// Appends a statement to the end of hostqueue; one longer than linelen is kept long enough to be
// refused as too long when it is read, rather than cut into another statement.
void queueline(std::string_view statement);

// Puts the next top-level line into line: the first statement of the host queue (taken off the
// queue) or, when the queue is empty, a line of standard input read after the prompt (cut to
// linelen + 1 characters, so that an overlong line is still seen as one). The end of the input
// is the fatal message "Cannot read line from standard input.".
void readtopline(std::string& line);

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
