#pragma once
// If blocks: "if (condition) then" ... "else if (condition) then" ... "else" ... "end if", nested
// at any depth, and the one-line "if (condition) statement". The branches not taken are passed
// over as raw text, never evaluated.

#include <string_view>

#include "interpreter/statement.h"
#include "language/evalcontext.h"

// The if statement. The condition, in parentheses, must be an integer or
// logical expression; its words are joined without blanks. Returns true for a one-line if whose
// condition holds: the words after the condition have become the command word and its parameters
// and are to be dispatched. "then" opens a block whose branch is passed over when the condition
// is false. elseif: the statement comes from an "else if" of the block being reopened, which
// keeps whether a branch was taken. Errors open no block.
bool ifstmt(EvalContext& ev, Statement& st, bool elseif);

// "else" and "else if". Returns true when an "else if" whose block has taken no branch yet has
// become an if statement (the block closed for ifstmt to reopen): the dispatch runs it next.
bool elsestmt(Statement& st);

// "end if": closes the innermost block.
void endifstmt();

// While a branch is passed over: true when the raw statement is passed over, false when it goes
// on to the dispatch (the else, else if or end if of the block being passed over).
bool passoverbranch(std::string_view text);

// An if block that a goto passes over on its way to its label opens all the same, as a block
// whose branch was taken: its else and else if branches are passed over.
void openpassedblock();
