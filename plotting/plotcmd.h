#pragma once
// The plot command: one statement's words name a subcommand (set when none is named), are
// echoed into the output as a comment, are evaluated over the list data for the drawing
// subcommands in list mode, and go to the routine that does the work. A subcommand that draws in
// user coordinates is refused while a user range cannot be drawn (drawableranges of coords.h).

#include <span>
#include <string_view>

#include "foundation/words.h"
#include "language/evalcontext.h"

// Runs the plot statement whose words (after the word plot) are the first count of words. The
// parses compact the words and rewrite count; they and the evaluations over the list data evaluate
// in ev. Failures are reported (msgstate.error).
void plotcmd(EvalContext& ev, std::span<Word> words, int& count);

// The number (from 1, in the order of the command's choice list) of the subcommand that the
// word names in full or by a unique beginning, as the command's parse would choose it; 0 for
// none, -1 when the word begins several names and none of them is the word itself.
int findsubcommand(std::string_view word);
