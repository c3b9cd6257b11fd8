#pragma once
// The commands print and error: the words of the statement written as one message, an error for
// error, in which "@/" starts a new line; print can instead copy a text file to the output, line
// by line as it stands.

#include <span>
#include <string_view>

#include "interpreter/statement.h"
#include "language/evalcontext.h"

// Runs print or error (the word) with the first n parameters, building its texts in the scratch
// room; n is lowered by the level= and file= words the command takes off. The level= word is
// looked for only as the last word of print, the file= word only when it is print's only word.
void printcmd(EvalContext& ev, std::string_view word, std::span<Word> params, int& n,
              Scratch& scratch);
