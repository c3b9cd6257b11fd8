#pragma once
// Macro levels: every macro file and every call of a user-defined command or subroutine runs its
// lines one input depth deeper (11 to 30), with its arguments as local variables.

#include <span>
#include <string>
#include <string_view>

#include "foundation/words.h"

// Opens a level one deeper with the statement's parameters (the first n) as its arguments: the
// local variables nparam and p1 .. pn. The caller then names the level (execrecord.macroname) and
// gives it its lines with addlevelline. At depth 30 the error "Too many open macro files." and
// nothing changes. True when the level was opened.
bool entermacro(std::span<const Word> params, int n);

// Appends a line (cut to linelen) to the lines of the current level.
void addlevelline(std::string_view line);

// Leaves the current level, or every macro level when execrecord.depth is negative (exit): drops
// their local variables and subroutines, restores the if and loop levels saved at the entry and
// applies the special variables again. Leaving the top level ends the program (endrun).
void leavemacro();

// The normal end of the program (quit, or exit and return at the top level): completes a
// PostScript output still open, then ends with status 0 (1 where errors count and one was
// written).
[[noreturn]] void endrun();
