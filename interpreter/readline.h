#pragma once
// The command readline: text files read line by line into variables, kept open between calls
// on the units firstreadunit..lastreadunit.

#include <span>
#include <string>

#include "interpreter/statement.h"
#include "language/evalcontext.h"

// "readline file [variable [close]]": reads the next line of the file, opening it on the first
// free readline unit when no readline unit holds a file of that name. The variable (set at any
// level, else made global) receives the line without trailing blanks in single quotes, "' '"
// for an empty line and 'EOF' at the end of the file, which closes the file; "close" closes it
// after the line. Errors: "Illegal number of parameters.", 'Illegal parameter "word".',
// "Too many open files.", 'File "name" cannot be opened.', 'File "name" cannot be read.'. The line
// is read into the scratch room.
void readlinecmd(EvalContext& ev, std::span<const Word> params, int n, Scratch& scratch);

// Closes the readline file on the unit, if the unit is one of readline's.
void closereadfile(int unit);
