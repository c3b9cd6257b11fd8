#pragma once
// The plot-file reader. A plot file mixes plot commands, one to a line without the word plot,
// and rows of numbers; the rows of a block (rows that no command line interrupts) become the
// list data, the other lines go to plotcmd. Comments run from "#", double quotes group words,
// "\" makes the next character ordinary; a line may end in CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "language/evalcontext.h"

constexpr int maxnumberlen = 25;  // longest number word of a data row

// Opens an existing plot file on grfunit for the next grfreader (after the restricted-name
// check, which is fatal for a forbidden name). A file that cannot be opened is the error
// 'Cannot open input plot file "name".' and leaves grfinput as it was.
void grfopen(std::string_view file);

// Reads the plot file opened by grfopen to its end or its first error, then closes it; does
// nothing when none is open. The command lines go to plotcmd as words of their own. When the
// first command line finds no output open (and is not ps, postscript or mif), the PostScript file
// of the plot file's name is opened (portrait, a4) and completed at the end. Errors name the line
// and the file. The commands evaluate in ev.
void grfreader(EvalContext& ev);

// The PostScript file name of a plot file: a final ".grf" replaced by ".ps"; any other name with
// ".ps" added (results.grf.bak gives results.grf.bak.ps, not the figure of results.grf).
std::string autoplotname(std::string_view grfname);

// Splits one line of a plot file into words by the rules of the format: escapes, quotes, the
// comment, separators. Returns the number of words (0 for a line with none); the words are the
// first entries of words, which grows as needed.
int splitgrfline(std::string_view line, std::vector<std::string>& words);

// Reads a number word of a data row: an optional sign, digits with an optional point, an
// optional exponent (E or D in either case, or a sign straight after the digits) of an
// optionally signed integer. False for any other text, for more than maxnumberlen characters and
// for a value beyond the range of a double.
bool readnumber(std::string_view word, double& value);
